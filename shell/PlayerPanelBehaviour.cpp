/*
 * Fills the player's own panel from the local profile, and the inspector from the registry of
 * players. UpdateInfo on the panel is more than a redraw: it also applies a due level-up to the
 * profile. GetServiceMedal trades the level for a medal, then redraws and announces the item
 * change. The inspector keeps a sorted snapshot of names in a dropdown; choosing one, or showing
 * the screen, rebuilds the details, while Fill and RenameOption keep the choice on the same
 * player.
 */
#include "shell/PlayerPanelBehaviour.h"

#include <algorithm>

#include "match/SkillGroups.h"
#include "platform/Format.h"

namespace shell {

void PlayerPanelBehaviour::UpdateInfo() {
  const auto& db = ctx_.database;
  Avatar.sprite = {db.allAvatars.Folder(), std::to_string(profile_.avatarID)};
  Name.text = profile_.nickname;
  // rank[0] is experience and rank[1] the level. One call raises at most one level, and at
  // kTopLevel the experience is left alone.
  if (profile_.rank[0] >= kLevelExperience && profile_.rank[1] < kTopLevel) {
    profile_.rank[0] = 0;  // experience past the level is dropped
    profile_.rank[1] += 1;
  }
  // Read after the level-up above, so the button appears in the same call that reaches the top
  // level.
  GetServiceButton.visible = profile_.rank[1] >= kTopLevel;
  // Cleared first so that a level with no entry shows no name instead of the previous one.
  Rank.text.clear();
  for (const auto& r : db.privateRankNames) {
    if (r.id == profile_.rank[1]) {
      Rank.text = r.name;
      break;
    }
  }
  RankImage.sprite = {db.privateRanks.Folder(), std::to_string(profile_.rank[1])};
  // The slider clamps to its own range, so experience beyond its maximum shows as a full bar.
  RankSlider.SetValueWithoutNotify(static_cast<float>(profile_.rank[0]));
  // The same picture and name as the rank screen after a match.
  const auto shown = match::ShowSkillGroup(db, profile_);
  SkillGroup.text = shown.name;
  SkillGroupImage.sprite = shown.picture;
  MedalsContent.clear();
  for (const auto& item : profile_.items) {
    if (!item || items_.GetItemType(*item) != core::ItemType::Medal) continue;
    platform::ui::Image medal;
    medal.sprite = inventory::Sprite(items_.GetItemImage(*item));
    MedalsContent.push_back(std::move(medal));
  }
}

void PlayerPanelBehaviour::GetServiceMedal() {
  const auto today = ctx_.Now();
  core::ItemPtr medal;
  for (const auto& item : profile_.items) {
    // The first service medal found is upgraded in place, so a further claim adds no second item.
    if (item && item->id == kServiceMedalId) {
      medal = item;
      break;
    }
  }
  if (medal) {
    auto* stat = medal->FindStat(core::StatOptions::ServiceMedal);
    // The stat reads "count:date". From "3:" and a date, the part before the colon gives 3 and the
    // new value starts with "4:". A missing or unreadable count is taken as 0, so it becomes 1.
    const std::string old = stat && stat->statCapacity ? *stat->statCapacity : "0";
    const int count = platform::ParseInt(old.substr(0, old.find(':'))).value_or(0);
    const std::string value = platform::Format("{0}:{1:dd MMMM yyyy}", count + 1, today);
    if (stat) {
      stat->statCapacity = value;
    } else {
      medal->AddStat(core::StatOptions::ServiceMedal, value);
    }
    medal->AddStat(core::StatOptions::isNew);
  } else {
    auto fresh = core::MakeItem(kServiceMedalId);
    fresh->AddStat(core::StatOptions::ServiceMedal, platform::Format("1:{0:dd MMMM yyyy}", today));
    fresh->AddStat(core::StatOptions::isNew);
    profile_.items.push_back(fresh);
    ctx_.itemFlow.Entered(fresh, "service medal");
  }
  // Back to level 1 with no experience, before UpdateInfo so that the panel shows the reset level
  // and the medal together.
  profile_.rank = {0, 1};
  UpdateInfo();
  ctx_.events.onNewItemsUpdate();
}

PlayersInspectorBehaviour::PlayersInspectorBehaviour(inventory::ItemViewServices services,
                                                     market::PlayersInstructor& players)
    : services_(services), players_(players) {
  ItemsContent.SetTemplate([this] { return std::make_unique<inventory::ItemBehaviour>(services_); });
  playerList.onValueChanged.Subscribe([this](int) { UpdateInfo(); });
  // The token is kept because the handler captures this and the destructor has to unsubscribe it.
  renameToken_ = players_.onNicknameChanged.Subscribe(
      [this](const std::string& oldName, const std::string& newName) { RenameOption(oldName, newName); });
}

PlayersInspectorBehaviour::~PlayersInspectorBehaviour() { players_.onNicknameChanged.Unsubscribe(renameToken_); }

void PlayersInspectorBehaviour::Fill() {
  const auto* chosen = playerList.Selected();
  // Copied, because ClearOptions destroys the option that chosen points to.
  const std::string keep = chosen ? chosen->text : std::string();
  playerList.ClearOptions();
  std::vector<std::string> names;
  for (const auto& p : players_.playerList()) names.push_back(p.nickname);
  // The options are added in this order, so a position in names is also the dropdown index used
  // below.
  std::stable_sort(names.begin(), names.end());
  for (const auto& n : names) {
    playerList.options.push_back(
        {n, {services_.db.allAvatars.Folder(), std::to_string(players_.ReturnPlayerAvatar(n))}});
  }
  const auto at = std::find(names.begin(), names.end(), keep);
  // If the earlier choice is gone, the index stays at the 0 that ClearOptions set, which is the
  // first name.
  if (at != names.end()) playerList.SetValueWithoutNotify(static_cast<int>(at - names.begin()));
}

void PlayersInspectorBehaviour::RenameOption(const std::string& oldName, const std::string& newName) {
  const auto* chosen = playerList.Selected();
  std::string keep = chosen ? chosen->text : std::string();
  // Follows the chosen player through the rename: with Ana, Bo and Cy listed and Bo chosen,
  // renaming Bo to Zed gives Ana, Cy, Zed, and the choice moves from index 1 to 2.
  if (keep == oldName) keep = newName;
  for (auto& option : playerList.options)
    if (option.text == oldName) option.text = newName;
  std::stable_sort(playerList.options.begin(), playerList.options.end(),
                   [](const platform::ui::DropdownOption& a, const platform::ui::DropdownOption& b) {
                     return a.text < b.text;
                   });
  for (size_t i = 0; i < playerList.options.size(); ++i) {
    if (playerList.options[i].text == keep) {
      playerList.SetValueWithoutNotify(static_cast<int>(i));
      break;
    }
  }
  // The index was set without notifying, so UpdateInfo does not run and the displayed name is
  // changed here.
  if (PlayerName.text == oldName) PlayerName.text = newName;
}

void PlayersInspectorBehaviour::SetShown(bool shown) {
  // Refreshes only on the change from hidden to shown, so repeated calls with true do not rebuild
  // the tiles.
  if (shown && !shown_) UpdateInfo();
  shown_ = shown;
}

void PlayersInspectorBehaviour::UpdateInfo() {
  const auto* option = playerList.Selected();
  if (!option) return;
  // The list is a snapshot; a name it still holds may have left the registry.
  if (!players_.Find(option->text)) {
    PlayerName.text.clear();
    PlayerBalance.text.clear();
    ItemsContent.Clear();
    return;
  }
  const core::Data& profile = players_.ReturnProfile(option->text);
  PlayerAvatar.sprite = {services_.db.allAvatars.Folder(), std::to_string(profile.avatarID)};
  PlayerName.text = profile.nickname;
  PlayerBalance.text = platform::Format("{0:0.00}$", profile.dollars);
  ItemsContent.Clear();
  std::vector<core::ItemPtr> sorted;
  // Empty slots are dropped here because the comparison below dereferences both items.
  for (const auto& item : profile.items)
    if (item) sorted.push_back(item);
  std::stable_sort(sorted.begin(), sorted.end(), [this](const core::ItemPtr& a, const core::ItemPtr& b) {
    return services_.items.GetItemRarity(*a) < services_.items.GetItemRarity(*b);
  });
  // Walking the ascending order backwards puts the highest rarity first. Among equals the later
  // item leads: rarities A1, B3, C3 show as C, B, A.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    auto& tile = ItemsContent.Add();
    tile.item = *it;
    tile.AllowOptions = false;
    tile.UpdateInfo();
  }
}

}  // namespace shell
