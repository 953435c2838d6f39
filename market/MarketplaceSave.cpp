#include "market/MarketplaceSave.h"

#include <iostream>

#include "core/SaveFiles.h"
#include "core/SaveRecords.h"
#include "market/BotsJson.h"

namespace market {

void MarketplaceSave::Load() {
  std::vector<core::ItemLot> lots;
  const auto outcome = core::LoadSaveFile(ctx_, core::kMarketplaceFile, [&](std::string_view bytes) {
    return core::DecodeItemLots(bytes, lots);
  });
  if (outcome == core::LoadOutcome::Missing) return;
  marketplace_.MarketItems.Clear();
  for (auto& lot : lots) {
    if (lot.sellingItem && ctx_.database.FindItem(lot.sellingItem->id))
      marketplace_.MarketItems.Append(std::move(lot));
  }
  std::vector<core::PriceLastBuy> history;
  core::LoadSaveFile(ctx_, core::kPricesHistoryFile,
                     [&](std::string_view bytes) { return core::DecodePriceHistory(bytes, history); });
  marketplace_.priceHistoryList.Assign(std::move(history));
}

void MarketplaceSave::Save(core::SaveBatch& batch) const {
  batch.Add(core::kMarketplaceFile, core::EncodeItemLots(marketplace_.MarketItems.Snapshot()));
  batch.Add(core::kPricesHistoryFile, core::EncodePriceHistory(marketplace_.priceHistoryList.List()));
}

std::optional<std::string> MarketplaceSave::Save() {
  core::SaveBatch batch;
  Save(batch);
  return core::CommitSaves(ctx_, batch);
}

std::vector<core::Data> BotsSave::Load() {
  std::vector<core::Data> profiles;
  core::LoadSaveFile(ctx_, core::kBotsDataFile, [&](std::string_view bytes) -> std::optional<std::string> {
    std::string json;
    if (auto error = core::DecodeText(bytes, json)) return error;
    return BotsFromJson(json, profiles);
  });
  size_t dropped = 0;
  for (auto& p : profiles) dropped += core::DropUnknownItems(ctx_.database, p.items);
  if (dropped) ctx_.Log("botsData.pd: left out " + std::to_string(dropped) + " items the catalog does not know");
  return profiles;
}

void BotsSave::Save(const std::vector<core::Data*>& bots, core::SaveBatch& batch) {
  std::vector<const core::Data*> profiles;
  profiles.reserve(bots.size());
  const auto now = ctx_.Now();
  for (auto* b : bots) {
    b->lastOnline = now;
    profiles.push_back(b);
  }
  batch.Add(core::kBotsDataFile, core::EncodeText(BotsToJson(profiles)));
}

std::optional<std::string> BotsSave::Save(const std::vector<core::Data*>& bots) {
  core::SaveBatch batch;
  Save(bots, batch);
  return core::CommitSaves(ctx_, batch);
}

}  // namespace market
