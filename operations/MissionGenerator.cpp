/*
 * Draws an operation's missions with their rewards, and weapon items by weighted rarity. The
 * constructor sorts the catalog's droppable weapons into one pool per rarity, once;
 * GenerateCollectionItem picks a rarity, then a weapon from its pool, and GenerateMissions falls
 * back on it when a mission gets no container.
 */
#include "operations/MissionGenerator.h"

namespace operations {

using core::ItemRarity;
using core::MissionType;

MissionGenerator::MissionGenerator(const core::Database& db, items::ItemsManager& items, platform::Random& random)
    : db_(db), items_(items), random_(random), poolByRarity_(core::EnumCount<ItemRarity>()) {
  for (const auto& e : db_.dbItems) {
    const auto r = static_cast<size_t>(e.itemRarity);
    // The bound on r keeps a rarity outside the enum from indexing past the pools.
    if (e.itemType == core::ItemType::Weapon && e.HasStat(core::DBStatOptions::Drop) && r < poolByRarity_.size())
      poolByRarity_[r].push_back(e.id);
  }
}

std::optional<core::ItemPtr> MissionGenerator::GenerateCollectionItem() {
  const float r = random_.Value();
  // A draw exactly on a limit the bands leave open goes to the commoner band above it, as in every
  // odds table of the game; 0.01 itself is Restricted, as the table says.
  ItemRarity rarity;
  // Each test relies on the ones above having failed. The bands are 85, 10, 4, 0.36, 0.38 and 0.26
  // percent of the range from 0 to 1; a draw of 0.007 falls through to Restricted.
  if (r >= 0.15f)
    rarity = ItemRarity::Consumer;
  else if (r >= 0.05f)
    rarity = ItemRarity::Industrial;
  else if (r > 0.01f)
    rarity = ItemRarity::Milspec;
  else if (r >= 0.0064f)
    rarity = ItemRarity::Restricted;
  else if (r >= 0.0026f)
    rarity = ItemRarity::Classified;
  else
    rarity = ItemRarity::Covert;
  const auto& pool = poolByRarity_[static_cast<size_t>(rarity)];
  if (pool.empty()) return std::nullopt;
  auto item = core::MakeItem(pool[random_.Index(pool.size())]);
  items_.GenerateCondition(*item);
  items_.GeneratePattern(*item);
  return item;
}

std::vector<core::Mission> MissionGenerator::GenerateMissions(const OperationData* running) {
  std::vector<core::Mission> missions;
  for (int n = 0; n < 3; ++n) {
    core::Mission m;
    // The draw stands first in the test, so it is used up even when no operation runs.
    const bool caseReward = random_.Value() <= 0.5f && running && running->caseName != "Null";
    if (caseReward) {
      for (const auto& e : db_.dbItems) {
        if (e.itemType == core::ItemType::Container && e.itemName == running->caseName) {
          m.reward = core::MakeItem(e.id);
          break;
        }
      }
    }
    // This also covers a container the catalog lacks. If the pool of the drawn rarity is empty
    // too, the mission keeps a null reward.
    if (!m.reward) m.reward = GenerateCollectionItem().value_or(nullptr);
    m.missionType = static_cast<MissionType>(random_.Int(0, 4));
    switch (m.missionType) {
      case MissionType::Kills:
        // The text is both data and key: MissionBehaviour splits it at the colon, and
        // RequestMissionProgress compares it whole.
        m.description =
            (db_.weaponList.empty() ? std::string() : db_.weaponList[random_.Index(db_.weaponList.size())].weaponName) +
            ":Deathmatch";
        m.objective = {0, random_.Int(3, 14)};
        break;
      case MissionType::Crash:
      case MissionType::Jackpot:
        m.description = "Play";
        m.objective = {0, random_.Int(3, 9)};
        break;
      case MissionType::Upgrader:
        m.description = "Upgrade";
        m.objective = {0, random_.Int(3, 9)};
        break;
      case MissionType::TradeUp:
        m.description = "TradeUp";
        m.objective = {0, random_.Int(1, 2)};
        break;
    }
    missions.push_back(std::move(m));
  }
  return missions;
}

}  // namespace operations
