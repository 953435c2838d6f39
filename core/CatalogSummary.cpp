/*
 * Turns a loaded catalog into a short plain-text report. One pass over the entries gathers the
 * counts, the distinct collections and the price range, and the rest formats them, ending in a
 * table with a row per type and a column per rarity.
 */
#include "core/CatalogSummary.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>

#include "platform/Format.h"

namespace core {

std::string CatalogSummary(const Database& db) {
  constexpr size_t kTypes = EnumCount<ItemType>(), kRarities = EnumCount<ItemRarity>();
  std::array<std::array<int, kRarities>, kTypes> counts{};
  std::set<std::string> collections;
  float cheapest = 0, dearest = 0;
  for (size_t i = 0; i < db.dbItems.size(); ++i) {
    const auto& e = db.dbItems[i];
    const auto t = static_cast<size_t>(e.itemType), r = static_cast<size_t>(e.itemRarity);
    // Values outside the enumerations are left out of the table but still count in the total of
    // entries.
    if (t < kTypes && r < kRarities) ++counts[t][r];
    if (const auto* c = e.FindStat(DBStatOptions::Collection)) collections.insert(c->statCapacity);
    // The first entry sets both ends; starting from 0 would pin the lowest price there.
    cheapest = i == 0 ? e.price : std::min(cheapest, e.price);
    dearest = i == 0 ? e.price : std::max(dearest, e.price);
  }
  std::ostringstream out;
  out << "Catalog: " << db.dbItems.size() << " entries, " << collections.size() << " collections and pools, "
      << db.weaponList.size() << " weapons, " << db.privateRankNames.size() << " private ranks, "
      << db.skillGroupNames.size() << " skill groups\n";
  out << platform::Format("Prices from ${0:0.00} to ${1:0.00}\n", cheapest, dearest);
  size_t pictures = 0;
  for (const auto* set : db.PictureSets()) pictures += set->Size();
  out << "Pictures: " << pictures << " in the sets (" << db.allAvatars.Size() << " avatars), " << db.sounds.Size()
      << " sounds\n";
  out << "  type        ";
  for (size_t r = 0; r < kRarities; ++r) out << ' ' << EnumName(static_cast<ItemRarity>(r)).substr(0, 10);
  out << '\n';
  for (size_t t = 0; t < kTypes; ++t) {
    std::string name(EnumName(static_cast<ItemType>(t)));
    // Pads short names and cuts long ones, so the columns line up.
    name.resize(12, ' ');
    out << "  " << name;
    for (size_t r = 0; r < kRarities; ++r) {
      std::string cell = std::to_string(counts[t][r]);
      // Matches the header, which cuts names to 10 characters: 42 under an eight-letter name gets
      // six spaces before it.
      const size_t width = std::min<size_t>(10, EnumName(static_cast<ItemRarity>(r)).size());
      out << ' ' << std::string(width > cell.size() ? width - cell.size() : 0, ' ') << cell;
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace core
