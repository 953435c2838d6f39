/*
 * Holds the colour arithmetic and the rectangle and text helpers that the drawing code shares,
 * plus an ARGB image surface that is drawn on through its cairo context and then written as a PNG.
 * Colour channels run from 0 to 1, as cairo takes them. A picture owns its surface and context, so
 * a context taken from it must not be used after the picture is gone.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace artgen {

Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

Rgb Hsv(double h, double s, double v) {
  // The double fmod brings negative angles into range too: -30 becomes 330 and lands in the last
  // branch.
  h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0);
  const double c = v * s;
  // The second strongest channel rises and falls within each 120 degree span. For h 30 with s and
  // v at 1, c is 1 and x is 0.5, which gives orange (1, 0.5, 0).
  const double x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1));
  const double m = v - c;
  double r = 0, g = 0, b = 0;
  if (h < 60) {
    r = c, g = x;
  } else if (h < 120) {
    r = x, g = c;
  } else if (h < 180) {
    g = c, b = x;
  } else if (h < 240) {
    g = x, b = c;
  } else if (h < 300) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  return {r + m, g + m, b + m};
}

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Darker(Rgb c, double k) { return Mix(c, {0, 0, 0}, k); }
Rgb Lighter(Rgb c, double k) { return Mix(c, {1, 1, 1}, k); }

uint32_t Hash(std::string_view text) {
  uint32_t h = 2166136261u;  // FNV-1a: stable across runs and machines
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half the shorter side would make the corner arcs overlap.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path the first arc would be joined by a line to whatever point the path had
  // reached.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void CenteredText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth, double size, bool bold) {
  const std::string t(text);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_text_extents_t e;
  // Each pass takes 8 percent off the size. Below 6 it gives up, so a very long text can still be
  // wider than maxWidth.
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, t.c_str(), &e);
    if (e.width <= maxWidth || size < 6) break;
    size *= 0.92;
  }
  // The bearings run from the text origin to its ink, so taking them off centres the visible
  // glyphs.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, t.c_str());
}

Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Picture::~Picture() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Picture::Save(const std::filesystem::path& dir, const std::string& name) const {
  std::error_code ec;
  // An error here is left to show up as a failed write below.
  std::filesystem::create_directories(dir, ec);
  cairo_surface_flush(surface_);
  const auto file = (dir / (name + ".png")).string();
  return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace artgen
