/*
 * Derives a line chart's axis ranges from its points and optional fixed limits, and scales points
 * into those ranges.
 */
#include "platform/LineChart.h"

#include <algorithm>
#include <cmath>

namespace platform {

void LineChart::KeepLast(size_t count) {
  if (points_.size() > count) points_.erase(points_.begin(), points_.end() - static_cast<std::ptrdiff_t>(count));
}

ChartBounds LineChart::Bounds() const {
  ChartBounds b{0, 1, 0, 1};
  if (!points_.empty()) {
    b.minX = b.maxX = points_.front().x;
    b.minY = b.maxY = points_.front().y;
    for (const auto& p : points_) {
      b.minX = std::min(b.minX, p.x);
      b.maxX = std::max(b.maxX, p.x);
      b.minY = std::min(b.minY, p.y);
      b.maxY = std::max(b.maxY, p.y);
    }
  }
  if (fixedMinX) b.minX = *fixedMinX;
  if (fixedMaxX) b.maxX = *fixedMaxX;
  if (fixedMinY) b.minY = *fixedMinY;
  if (fixedMaxY) b.maxY = *fixedMaxY;
  // A single point at x = 3 gets the range 2.5..3.5.
  if (b.maxX <= b.minX) {
    b.minX -= 0.5f;
    b.maxX = b.minX + 1;
  }
  // A flat line at 100 gets half = max(0.5, 10) = 10, so the range is 90..110.
  if (b.maxY <= b.minY) {
    const float mid = b.minY;
    const float half = std::max(0.5f, std::abs(mid) * 0.1f);
    b.minY = mid - half;
    b.maxY = mid + half;
  }
  return b;
}

// Not clamped: with y fixed to 0..10, a point at y = 15 gives 1.5.
ChartPoint LineChart::Normalized(ChartPoint p) const {
  const auto b = Bounds();
  return {(p.x - b.minX) / (b.maxX - b.minX), (p.y - b.minY) / (b.maxY - b.minY)};
}

}  // namespace platform
