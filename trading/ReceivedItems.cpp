/*
 * Rebuilds each received item's property list from what its catalog entry allows, or returns a
 * sentence that says why the item is refused. The list version clones each item, checks the clone
 * with the single-item version, and replaces the caller's list only after the last one passes. The
 * single version walks the properties once and gathers the kept ones apart, while small helpers
 * judge the wear, pattern and whole-number texts. The profile check stands alone: it counts items
 * and looks at none of their properties.
 */
#include "trading/ReceivedItems.h"

#include <array>
#include <cmath>

#include "core/SaveLimits.h"
#include "items/Pattern.h"
#include "items/WearTiers.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace trading {
namespace {

using core::StatOptions;

// Counts on ServiceMedal being the highest option. This sizes the table of options already seen,
// and an option numbered above it is refused as unknown.
constexpr size_t kStatKinds = static_cast<size_t>(StatOptions::ServiceMedal) + 1;

// A whole number within [lo, hi], written the way the game writes one.
bool IsWhole(std::string_view text, int lo, int hi) {
  // The empty test also guards front() and back(), which are undefined on an empty view.
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.back() == ' ') return false;
  const auto n = platform::ParseInt(text);
  return n && *n >= lo && *n <= hi;
}

// Continuation bytes in UTF-8 have the form 10xxxxxx, so masking with 0xC0 skips them: "é" is C3
// A9 and counts once. The count is right only for valid UTF-8, which the caller checks first.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::optional<std::string> CheckWear(const core::DBItem &entry, const std::string &text) {
  const auto colon = text.find(':');
  const auto wear = items::ReadWear(text);
  // This must come before the next line: with no colon, npos + 1 wraps to 0 and the whole text
  // would be read as the angle.
  if (colon == std::string::npos || !wear || !std::isfinite(*wear)) return "a wear that is not a number";
  if (!IsWhole(std::string_view(text).substr(colon + 1), 0, 360)) return "a wear angle outside 0 to 360";
  const auto range = items::WearRangeOf(entry.StatText(core::DBStatOptions::PriceList));
  // The text holds 14 decimals of the drawn float; a trade-up's average is
  // written the same way.
  constexpr double kSlack = 1e-9;
  // Rounding at the 14th decimal moves a value by at most 5e-15, far less than the slack, so a
  // wear drawn exactly on a bound still passes.
  if (*wear < static_cast<double>(range.lower) - kSlack || *wear > static_cast<double>(range.upper) + kSlack)
    return "a wear outside what its kind can have";
  return std::nullopt;
}

// "Phase 2:57": a phase name of the finish and a number 1 to 100.
bool IsDopplerValue(const std::string &text, bool gamma) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || !IsWhole(std::string_view(text).substr(colon + 1), 1, 100)) return false;
  const std::string_view phase = std::string_view(text).substr(0, colon);
  // Phase indexes run from 0, so a plain finish tries 0 to 6 and a gamma one 0 to 4; a name beyond
  // these counts is not accepted.
  const int phases = gamma ? 5 : 7;
  for (int i = 0; i < phases; ++i)
    if (phase == (gamma ? items::GammaDopplerPhaseName(i) : items::DopplerPhaseName(i))) return true;
  return false;
}

bool IsPatternValue(StatOptions option, const std::string &text) {
  switch (option) {
    case StatOptions::Fade:
      return IsWhole(text, 0, 100);
    case StatOptions::CaseHardened: {
      const auto comma = text.find(',');
      if (comma == std::string::npos) return false;
      const std::string_view a = std::string_view(text).substr(0, comma), b = std::string_view(text).substr(comma + 1);
      // "30,70" passes and "30,60" does not. Both halves pass IsWhole first, so the parsed numbers
      // are there to be added.
      return IsWhole(a, 0, 100) && IsWhole(b, 0, 100) && *platform::ParseInt(a) + *platform::ParseInt(b) == 100;
    }
    case StatOptions::Web:
      return IsWhole(text, 0, 4);
    case StatOptions::Doppler:
      return IsDopplerValue(text, false);
    case StatOptions::GammaDoppler:
      return IsDopplerValue(text, true);
    default:
      return false;
  }
}

StatOptions PatternOption(items::PatternKind kind) {
  switch (kind) {
    case items::PatternKind::Fade:
      return StatOptions::Fade;
    case items::PatternKind::CaseHardened:
      return StatOptions::CaseHardened;
    case items::PatternKind::CrimsonWeb:
      return StatOptions::Web;
    case items::PatternKind::Doppler:
      return StatOptions::Doppler;
    case items::PatternKind::GammaDoppler:
      return StatOptions::GammaDoppler;
    case items::PatternKind::None:
      break;
  }
  return StatOptions::Equipped;  // no pattern: an option a received item never
                                 // keeps
}

}  // namespace

// In the switch below, `break` keeps a property as it came, `continue` leaves out the received
// one, and a return refuses the whole item.
std::optional<std::string> NormaliseReceivedItem(const core::Database &db, core::Item &item) {
  const core::DBItem *entry = db.FindItem(item.id);
  if (!entry) return "An offered item is unknown to this game (id " + std::to_string(item.id) + ").";
  if (!entry->internalAccess) return "An offered " + entry->itemName + " cannot be traded.";
  const auto refuse = [&entry](const std::string &what) -> std::optional<std::string> {
    return "An offered " + entry->itemName + " has " + what + ".";
  };

  const core::ItemType type = entry->itemType;
  const bool weapon = type == core::ItemType::Weapon;
  const bool wearable = weapon || type == core::ItemType::Knife || type == core::ItemType::Gloves;
  const bool hasWear = items::PriceListHasWear(entry->StatText(core::DBStatOptions::PriceList));
  const StatOptions pattern = PatternOption(items::PatternOf(entry->itemSkin));

  std::vector<core::ItemStats> kept;
  std::array<bool, kStatKinds> seen{};
  size_t stickers = 0;
  for (const auto &stat : item.itemStats) {
    const auto option = stat.statOption;
    const auto index = static_cast<size_t>(option);
    // This must stay ahead of the table lookup, which has no bounds check of its own. A negative
    // option would become a huge index and is caught here too.
    if (index >= kStatKinds) return refuse("a property this game does not know");
    if (option != StatOptions::Sticker && seen[index]) continue;  // readers take the first only
    // Marked before the value is judged, so a later duplicate is skipped unread, even when the
    // first one was dropped.
    seen[index] = true;
    const std::string text = stat.statCapacity.value_or("");
    switch (option) {
      case StatOptions::Condition:
        // A property the entry cannot have is dropped without a refusal; only a wrong value for a
        // possible property refuses the item.
        if (!hasWear) continue;
        if (!stat.statCapacity || !items::TierBounds(text)) return refuse("a condition that does not exist");
        break;
      case StatOptions::Wear:
        if (!hasWear) continue;
        if (auto why = CheckWear(*entry, text)) return refuse(*why);
        break;
      case StatOptions::StatTrak:
        if (!entry->HasStat(core::DBStatOptions::StatTrak)) continue;
        // A counter counts its owner's kills: a new owner starts from zero.
        kept.push_back({option, std::string("0")});
        continue;
      case StatOptions::Souvenir:
        if (!entry->HasStat(core::DBStatOptions::Souvenir)) continue;
        // Whatever text came with the mark is left behind.
        kept.push_back({option, std::nullopt});
        continue;
      case StatOptions::Fade:
      case StatOptions::CaseHardened:
      case StatOptions::Web:
      case StatOptions::Doppler:
      case StatOptions::GammaDoppler:
        // For a finish without a pattern, `pattern` is Equipped, which equals none of these five
        // options, so all of them are dropped.
        if (option != pattern) continue;
        if (!stat.statCapacity || !IsPatternValue(option, text)) return refuse("a pattern its finish cannot have");
        break;
      case StatOptions::Sticker: {
        if (!weapon) continue;
        const auto id = IsWhole(text, 0, core::limits::kMaxCatalogId) ? platform::ParseInt(text) : std::nullopt;
        const core::DBItem *sticker = id ? db.FindItem(*id) : nullptr;
        if (!stat.statCapacity || !sticker || sticker->itemType != core::ItemType::Sticker)
          return refuse("a sticker that does not exist");
        // Counted before the comparison, so the full number of slots passes and the next sticker
        // refuses the item.
        if (++stickers > core::limits::kMaxStickersPerItem)
          return refuse("more than " + std::to_string(core::limits::kMaxStickersPerItem) + " stickers");
        break;
      }
      case StatOptions::Nametag:
        if (!wearable) continue;
        if (!stat.statCapacity || !platform::IsValidUtf8(text) ||
            CodePoints(text) > core::limits::kMaxNameTagCharacters)
          return refuse("a name tag longer than " + std::to_string(core::limits::kMaxNameTagCharacters) +
                        " characters");
        break;
      // The other side's loadout and new marks are its own; coins and medals are
      // not traded.
      case StatOptions::Equipped:
      case StatOptions::isNew:
      case StatOptions::OperationCoin:
      case StatOptions::ServiceMedal:
        continue;
    }
    kept.push_back(stat);
  }
  // The first write to the item, after every property has passed.
  item.itemStats = std::move(kept);
  return std::nullopt;
}

std::optional<std::string> NormaliseReceivedItems(const core::Database &db, core::ItemList &items) {
  core::ItemList normalised;
  normalised.reserve(items.size());
  for (const auto &item : items) {
    if (!item) return "An offered item is empty.";
    // The list holds shared pointers. Working on a clone keeps other holders of the same item from
    // seeing it change, even on success.
    auto copy = core::CloneItem(*item);
    if (auto why = NormaliseReceivedItem(db, *copy)) return why;
    normalised.push_back(std::move(copy));
  }
  items = std::move(normalised);
  return std::nullopt;
}

std::optional<std::string> CheckProfileAfterTrade(const core::Data &profile, size_t given,
                                                  const core::ItemList &received) {
  // The smaller of the two is taken because the sizes are unsigned: with 5 items and 8 given, a
  // plain subtraction would wrap to a huge number instead of 0.
  const size_t kept = profile.items.size() - std::min(given, profile.items.size());
  const size_t after = kept + received.size();
  if (after > core::limits::kMaxItemsPerProfile)
    return profile.nickname + "'s inventory would hold " + std::to_string(after) + " items, more than " +
           std::to_string(core::limits::kMaxItemsPerProfile) + ".";
  return std::nullopt;
}

}  // namespace trading
