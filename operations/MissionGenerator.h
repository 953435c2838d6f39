#pragma once
#include <vector>

#include "core/Database.h"
#include "core/Item.h"
#include "core/OperationRecords.h"
#include "items/ItemsManager.h"
#include "operations/OperationData.h"
#include "platform/Random.h"

namespace operations {

// Draws the missions of an operation and the collection items they pay.
class MissionGenerator {
 public:
  MissionGenerator(const core::Database& db, items::ItemsManager& items, platform::Random& random);

  // Three new missions for the running operation (null: none is running, rewards are then
  // always collection items).
  std::vector<core::Mission> GenerateMissions(const OperationData* running);
  // A weapon of the drop pool with a rarity drawn from the reward bands, with wear and pattern.
  // Empty when the pool has no weapon of the drawn rarity.
  std::optional<core::ItemPtr> GenerateCollectionItem();

 private:
  const core::Database& db_;
  items::ItemsManager& items_;
  platform::Random& random_;
  std::vector<std::vector<int32_t>> poolByRarity_;  // drop-pool weapons, in catalog order
};

}  // namespace operations
