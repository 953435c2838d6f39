/*
 * Measures the economy from the market, the bots and the local player, and keeps the results as a
 * bounded history. Sampling calls SampleNow, which stores a measurement through Append and
 * refreshes the list of the richest. FigureOf, HasFigure and ChartOf turn stored samples into
 * drawable lines. Encode and Decode convert the history to and from JSON, while Load and
 * WriteIfChanged compare two revision numbers to decide whether the file is out of date.
 */
#include "market/EconomySeries.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "core/SaveLimits.h"
#include "market/BotsBehaviour.h"
#include "platform/AtomicFile.h"

namespace market {

using json = nlohmann::json;

// Keeps references only, so everything passed in must outlive the series.
EconomySeries::EconomySeries(core::GameContext& ctx, const items::ItemsManager& items, const Marketplace& marketplace,
                             const PlayersInstructor& players, const core::Data& player)
    : ctx_(ctx), items_(items), marketplace_(marketplace), players_(players), player_(player) {}

void EconomySeries::Start() { routines_.Start(Sampling()); }

platform::Routine EconomySeries::Sampling() {
  for (;;) {
    // Sampled before the wait, so the first figures do not take an hour to appear.
    SampleNow();
    co_await platform::Seconds{kInterval};
  }
}

const EconomySample& EconomySeries::SampleNow() {
  // Two samples of the same moment would put two points at one x in the charts, so the newer
  // replaces the older.
  if (!samples_.empty() && samples_.back().at == ctx_.Now()) samples_.pop_back();
  Append(Measure());
  richest_ = Wealths();
  if (richest_.size() > kRichestKept) richest_.resize(kRichestKept);
  // The reference points into the vector and is good only until the samples next change.
  return samples_.back();
}

void EconomySeries::Append(EconomySample sample) {
  samples_.push_back(sample);
  // Drops from the front, so the oldest samples go first. The revision has to be counted apart
  // from the size: once the history is full, or when SampleNow replaces a sample, the size stays
  // the same although the content changed.
  if (samples_.size() > kMaxSamples) samples_.erase(samples_.begin(), samples_.end() - kMaxSamples);
  ++revision_;
}

namespace {

// The middle value, or the mean of the two middle ones; sorts `v`.
template <typename T>
double Median(std::vector<T>& v) {
  // `v` must not be empty, as v[m - 1] would then reach before the start; both callers check. The
  // values 10, 1, 8, 3 sort to 1, 3, 8, 10 and give (3 + 8) / 2 = 5.5.
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? static_cast<double>(v[m]) : (static_cast<double>(v[m - 1]) + static_cast<double>(v[m])) / 2.0;
}

}  // namespace

// Reads the live state and stores nothing. Three lots asking 12, 9 and 30 for items worth 10 have
// the ratios 1.2, 0.9 and 3.0; the median 1.2 makes a price index of 120.
EconomySample EconomySeries::Measure() const {
  EconomySample s;
  s.at = ctx_.Now();
  s.lotsListed = marketplace_.MarketItems.Size();
  s.moneyHeld = player_.dollars;
  for (const auto& bot : players_.Bots()) s.moneyHeld += bot->botData.dollars;
  for (const auto& item : player_.items)
    if (item) s.inventoryValue += items_.GetItemPrice(*item);

  std::array<std::vector<float>, 6> prices;
  std::vector<double> ratios;  // what each lot asks against its item's worth
  ratios.reserve(s.lotsListed);
  marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
    if (!lot.sellingItem) return;
    ratios.push_back(lot.Price / static_cast<double>(items_.GetItemPrice(*lot.sellingItem)));
    // As an unsigned index, a rarity outside the six falls to the bounds check on either side.
    // Such a lot still counts in the price index but in none of the medians.
    const auto r = static_cast<size_t>(items_.GetItemRarity(*lot.sellingItem));
    if (r < prices.size()) prices[r].push_back(lot.Price);
  });
  // The median, so that one lot asked at a thousand times its worth moves the index no more
  // than any other lot above it.
  if (!ratios.empty()) s.priceIndex = 100.0 * Median(ratios);
  for (size_t r = 0; r < prices.size(); ++r)
    if (!prices[r].empty()) s.medianPrice[r] = Median(prices[r]);
  return s;
}

// Works in two passes: first the money and held items of each player, then the market's lots,
// credited to their sellers by nickname. The index in byName stays right because the sort comes
// last.
std::vector<Wealth> EconomySeries::Wealths() const {
  std::vector<Wealth> all;
  std::map<std::string, size_t> byName;
  auto add = [&](const core::Data& d, bool isPlayer) {
    Wealth w{d.nickname, isPlayer, d.dollars, 0, 0};
    for (const auto& item : d.items)
      if (item) w.itemsValue += items_.GetItemPrice(*item);
    // emplace keeps the first entry for a name. The local player is added first, so a bot sharing
    // that nickname does not take over the player's listings.
    byName.emplace(d.nickname, all.size());
    all.push_back(std::move(w));
  };
  add(player_, true);
  for (const auto& bot : players_.Bots()) add(bot->botData, false);
  // A listed item is still its seller's until it is bought.
  marketplace_.MarketItems.ForEach([&](const core::ItemLot& lot) {
    const auto it = byName.find(lot.Seller);
    // A lot whose seller is not among the players counts towards nobody's wealth.
    if (it != byName.end() && lot.sellingItem) all[it->second].listedValue += items_.GetItemPrice(*lot.sellingItem);
  });
  std::stable_sort(all.begin(), all.end(), [](const Wealth& a, const Wealth& b) {
    const double ta = a.Total(), tb = b.Total();
    // The nickname settles equal totals, so the order does not depend on the order of the bots.
    return ta != tb ? ta > tb : a.nickname < b.nickname;
  });
  return all;
}

double FigureOf(const EconomySample& s, EconomyFigure figure) {
  switch (figure) {
    case EconomyFigure::PriceIndex: return s.priceIndex;
    case EconomyFigure::LotsListed: return static_cast<double>(s.lotsListed);
    case EconomyFigure::MoneyHeld: return s.moneyHeld;
    case EconomyFigure::InventoryValue: return s.inventoryValue;
    default: break;
  }
  // The medians stand last in the enum, in the order of medianPrice: MedianMilspec is two past
  // MedianConsumer and reads index 2. New figures must go before MedianConsumer or this shifts.
  const auto r = static_cast<size_t>(figure) - static_cast<size_t>(EconomyFigure::MedianConsumer);
  return r < s.medianPrice.size() ? s.medianPrice[r] : 0;
}

bool HasFigure(const EconomySample& s, EconomyFigure figure) {
  if (figure == EconomyFigure::PriceIndex) return s.lotsListed > 0;
  // A stored median of 0 stands for no lots of that rarity, so it is left out and not drawn as a
  // price of 0.
  if (figure >= EconomyFigure::MedianConsumer) return FigureOf(s, figure) > 0;
  return true;
}

platform::LineChart ChartOf(const std::vector<EconomySample>& samples, EconomyFigure figure) {
  platform::LineChart chart;
  std::vector<platform::ChartPoint> points;
  points.reserve(samples.size());
  float x = 0;
  for (const auto& s : samples) {
    // Samples taken at 0, 1 and 0.5 hours get x = 0, 1 and 1. x moves on even when the sample
    // lacks the figure, so fixedMaxX covers the full span. With no samples front() is not reached
    // and the range is 0 to 0.
    x = std::max(x, static_cast<float>(s.at.SecondsSince(samples.front().at) / 3600.0));
    if (HasFigure(s, figure)) points.push_back({x, static_cast<float>(FigureOf(s, figure))});
  }
  chart.fixedMinX = 0;
  chart.fixedMaxX = x;
  chart.SetPoints(std::move(points));
  return chart;
}

// --- the file

namespace {

constexpr int kVersion = 1;
// In the order of medianPrice. These are keys in the file, so renaming one makes Decode refuse
// files already written.
const char* const kMedianKeys[6] = {"consumer", "industrial", "milspec", "restricted", "classified", "covert"};

// Every bound leaves room far past what a run makes; past them the file is not one we wrote.
constexpr double kMaxMoneyHeld = static_cast<double>(core::limits::kMaxDollars) * (core::limits::kMaxBots + 1);
constexpr double kMaxInventoryValue = static_cast<double>(core::limits::kMaxDollars) * 1e3;
constexpr double kMaxPriceIndex = 1e9;

// The type is tested before get, which would throw on a value that is not a number.
bool IsAmount(const json& v, double max) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d >= 0 && d <= max;
}

}  // namespace

std::string EconomySeries::Encode() const {
  json samples = json::array();
  for (const auto& s : samples_) {
    json medians = json::object();
    for (size_t r = 0; r < 6; ++r) medians[kMedianKeys[r]] = s.medianPrice[r];
    // Time is stored as whole ticks, so it comes back exactly and not rounded through a date text.
    samples.push_back({{"at", s.at.ticks},
                       {"lotsListed", s.lotsListed},
                       {"moneyHeld", s.moneyHeld},
                       {"priceIndex", s.priceIndex},
                       {"inventoryValue", s.inventoryValue},
                       {"medianPrice", std::move(medians)}});
  }
  return json{{"version", kVersion}, {"samples", std::move(samples)}}.dump() + "\n";
}

std::optional<std::string> EconomySeries::Decode(std::string_view bytes, std::vector<EconomySample>& out) {
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw. The
  // checks below then test a value's type before taking it, so that bad content comes back as a
  // reason.
  const json file = json::parse(bytes, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return "it is not a JSON object";
  const auto version = file.find("version");
  if (version == file.end() || *version != kVersion) return "it has no version 1";
  const auto samplesAt = file.find("samples");
  if (samplesAt == file.end() || !samplesAt->is_array()) return "\"samples\" is not a list";
  if (samplesAt->size() > kMaxSamples)
    return "it holds " + std::to_string(samplesAt->size()) + " samples, more than the " +
           std::to_string(kMaxSamples) + " kept";

  const int64_t earliest = core::limits::EarliestLastOnline().ticks;
  std::vector<EconomySample> read;
  for (size_t i = 0; i < samplesAt->size(); ++i) {
    const json& s = (*samplesAt)[i];
    const std::string where = "samples[" + std::to_string(i) + "]";
    if (!s.is_object()) return where + " is not an object";
    EconomySample e;
    const auto at = s.find("at");
    if (at == s.end() || !at->is_number_integer() || at->get<int64_t>() < earliest ||
        at->get<int64_t>() > platform::DateTime::kMaxTicks)
      return where + " has no time of day";
    e.at.ticks = at->get<int64_t>();
    const auto lots = s.find("lotsListed");
    // A count too large for int64_t wraps to a negative number, so the test against 0 refuses it
    // as well.
    if (lots == s.end() || !lots->is_number_integer() || lots->get<int64_t>() < 0 ||
        lots->get<int64_t>() > static_cast<int64_t>(core::limits::kMaxLots))
      return where + " has no count of lots";
    e.lotsListed = lots->get<size_t>();
    const struct {
      const char* key;
      double max;
      double* into;
    } amounts[] = {{"moneyHeld", kMaxMoneyHeld, &e.moneyHeld},
                   {"priceIndex", kMaxPriceIndex, &e.priceIndex},
                   {"inventoryValue", kMaxInventoryValue, &e.inventoryValue}};
    for (const auto& a : amounts) {
      const auto v = s.find(a.key);
      if (v == s.end() || !IsAmount(*v, a.max)) return where + " has no " + a.key;
      *a.into = v->get<double>();
    }
    const auto medians = s.find("medianPrice");
    if (medians == s.end() || !medians->is_object()) return where + " has no median prices";
    // All six keys must be present; a rarity without lots is written as 0, not omitted.
    for (size_t r = 0; r < 6; ++r) {
      const auto v = medians->find(kMedianKeys[r]);
      if (v == medians->end() || !IsAmount(*v, core::limits::kMaxDollars))
        return where + " has no median price for " + kMedianKeys[r];
      e.medianPrice[r] = v->get<double>();
    }
    read.push_back(e);
  }
  out = std::move(read);
  return std::nullopt;
}

std::optional<std::string> EconomySeries::Load(std::string_view bytes) {
  std::vector<EconomySample> read;
  if (auto error = Decode(bytes, read)) return error;
  // Noted before the merge. If samples were already taken, the merged history differs from the
  // file and must stay due for writing.
  const bool unchanged = samples_.empty();
  read.insert(read.end(), samples_.begin(), samples_.end());
  // With 720 samples read and 1 taken since, the oldest one read is dropped to stay at 720.
  if (read.size() > kMaxSamples) read.erase(read.begin(), read.end() - kMaxSamples);
  samples_ = std::move(read);
  ++revision_;
  // As read, there is nothing to write back.
  if (unchanged) writtenRevision_ = revision_;
  return std::nullopt;
}

std::optional<std::string> EconomySeries::WriteIfChanged(const std::filesystem::path& path) {
  if (revision_ == writtenRevision_) return std::nullopt;
  // On failure writtenRevision_ stays behind, so the next call tries again.
  if (auto error = platform::WriteFileAtomically(path, Encode())) {
    const std::string why = "The economy's figures were not saved: " + *error;
    // A repeated failure returns nothing, just as success does, so an empty result does not prove
    // that the file was written.
    if (why == lastWriteError_) return std::nullopt;
    lastWriteError_ = why;
    return why;
  }
  // Forgetting the reason after a success lets the same failure be reported again if it returns
  // later.
  lastWriteError_.clear();
  writtenRevision_ = revision_;
  return std::nullopt;
}

}  // namespace market
