#pragma once
#include <optional>
#include <vector>

#include "platform/Format.h"
#include "platform/ui/Widgets.h"

namespace platform {

struct ChartPoint {
  float x = 0, y = 0;
  bool operator==(const ChartPoint&) const = default;
};

struct ChartBounds {
  float minX = 0, maxX = 1, minY = 0, maxY = 1;
};

// A line chart's state: one series of points in order of x, drawn by the view as a polyline.
// Used for the price history of a market kind and for the crash curve.
class LineChart : public ui::Widget {
 public:
  Color lineColor{1, 1, 1, 1};
  Color fillColor{1, 1, 1, 0.15f};
  float lineWidth = 2;
  // Fixed axis ranges; unset ones follow the data.
  std::optional<float> fixedMinY, fixedMaxY, fixedMinX, fixedMaxX;

  void Clear() { points_.clear(); }
  void SetPoints(std::vector<ChartPoint> points) { points_ = std::move(points); }
  void AddPoint(ChartPoint p) { points_.push_back(p); }
  // Keeps the last `count` points, for charts that scroll.
  void KeepLast(size_t count);
  const std::vector<ChartPoint>& Points() const { return points_; }

  // The ranges the view maps to its rectangle; never empty, so a flat line sits mid-height.
  ChartBounds Bounds() const;
  // A point in 0..1 chart space (y up).
  ChartPoint Normalized(ChartPoint p) const;

 private:
  std::vector<ChartPoint> points_;
};

}  // namespace platform
