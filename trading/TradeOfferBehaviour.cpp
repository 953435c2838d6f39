/*
 * Shows a host's profile on its offer tile, or hides the four profile widgets when there is none.
 */
#include "trading/TradeOfferBehaviour.h"

namespace trading {

void TradeOfferBehaviour::UpdateInfo(const core::Database& db, int skillID) {
  const bool shown = profile.has_value();
  avatar.visible = privateRank.visible = skillGroup.visible = nickname.visible = shown;
  // The lines below dereference profile, so a tile without one must leave here.
  if (!shown) return;
  avatar.sprite = {db.allAvatars.Folder(), std::to_string(profile->avatarID)};
  privateRank.sprite = {db.privateRanks.Folder(), std::to_string(profile->rank[1])};
  skillGroup.sprite = {db.matchmakingRanks.Folder(), std::to_string(skillID)};
  nickname.text = profile->nickname;
}

}  // namespace trading
