/*
 * Takes items whose id the catalog lacks out of a loaded profile, game state or lot list, and
 * counts them. Lots are erased from their list, while reward slots are set to null and stay in
 * place. The count goes to KeepDroppedCopy, which does nothing for zero and has to run before the
 * next save replaces the file it copies.
 */
#include "core/UnknownItems.h"

#include <cstdio>
#include <filesystem>

#include "core/SaveFiles.h"

namespace core {
namespace {

// A null pointer does not count as unknown, so an empty slot stays as it is and adds nothing to
// the count.
bool Unknown(const Database& db, const ItemPtr& item) { return item && !db.FindItem(item->id); }

size_t EmptyIfUnknown(const Database& db, ItemPtr& slot) {
  if (!Unknown(db, slot)) return 0;
  slot = nullptr;
  return 1;
}

}  // namespace

size_t DropUnknownItems(const Database& db, Data& profile) {
  size_t dropped = DropUnknownItems(db, profile.items);
  for (auto& mission : profile.operation.missionsList) dropped += EmptyIfUnknown(db, mission.reward);
  return dropped;
}

size_t DropUnknownItems(const Database& db, GameStateData& state) {
  size_t dropped = 0;
  for (auto& slot : state.rewards.reward) dropped += EmptyIfUnknown(db, slot);
  for (auto& bet : state.currentMatch.betsList) dropped += DropUnknownItems(db, bet.bet);
  return dropped;
}

size_t DropUnknownLots(const Database& db, std::vector<ItemLot>& lots) {
  return std::erase_if(lots, [&db](const ItemLot& lot) { return !lot.sellingItem || Unknown(db, lot.sellingItem); });
}

void KeepDroppedCopy(GameContext& ctx, std::string_view name, size_t dropped) {
  if (dropped == 0) return;
  // The first character of name is cut off for display; name must not be empty, since substr(1)
  // throws then.
  ctx.saveFiles.setAside.push_back(std::string(name.substr(1)) + ": " + std::to_string(dropped) +
                                   " items the catalog does not know were left out");
  const auto path = SaveFilePath(ctx.dataDir, name);
  const auto now = ctx.RealNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  const std::string base = path.filename().string() + ".dropped-" + stamp;
  const std::string line = path.filename().string() + ": left out " + std::to_string(dropped) +
                           " items the catalog does not know";
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    const auto target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    if (std::filesystem::exists(target, ec)) continue;
    // Never over an existing copy: each start that drops something keeps its own.
    if (std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, ec)) {
      ctx.Log(line + "; the file as read is kept as " + target.string());
      return;
    }
    // A target that exists now is treated as a name taken since the check above, and the next
    // number is tried. The separate error code keeps the copy's own failure in ec for the log
    // line.
    std::error_code probe;
    if (!std::filesystem::exists(target, probe)) break;  // not a name clash: copying fails
  }
  ctx.Log(line + "; no copy of the file could be kept (" + (ec ? ec.message() : "too many copies") + ")");
}

}  // namespace core
