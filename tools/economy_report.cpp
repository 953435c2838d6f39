// Prints the economy at a glance: entries by type and rarity with their price spread, and the
// expected value of opening each container against what the opening costs.
//   economy_report [assets dir] [openings]
// With a number of openings, each container is also opened that many times with the game's own
// generator (seeded, so runs repeat) and the average shown beside the value worked out from the odds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CatalogLoader.h"
#include "core/CatalogSummary.h"
#include "core/Database.h"
#include "items/ItemsManager.h"
#include "platform/Random.h"
#include "tools/ContainerOdds.h"

namespace {

using core::ItemRarity;
using core::ItemType;

void PrintPriceSpread(const core::Database& db) {
  std::printf("\nPrices by type and rarity\n");
  std::printf("  %-10s %-11s %6s %10s %10s %10s\n", "type", "rarity", "count", "lowest", "median", "highest");
  for (size_t t = 0; t < core::EnumCount<ItemType>(); ++t) {
    for (size_t r = 0; r < core::EnumCount<ItemRarity>(); ++r) {
      std::vector<float> prices;
      for (const auto& e : db.dbItems)
        if (static_cast<size_t>(e.itemType) == t && static_cast<size_t>(e.itemRarity) == r)
          prices.push_back(e.price);
      if (prices.empty()) continue;
      std::sort(prices.begin(), prices.end());
      std::printf("  %-10s %-11s %6zu %10.2f %10.2f %10.2f\n",
                  std::string(core::EnumName(static_cast<ItemType>(t))).c_str(),
                  std::string(core::EnumName(static_cast<ItemRarity>(r))).c_str(), prices.size(),
                  prices.front(), prices[prices.size() / 2], prices.back());
    }
  }
}

// The average price of `count` openings and its standard error.
std::pair<double, double> SimulatedValue(items::ItemsManager& manager, const std::string& collection,
                                         int count) {
  double sum = 0, squares = 0;
  for (int i = 0; i < count; ++i) {
    const auto drop = manager.GenerateCaseDrop(collection);
    const double price = drop ? manager.GetItemPrice(**drop) : 0.0;
    sum += price;
    squares += price * price;
  }
  const double mean = sum / count;
  return {mean, std::sqrt(std::max(0.0, squares / count - mean * mean) / count)};
}

void PrintOpenings(const core::Database& db, int openings) {
  items::CatalogIndex index(db);
  platform::Random random(1);
  items::ItemsManager manager(db, random);
  std::printf("\nOpening a container: expected value against cost (container + key)\n");
  std::printf("  %-44s %-16s %9s %9s %7s", "container", "kind", "value", "cost", "ratio");
  if (openings > 0) std::printf("  %18s", ("simulated (" + std::to_string(openings) + ")").c_str());
  std::printf("\n");
  double worst = 0;
  for (const auto& e : db.dbItems) {
    if (e.itemType != ItemType::Container) continue;
    const double value = content::ExpectedOpeningValue(index, e);
    const double cost = content::OpeningCost(db, e);
    worst = std::max(worst, value / cost);
    std::printf("  %-44s %-16s %9.2f %9.2f %7.2f", e.itemName.c_str(),
                std::string(content::KindName(content::DropsOf(index, e).kind)).c_str(), value, cost,
                value / cost);
    if (openings > 0) {
      const auto [mean, error] =
          SimulatedValue(manager, e.StatText(core::DBStatOptions::Collection), openings);
      std::printf("  %9.2f +- %5.2f", mean, error);
    }
    std::printf("\n");
  }
  std::printf("  highest value/cost: %.2f\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : GAME_ASSETS_DIR;
  core::Database db;
  if (auto error = core::LoadCatalog(platform::Resources(dir), db)) {
    std::fprintf(stderr, "economy_report: %s\n", error->c_str());
    return 1;
  }
  std::printf("%s", core::CatalogSummary(db).c_str());
  PrintPriceSpread(db);
  PrintOpenings(db, argc > 2 ? std::atoi(argv[2]) : 0);
  return 0;
}
