/*
 * Paints cases, parcels, capsules and keys as layered cairo vector drawings. The public functions
 * look up a colour pair and mark with MarkFor, lay down a soft shadow, then paint parts from back
 * to front, so a later part hides the edges of an earlier one. Most parts follow one cycle: build
 * a path, shade it with Gradient, which keeps the path, then finish with Outline, which clears it.
 * Sizes derive mainly from w and h, while line widths and small fittings are fixed in drawing
 * units.
 */
#include "Containers.h"

#include <cmath>

#include "Emblems.h"

namespace artgen {
namespace {

// Fills the current path with a vertical ramp and keeps the path for a following Outline. The ramp
// lies at y0 to y1 in the current coordinates, whatever the path covers. The context holds its own
// reference to the pattern, so it can be released here.
void Gradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}
// Strokes and clears the path, so the next part starts from an empty one.
void Outline(cairo_t* cr, double width, double alpha = 0.9) {
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.07, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// A unit circle and its radial fade are stretched together, which turns the round gradient into an
// ellipse. rx and ry must not be zero, since a zero scale puts the context into an error state.
void Shadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace

void WeaponCase(cairo_t* cr, const std::string& collection, double w, double h) {
  const Mark m = MarkFor(collection);
  // A hard case seen from a little above and to the left: front, top and right side.
  const double d = w * 0.09, dx = d, dy = -d * 0.7;
  const double x = w * 0.1, y = h * 0.3, bw = w * 0.72, bh = h * 0.55;
  Shadow(cr, w / 2 + dx / 2, y + bh + 4, bw * 0.6, 14);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // top
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + dx, y + dy);
  cairo_line_to(cr, x + bw + dx, y + dy);
  cairo_line_to(cr, x + bw, y);
  cairo_close_path(cr);
  Gradient(cr, y + dy, y, Lighter(m.main, 0.45), Lighter(m.main, 0.15));
  Outline(cr, 3);
  // right side
  cairo_move_to(cr, x + bw, y);
  cairo_line_to(cr, x + bw + dx, y + dy);
  cairo_line_to(cr, x + bw + dx, y + bh + dy);
  cairo_line_to(cr, x + bw, y + bh);
  cairo_close_path(cr);
  Gradient(cr, y, y + bh, Darker(m.main, 0.35), Darker(m.main, 0.7));
  Outline(cr, 3);
  // The handle on the lid.
  const double hx = x + bw / 2 + dx / 2, hy = y + dy / 2;
  // The same curve is stroked twice, 11 wide in near-black and then 6 wide in grey, which leaves a
  // dark rim of 2.5 on both sides. The first stroke must preserve the path.
  cairo_move_to(cr, hx - bw * 0.14, hy + 2);
  cairo_curve_to(cr, hx - bw * 0.14, hy - 24, hx + bw * 0.14, hy - 24, hx + bw * 0.14, hy + 2);
  cairo_set_line_width(cr, 11);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.07);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 6);
  cairo_set_source_rgb(cr, 0.28, 0.29, 0.32);
  cairo_stroke(cr);
  // front
  cairo_rectangle(cr, x, y, bw, bh);
  Gradient(cr, y, y + bh, Lighter(m.main, 0.05), Darker(m.main, 0.5));
  Outline(cr, 3.5);
  for (int i = 0; i < 3; ++i) {  // ribs along the lower half
    const double ry = y + bh * (0.62 + i * 0.11);
    cairo_move_to(cr, x + 14, ry);
    cairo_line_to(cr, x + bw - 14, ry);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 14, ry + 2.5);
    cairo_line_to(cr, x + bw - 14, ry + 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // The lid's seam in the second colour, metal corners and latches.
  cairo_rectangle(cr, x, y + bh * 0.3, bw, 9);
  Gradient(cr, y + bh * 0.3, y + bh * 0.3 + 9, Lighter(m.second, 0.2), Darker(m.second, 0.3));
  Outline(cr, 1.5, 0.6);
  // The corner plates are 22 wide, so starting at -3 and at bw - 19 lets them overhang the front
  // by 3 on either side.
  for (const double cx : {x - 3, x + bw - 19}) {
    for (const double cy : {y - 3, y + bh - 19}) {
      RoundedRect(cr, cx, cy, 22, 22, 5);
      Gradient(cr, cy, cy + 22, FromBytes(200, 204, 212), FromBytes(80, 84, 92));
      Outline(cr, 2);
    }
  }
  for (const double fx : {0.2, 0.8}) {
    RoundedRect(cr, x + bw * fx - 10, y + bh * 0.22, 20, 24, 4);
    Gradient(cr, y + bh * 0.22, y + bh * 0.22 + 24, FromBytes(230, 232, 238), FromBytes(110, 114, 122));
    Outline(cr, 2);
  }
  // The collection's badge on the front.
  cairo_save(cr);
  // CollectionBadge draws from its top left corner, hence the shift by half a badge. It spans 26
  // to 86 percent of the front's height and so covers the middle of the seam and ribs.
  const double badge = bh * 0.6;
  cairo_translate(cr, x + bw / 2 - badge / 2, y + bh * 0.56 - badge / 2);
  CollectionBadge(cr, collection, badge);
  cairo_restore(cr);
}

// `grand` changes the paper alone; twine, bow and mark keep the collection's look.
void SouvenirPackage(cairo_t* cr, const std::string& collection, bool grand, double w, double h) {
  const Mark m = MarkFor(collection);
  const double x = w * 0.16, y = h * 0.2, bw = w * 0.68, bh = h * 0.62;
  Shadow(cr, w / 2, y + bh + 4, bw * 0.55, 12);
  // A parcel in waxed paper, folded at the corners.
  const Rgb paper = grand ? FromBytes(220, 175, 70) : FromBytes(196, 160, 112);
  RoundedRect(cr, x, y, bw, bh, 6);
  Gradient(cr, y, y + bh, Lighter(paper, 0.2), Darker(paper, 0.35));
  Outline(cr, 3);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
  cairo_set_line_width(cr, 1.5);
  // fx doubles as a flag: 0 takes the left corners, 1 the right. The four folds share one stroke,
  // so their transparency is applied once.
  for (const double fx : {0.0, 1.0}) {
    cairo_move_to(cr, x + fx * bw, y + bh * 0.25);
    cairo_line_to(cr, x + bw * (fx ? 0.8 : 0.2), y);
    cairo_move_to(cr, x + fx * bw, y + bh * 0.75);
    cairo_line_to(cr, x + bw * (fx ? 0.8 : 0.2), y + bh);
  }
  cairo_stroke(cr);
  // Twine tied both ways in the map's colour.
  for (const bool across : {true, false}) {
    if (across) {
      cairo_rectangle(cr, x, y + bh / 2 - 6, bw, 12);
    } else {
      cairo_rectangle(cr, w / 2 - 6, y, 12, bh);
    }
    // Both strands use a ramp over the parcel's full height, so the horizontal one shows just its
    // middle shades.
    Gradient(cr, y, y + bh, Lighter(m.main, 0.2), Darker(m.main, 0.3));
    Outline(cr, 1.5, 0.6);
  }
  // A bow on top.
  for (const double s : {-1.0, 1.0}) {
    cairo_move_to(cr, w / 2, y);
    cairo_curve_to(cr, w / 2 + s * 30, y - 34, w / 2 + s * 52, y - 10, w / 2 + s * 8, y + 2);
    cairo_close_path(cr);
    Gradient(cr, y - 30, y, Lighter(m.main, 0.3), Darker(m.main, 0.2));
    Outline(cr, 2);
  }
  // The wax seal with the map's mark, gold for souvenirs.
  const double r = bh * 0.3;
  cairo_arc(cr, w / 2, y + bh / 2, r, 0, 2 * M_PI);
  // The inner circle is moved up and left by 0.3 r, which puts the highlight off centre and makes
  // the seal look domed.
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2 - r * 0.3, y + bh / 2 - r * 0.3, r * 0.1, w / 2, y + bh / 2, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.9, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.4, 0.08);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Outline(cr, 3);
  cairo_arc(cr, w / 2, y + bh / 2, r * 0.8, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.4, 0.25, 0.02, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  DrawMark(cr, m, w / 2, y + bh / 2, r * 1.15);
}

void StickerCapsule(cairo_t* cr, const std::string& collection, double w, double h) {
  const Mark m = MarkFor(collection);
  Shadow(cr, w / 2, h * 0.78, w * 0.34, 14);
  cairo_save(cr);
  // From here the origin is the capsule's centre and the axes are tilted, so the parts below can
  // be placed as if it lay flat.
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -0.3);
  const double cw = w * 0.7, ch = h * 0.42;
  // Lower half: the collection's colour; upper half: a clear dome with a sticker inside.
  cairo_save(cr);
  // The clip cuts plain rectangles to the capsule's shape: the left one is the clear half, the
  // right one the coloured half. It has to end before the outline is stroked, or the outer half of
  // that line would be cut off.
  RoundedRect(cr, -cw / 2, -ch / 2, cw, ch, ch / 2);
  cairo_clip(cr);
  cairo_rectangle(cr, -cw / 2, -ch / 2, cw / 2, ch);
  cairo_set_source_rgba(cr, 0.75, 0.85, 0.95, 0.35);
  cairo_fill(cr);
  DrawMark(cr, m, -cw * 0.24, 0, ch * 0.7);
  cairo_rectangle(cr, 0, -ch / 2, cw / 2, ch);
  Gradient(cr, -ch / 2, ch / 2, Lighter(m.main, 0.3), Darker(m.main, 0.45));
  // Gradient kept the right half's path and no Outline follows, so it is dropped here before the
  // glint's rectangle is added.
  cairo_new_path(cr);
  cairo_pattern_t* glint = cairo_pattern_create_linear(0, -ch / 2, 0, ch / 2);
  cairo_pattern_add_color_stop_rgba(glint, 0.08, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(glint, 0.3, 1, 1, 1, 0);
  cairo_rectangle(cr, -cw / 2, -ch / 2, cw, ch);
  cairo_set_source(cr, glint);
  cairo_fill(cr);
  cairo_pattern_destroy(glint);
  cairo_restore(cr);
  RoundedRect(cr, -cw / 2, -ch / 2, cw, ch, ch / 2);
  Outline(cr, 4);
  // The seam band with the collection's badge.
  cairo_rectangle(cr, -7, -ch / 2, 14, ch);
  Gradient(cr, -ch / 2, ch / 2, Lighter(m.second, 0.3), Darker(m.second, 0.3));
  Outline(cr, 2);
  // Centres a badge of 0.6 ch on (cw / 4, 0), the middle of the coloured half.
  cairo_translate(cr, cw * 0.25 - ch * 0.3, -ch * 0.3);
  CollectionBadge(cr, collection, ch * 0.6);
  cairo_restore(cr);
}

void CaseKey(cairo_t* cr, const std::string& collection, double w, double h) {
  const Mark m = MarkFor(collection);
  Shadow(cr, w / 2, h * 0.72, w * 0.32, 12);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -0.45);
  const double r = h * 0.2;
  // Blade with its bit, then the bow with the collection's mark.
  cairo_move_to(cr, -w * 0.1, -h * 0.045);
  cairo_line_to(cr, w * 0.32, -h * 0.045);
  cairo_line_to(cr, w * 0.34, 0);
  cairo_line_to(cr, w * 0.32, h * 0.045);
  cairo_line_to(cr, w * 0.3, h * 0.045);
  cairo_line_to(cr, w * 0.3, h * 0.14);
  cairo_line_to(cr, w * 0.25, h * 0.14);
  cairo_line_to(cr, w * 0.25, h * 0.09);
  cairo_line_to(cr, w * 0.21, h * 0.09);
  cairo_line_to(cr, w * 0.21, h * 0.045);
  cairo_line_to(cr, -w * 0.1, h * 0.045);
  cairo_close_path(cr);
  Gradient(cr, -h * 0.05, h * 0.14, FromBytes(235, 238, 244), FromBytes(110, 114, 122));
  Outline(cr, 2.5);
  cairo_arc(cr, -w * 0.2, 0, r, 0, 2 * M_PI);
  Gradient(cr, -r, r, Lighter(m.main, 0.3), Darker(m.main, 0.4));
  Outline(cr, 3);
  cairo_arc(cr, -w * 0.2 - r * 0.62, 0, r * 0.16, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.07);
  cairo_fill(cr);
  // Undoing the tilt keeps the mark upright, so the bow's centre (-0.2 w, 0) must be turned by
  // hand. With w = 500 it lands at about (-90, 43.5).
  cairo_rotate(cr, 0.45);
  DrawMark(cr, m, -w * 0.2 * std::cos(0.45), w * 0.2 * std::sin(0.45), r * 1.1);  // the bow's centre, upright
  cairo_restore(cr);
}

}  // namespace artgen
