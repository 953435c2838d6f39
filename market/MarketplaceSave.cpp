/*
 * Moves the market's lots, its price histories and the simulated players' profiles between memory
 * and their save files. Loading decodes into a local list first and hands it over only once the
 * file has loaded, so a failed read replaces nothing. Saving encodes each list into a batch. The
 * overloads that take a batch leave the commit to the caller, while the others make a batch of
 * their own and return what CommitSaves reports.
 */
#include "market/MarketplaceSave.h"

#include <iostream>

#include "core/SaveFiles.h"
#include "core/SaveLimits.h"
#include "core/SaveRecords.h"
#include "core/UnknownItems.h"
#include "market/BotsJson.h"

namespace market {

void MarketplaceSave::Load() {
  // Each file on its own terms: a missing or damaged lots file must not cost the price history,
  // which the next save would otherwise write empty.
  std::vector<core::ItemLot> lots;
  if (core::LoadSaveFile(ctx_, core::kMarketplaceFile,
                         [&](std::string_view bytes) { return core::DecodeItemLots(bytes, lots); }) ==
      core::LoadOutcome::Loaded) {
    core::KeepDroppedCopy(ctx_, core::kMarketplaceFile, core::DropUnknownLots(ctx_.database, lots));
    // Cleared only after a successful load, so a failed one keeps the current lots. Appending in
    // file order restores the listing order, which decides between lots of equal price.
    marketplace_.MarketItems.Clear();
    for (auto& lot : lots) marketplace_.MarketItems.Append(std::move(lot));
  }
  std::vector<core::PriceLastBuy> history;
  if (core::LoadSaveFile(ctx_, core::kPricesHistoryFile, [&](std::string_view bytes) {
        return core::DecodePriceHistory(bytes, history);
      }) == core::LoadOutcome::Loaded)
    marketplace_.priceHistoryList.Assign(std::move(history));
}

void MarketplaceSave::Save(core::SaveBatch& batch) const {
  Encode(marketplace_.MarketItems.Snapshot(), marketplace_.priceHistoryList.List(), batch);
}

void MarketplaceSave::Encode(const std::vector<core::ItemLot>& lots, const std::vector<core::PriceLastBuy>& history,
                             core::SaveBatch& batch) {
  batch.Add(core::kMarketplaceFile, core::EncodeItemLots(lots));
  batch.Add(core::kPricesHistoryFile, core::EncodePriceHistory(history));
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
    // Filled apart from `profiles`: each early return below gives a reason and leaves `profiles`
    // empty, so Load then returns no bots.
    std::vector<core::Data> read;
    if (auto error = BotsFromJson(json, read, ctx_.Now())) return error;
    if (auto bound = core::limits::CheckBots(read)) return bound;
    size_t mended = 0;
    for (auto& bot : read) mended += core::limits::MendLastOnline(bot, ctx_.Now()) ? 1 : 0;
    if (mended > 0)
      ctx_.Log(std::to_string(mended) + " simulated players were last online more than a year ahead of the clock; "
               "taken as online now");
    profiles = std::move(read);
    return std::nullopt;
  });
  // After a failed load the loop has nothing to visit and the count stays 0.
  size_t dropped = 0;
  for (auto& p : profiles) dropped += core::DropUnknownItems(ctx_.database, p);
  core::KeepDroppedCopy(ctx_, core::kBotsDataFile, dropped);
  return profiles;
}

void BotsSave::Save(const std::vector<core::Data*>& bots, core::SaveBatch& batch) {
  std::vector<const core::Data*> profiles;
  profiles.reserve(bots.size());
  // Read once, so every bot in the save carries the same moment. The stamp goes into the live
  // profiles, hence the non-const pointers, and it must precede Encode for the file to hold it.
  const auto now = ctx_.Now();
  for (auto* b : bots) {
    b->lastOnline = now;
    profiles.push_back(b);
  }
  Encode(profiles, batch);
}

void BotsSave::Encode(const std::vector<const core::Data*>& bots, core::SaveBatch& batch) {
  batch.Add(core::kBotsDataFile, core::EncodeText(BotsToJson(bots)));
}

std::optional<std::string> BotsSave::Save(const std::vector<core::Data*>& bots) {
  core::SaveBatch batch;
  Save(bots, batch);
  return core::CommitSaves(ctx_, batch);
}

}  // namespace market
