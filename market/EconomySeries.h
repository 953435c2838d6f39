#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/Marketplace.h"
#include "market/PlayersInstructor.h"
#include "platform/DateTime.h"
#include "platform/LineChart.h"
#include "platform/Scheduler.h"

namespace market {

// Our own file beside the five save files; they stay as they are.
inline constexpr std::string_view kEconomySeriesFile = "/economySeries.json";

// The economy's figures at one moment.
struct EconomySample {
  platform::DateTime at;
  size_t lotsListed = 0;
  double moneyHeld = 0;  // the local player's and every bot's dollars
  // The median of what each lot asks against what its item is worth at today's prices, times
  // 100: above 100 most lots ask more than their items are worth. 0 while nothing is listed.
  double priceIndex = 0;
  double inventoryValue = 0;            // the local player's items at today's prices
  std::array<double, 6> medianPrice{};  // of the lots, Consumer .. Covert; 0 when none of that rarity
  bool operator==(const EconomySample&) const = default;
};

// What one player owns: money, items held and items listed, the items at today's prices.
struct Wealth {
  std::string nickname;
  bool isPlayer = false;
  double dollars = 0, itemsValue = 0, listedValue = 0;
  double Total() const { return dollars + itemsValue + listedValue; }
  bool operator==(const Wealth&) const = default;
};

// The figures the screen draws over time.
enum class EconomyFigure {
  PriceIndex, LotsListed, MoneyHeld, InventoryValue,
  MedianConsumer, MedianIndustrial, MedianMilspec, MedianRestricted, MedianClassified, MedianCovert
};
double FigureOf(const EconomySample& sample, EconomyFigure figure);
// False for the price index while nothing is listed and a median while no lot has that rarity.
bool HasFigure(const EconomySample& sample, EconomyFigure figure);
// One figure of the samples as a chart: x in hours since the first sample, never going back
// when the wall clock was set back between two of them, fixed to the whole span of the samples
// so that every chart of them lines up; y the figure, where the sample has it.
platform::LineChart ChartOf(const std::vector<EconomySample>& samples, EconomyFigure figure);

// The economy over time: a sample when the game starts and then every hour of the game's clock,
// the last 30 days of them kept, and the richest players as of the latest sample. The screen and
// the headless simulator's report read the same samples. Sampling walks the market and every
// inventory once, so it is done hourly and never per frame.
class EconomySeries {
 public:
  static constexpr double kInterval = 3600;
  static constexpr size_t kMaxSamples = 30 * 24;
  static constexpr size_t kRichestKept = 10;

  EconomySeries(core::GameContext& ctx, const items::ItemsManager& items, const Marketplace& marketplace,
                const PlayersInstructor& players, const core::Data& player);
  EconomySeries(const EconomySeries&) = delete;
  EconomySeries& operator=(const EconomySeries&) = delete;

  // Takes a sample now and then one every kInterval seconds for the rest of the run.
  void Start();
  // Takes a sample now (one taken earlier at this very moment gives way to it) and returns it.
  const EconomySample& SampleNow();

  // The figures of this moment, kept nowhere.
  EconomySample Measure() const;
  // Every player, richest first; equal totals in order of nickname.
  std::vector<Wealth> Wealths() const;

  // Oldest first.
  const std::vector<EconomySample>& Samples() const { return samples_; }
  // The richest players as of the latest sample (at most kRichestKept).
  const std::vector<Wealth>& Richest() const { return richest_; }
  // Changes whenever the samples change.
  uint64_t Revision() const { return revision_; }

  std::string Encode() const;
  // The samples of a file Encode wrote; says why when it is not one, leaving `out` untouched.
  static std::optional<std::string> Decode(std::string_view bytes, std::vector<EconomySample>& out);
  // Takes the samples of a file read at start-up, in front of any taken since; why not.
  std::optional<std::string> Load(std::string_view bytes);
  // Writes the file atomically when the samples changed since it was last read or written.
  // Returns why it failed, only the first time a failure has that reason.
  std::optional<std::string> WriteIfChanged(const std::filesystem::path& path);

 private:
  platform::Routine Sampling();
  void Append(EconomySample sample);

  core::GameContext& ctx_;
  const items::ItemsManager& items_;
  const Marketplace& marketplace_;
  const PlayersInstructor& players_;
  const core::Data& player_;
  std::vector<EconomySample> samples_;
  std::vector<Wealth> richest_;
  uint64_t revision_ = 0;
  uint64_t writtenRevision_ = 0;
  std::string lastWriteError_;
  platform::RoutineGroup routines_{ctx_.scheduler};
};

}  // namespace market
