#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Small drawing helpers over cairo shared by the art book.
namespace artgen {

struct Rgb {
  double r = 1, g = 1, b = 1;
};

Rgb FromBytes(int r, int g, int b);
Rgb Hsv(double h, double s, double v);  // h in [0, 360)
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Darker(Rgb c, double k);   // k in [0, 1]: 0 keeps, 1 black
Rgb Lighter(Rgb c, double k);  // 0 keeps, 1 white
uint32_t Hash(std::string_view text);

void SetColor(cairo_t* cr, Rgb c, double alpha = 1);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Centred text in the box, shrunk until it fits the width.
void CenteredText(cairo_t* cr, std::string_view text, double cx, double cy, double maxWidth, double size,
                  bool bold = true);

// A picture being drawn, written as a PNG when done.
class Picture {
 public:
  Picture(int width, int height);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  cairo_t* cr() const { return cr_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Writes <dir>/<name>.png, creating folders; false when it cannot.
  bool Save(const std::filesystem::path& dir, const std::string& name) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace artgen
