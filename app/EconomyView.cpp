/*
 * Turns the game's economy samples into one panel: a grid of small cards with a line chart each,
 * six cards of median prices under it and a list of the richest players at the right. DrawEconomy
 * reads the samples and the ranking from game.economy, works out the rectangles and hands each
 * card to DrawFigure with a figure and a formatter. DrawFigure places its texts through Line,
 * which leaves the fitting to Painter::Text. No state is kept here between frames, and panels and
 * lists opened on the layout recorder are closed again before the function that opened them
 * returns.
 */
#include "app/EconomyView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/LoopViews.h"
#include "market/EconomySeries.h"
#include "platform/Format.h"

namespace app {
namespace views {

using market::EconomyFigure;

// The sign is set aside first, so it ends up before the dollar sign and the commas count digits
// alone. 312610.54 becomes "312610.54" with its dot at 6; a comma goes in at 3, giving
// "$312,610.54".
std::string GroupedMoney(double dollars) {
  std::string digits = platform::FormatFixed(std::abs(dollars), 2);
  const size_t dot = digits.find('.');
  // Walking from the dot to the left keeps the positions still to come valid, since an insert
  // shifts just what lies after it. Stopping at 3 keeps a comma from leading the number: "312.00"
  // stays as it is, while 1234567 gets commas at 4 and then at 1.
  for (size_t at = dot == std::string::npos ? digits.size() : dot; at > 3; at -= 3) digits.insert(at - 3, ",");
  return (dollars < 0 ? "-$" : "$") + digits;
}

namespace {

// Indexed by the same number as core::ItemRarity and the median figures in DrawEconomy, so the
// order of the names has to follow theirs.
const char* const kRarityNames[6] = {"Consumer", "Industrial", "Milspec", "Restricted", "Classified", "Covert"};
const platform::Color kPlot{0.08f, 0.09f, 0.12f, 1};

void Line(FrontEnd& front, ImDrawList* dl, const std::string& text, ImVec2 min, ImVec2 max, ImFont* font,
          const platform::Color& color = kWhite) {
  platform::ui::Text t;
  t.text = text;
  t.color = color;
  t.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, t, min, max, font);
}

// Hours are rounded up to two days and whole days are used from there: 47.6 reads "last 48 h",
// while 60 is 2.5 days and reads "last 3 days".
std::string Hours(float hours) {
  if (hours < 1) return "this hour";
  if (hours < 48) return platform::Format("last {0} h", static_cast<int64_t>(std::lround(hours)));
  return platform::Format("last {0} days", static_cast<int64_t>(std::lround(hours / 24)));
}

// One figure over time in a card: its name and latest value on top, the line, and the range
// it moved in with the time it covers underneath.
void DrawFigure(FrontEnd& front, ImDrawList* dl, const std::string& id, const std::string& title,
                const std::vector<market::EconomySample>& samples, EconomyFigure figure,
                std::string (*format)(double), const platform::Color& color, ImVec2 a, ImVec2 b) {
  Painter::Panel(dl, a, b, kCardLight, 10);
  front.painter.layout.PushPanel(id, a, b);
  const float split = a.x + (b.x - a.x) * 0.55f;
  Line(front, dl, title, {a.x + 10, a.y + 4}, {split, a.y + 26}, front.window.small, color);
  // The latest sample can lack a figure that earlier ones have. The card then says "none" in the
  // muted colour but still draws the line of the earlier values.
  const bool now = !samples.empty() && market::HasFigure(samples.back(), figure);
  const std::string latest = now ? format(market::FigureOf(samples.back(), figure)) : std::string("none");
  Line(front, dl, latest, {split + 4, a.y + 4}, {b.x - 10, a.y + 26}, front.window.smallBold, now ? kWhite : kMuted);

  const ImVec2 pa{a.x + 10, a.y + 30}, pb{b.x - 10, b.y - 24};
  dl->AddRectFilled(pa, pb, Painter::Color(kPlot), 6);
  // The chart stays in a named local for as long as points is used, since points may refer to data
  // inside it.
  const auto chart = market::ChartOf(samples, figure);
  const auto& points = chart.Points();
  // The bounds once for every point: asking the chart per point would walk its points each time.
  const auto bounds = chart.Bounds();
  // The inset of 4 pixels leaves room for the dot, whose radius is 3.5, when a value lies on the
  // edge of the plot.
  const ImVec2 ia{pa.x + 4, pa.y + 4}, ib{pb.x - 4, pb.y - 4};
  std::vector<ImVec2> pts;
  pts.reserve(points.size());
  // Maps chart units to pixels. Screen y grows downwards, so the lowest value lands on ib.y and
  // the highest on ia.y: with bounds of 90 and 110, a value of 100 lies halfway. Both bounds must
  // span more than zero, as the spans are divisors.
  for (const auto& p : points)
    pts.push_back({ia.x + (ib.x - ia.x) * (p.x - bounds.minX) / (bounds.maxX - bounds.minX),
                   ib.y - (ib.y - ia.y) * (p.y - bounds.minY) / (bounds.maxY - bounds.minY)});
  const ImU32 ink = Painter::Color(color);
  if (pts.size() >= 2) dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), ink, 0, 2);
  // The latest value, or a value seen once, as a dot where it was.
  if (now || pts.size() == 1) dl->AddCircleFilled(pts.back(), 3.5f, ink);

  // The range from the samples themselves: the chart's points are floats, which put a sum of
  // money some hundred thousand dollars large a cent or two off the latest value shown above.
  std::vector<double> values;
  // Samples without the figure are left out, so this list can be shorter than the samples or
  // empty.
  for (const auto& s : samples)
    if (market::HasFigure(s, figure)) values.push_back(market::FigureOf(s, figure));
  std::string range = "none listed";
  if (values.size() == 1) {
    range = "once, at " + format(values.front());
  } else if (!values.empty()) {
    // Values such as 98.2, 101.5 and 99.0 read "98.2 to 101.5"; when the lowest equals the
    // highest, one number is enough.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    range = *lo == *hi ? "steady at " + format(*lo) : format(*lo) + " to " + format(*hi);
  }
  // The range may hold two sums of money, so it gets 64% of the width and the time covered gets
  // the rest.
  const float foot = (b.x - a.x) * 0.64f;
  Line(front, dl, range, {a.x + 10, b.y - 22}, {a.x + foot, b.y - 2}, front.window.small, kMuted);
  // The chart's fixed right end is used as its span in hours. Without one the span is 0, which
  // Hours words as "this hour".
  const float span = chart.fixedMaxX.value_or(0);
  Line(front, dl, Hours(span), {a.x + foot + 4, b.y - 22}, {b.x - 10, b.y - 2}, front.window.small, kMuted);
  front.painter.layout.PopPanel();
}

// These three share one signature, so the cards can carry their format as a plain function
// pointer.
std::string Index(double v) { return platform::Format("{0:0.0}", v); }
std::string Count(double v) { return std::to_string(static_cast<int64_t>(std::lround(v))); }
std::string Money(double v) { return GroupedMoney(v); }

}  // namespace

void DrawEconomy(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& game = front.game;
  const auto& series = game.economy;
  const auto& samples = series.Samples();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  front.painter.layout.PushPanel("economy", min, max);
  Line(front, dl, "The Economy at a Glance", Add(min, {20, 10}), {max.x - 20, min.y + 46}, front.window.large);
  std::string about = samples.size() == 1 ? std::string("One sample so far, the next within the hour.")
                                          : "Sampled every hour of play: " + std::to_string(samples.size()) + " samples.";
  about += " A price index of 100: the middle lot asks what its item is worth.";
  Line(front, dl, about, Add(min, {20, 46}), {max.x - 20, min.y + 70}, front.window.small, kMuted);

  // The four figures in a grid on the left, the medians per rarity under them.
  const float gap = 10, top = min.y + 76;
  // Whole pixels: the list's scrolling area starts on one, and its rows must lie inside it.
  const float left = std::round(min.x + 16), right = std::round(min.x + 16 + (max.x - min.x - 32) * 0.64f);
  // Two cards and one gap fill the left column. With min.x at 0 and a panel 1232 wide, the column
  // runs from 16 to 784 and each card is (768 - 10) / 2 = 379 wide.
  const float cardW = (right - left - gap) / 2;
  const float medianTitle = top + (max.y - 16 - top) * 0.52f;
  const float cardH = (medianTitle - top - gap) / 2;
  const struct {
    const char* id;
    const char* title;
    EconomyFigure figure;
    std::string (*format)(double);
    platform::Color color;
  } figures[] = {
      {"index", "Price index of the lots", EconomyFigure::PriceIndex, Index, kGold},
      {"lots", "Lots listed", EconomyFigure::LotsListed, Count, platform::Color{0.45f, 0.75f, 1, 1}},
      {"money", "Money held by all players", EconomyFigure::MoneyHeld, Money, kGreen},
      {"inventory", "Your inventory's value", EconomyFigure::InventoryValue, Money,
       platform::Color{0.85f, 0.55f, 1, 1}},
  };
  // The remainder picks the column and the quotient the row: k = 2 is the first card of the second
  // row.
  for (size_t k = 0; k < std::size(figures); ++k) {
    const auto& f = figures[k];
    const ImVec2 a{left + static_cast<float>(k % 2) * (cardW + gap), top + static_cast<float>(k / 2) * (cardH + gap)};
    DrawFigure(front, dl, f.id, f.title, samples, f.figure, f.format, f.color, a, {a.x + cardW, a.y + cardH});
  }
  Line(front, dl, "Median price of the lots per rarity", {left, medianTitle}, {right, medianTitle + 26},
       front.window.bold, kGold);
  const float mTop = medianTitle + 30, mW = (right - left - 2 * gap) / 3, mH = (max.y - 16 - mTop - gap) / 2;
  for (size_t r = 0; r < 6; ++r) {
    const ImVec2 a{left + static_cast<float>(r % 3) * (mW + gap), mTop + static_cast<float>(r / 3) * (mH + gap)};
    // Relies on the six median figures being consecutive in the enum, starting at MedianConsumer
    // and in rarity order. With r = 3 the card is titled "Restricted" and reads the fourth median.
    const auto figure = static_cast<EconomyFigure>(static_cast<size_t>(EconomyFigure::MedianConsumer) + r);
    DrawFigure(front, dl, std::string("median") + kRarityNames[r], kRarityNames[r], samples, figure, Money,
               items::ItemsManager::RarityColor(static_cast<core::ItemRarity>(r)), a, {a.x + mW, a.y + mH});
  }

  // The richest players on the right, as of the latest sample.
  const float rx = right + 16, rw = max.x - 16;
  Line(front, dl, "Richest players", {rx, top}, {rw, top + 26}, front.window.bold, kGold);
  Line(front, dl, "money, items held and listed, at today's prices", {rx, top + 26}, {rw, top + 46},
       front.window.small, kMuted);
  const auto& richest = series.Richest();
  // The recorder is told the full count, not just the rows in view, so it can tell when an entry
  // is never drawn.
  front.painter.layout.BeginList("richest", richest.size());
  ScrollGrid(front, "##richest", {rx, std::round(top + 52)}, {rw, max.y - 16}, richest.size(), {300, 46}, 4,
             [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
               const auto& w = richest[k];
               Painter::Panel(gl, a, b, w.isPlayer ? platform::Color{0.22f, 0.2f, 0.12f, 1} : kCardLight, 6);
               front.painter.layout.Add(LayoutItem::Kind::Tile, "richest" + std::to_string(k), a, b);
               const float mid = a.y + (b.y - a.y) * 0.55f;
               // The rank is the position in the list, so it is right as long as Richest() is
               // sorted. An empty nickname reads "You"; the highlight goes by isPlayer instead.
               const std::string name = std::to_string(k + 1) + ". " + (w.nickname.empty() ? "You" : w.nickname);
               const float split = a.x + (b.x - a.x) * 0.55f;
               Line(front, gl, name, {a.x + 8, a.y + 2}, {split, mid}, front.window.regular,
                    w.isPlayer ? kGold : kWhite);
               Line(front, gl, GroupedMoney(w.Total()), {split + 4, a.y + 2}, {b.x - 8, mid}, front.window.bold);
               Line(front, gl, "cash " + GroupedMoney(w.dollars) + ", items " + GroupedMoney(w.itemsValue + w.listedValue),
                    {a.x + 8, mid}, {b.x - 8, b.y - 2}, front.window.small, kMuted);
               return false;
             });
  front.painter.layout.EndList();
  front.painter.layout.PopPanel();
}

}  // namespace views
}  // namespace app
