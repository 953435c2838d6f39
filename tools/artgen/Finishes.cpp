// The ordinary finishes: a palette from the first word of the name, a pattern from the last, so
// "Cobalt Circuit" is blue traces and "Cobalt Bloom" blue flowers.
#include <cmath>
#include <map>
#include <string>

#include "Shapes.h"

namespace artgen {
namespace {

// PaintMotif switches on these numbers, which Finish::motif keeps as a plain int. kCrosses is 38,
// and FinishFor takes a hash modulo kCrosses for unlisted names, so that fallback reaches 0
// (kSolid) to 37 (kHaze) and leaves out kSteel and kCrosses. Keep kCrosses last. A new entry
// before it moves the numbers after it and changes the modulus, so unlisted names would switch to
// other patterns.
enum Motif {
  kSteel = -1, kSolid, kCamo, kGradient, kHex, kMosaic, kDiamonds, kChevrons, kPanels, kGrid, kWeave, kPatchwork,
  kChecker, kGlyphs, kScales, kWings, kEyes, kVines, kFlowers, kLeaves, kInk, kFeathers, kCircuit, kGears, kPulse,
  kSignal, kRipple, kWaves, kFlow, kSwirl, kSpeckle, kSpray, kComets, kStripes, kGrain, kTemper, kSunburst, kDrips,
  kHaze, kCrosses
};

// PaintMotif uses the three colours by role: base and dark serve mostly as grounds and outlines,
// accent for the figures that should stand out.
struct Palette {
  Rgb base, accent, dark;
};

// Lets a table row be nine bytes in the order base, accent, dark. For Amber, 214, 140, 40 is the
// base, 250, 210, 110 the accent and 90, 50, 15 the dark.
Palette P(int r, int g, int b, int ar, int ag, int ab, int dr, int dg, int db) {
  return {FromBytes(r, g, b), FromBytes(ar, ag, ab), FromBytes(dr, dg, db)};
}

// Built on the first call and kept for the whole run, so returning a reference is sound. Keys
// match a whole first word, case included. Some words, such as Heron, Dusk and Signal, are in
// Motifs too, and their place in the name decides: "Heron Bloom" takes its colours from Heron,
// "Frost Heron" takes its feathers.
const std::map<std::string, Palette>& Palettes() {
  static const std::map<std::string, Palette> k{
      {"Amber", P(214, 140, 40, 250, 210, 110, 90, 50, 15)},     {"Ash", P(150, 150, 146, 210, 208, 200, 60, 60, 60)},
      {"Basalt", P(70, 72, 78, 140, 120, 100, 25, 25, 30)},      {"Brine", P(40, 120, 120, 170, 220, 210, 15, 45, 50)},
      {"Cinder", P(110, 40, 30, 240, 120, 40, 30, 18, 15)},      {"Cobalt", P(30, 70, 190, 120, 190, 255, 10, 20, 70)},
      {"Copper", P(180, 100, 60, 240, 180, 130, 70, 35, 20)},    {"Dusk", P(110, 60, 130, 250, 150, 110, 35, 20, 55)},
      {"Ember", P(200, 60, 30, 255, 190, 60, 60, 15, 10)},       {"Fennel", P(150, 170, 80, 230, 230, 160, 50, 70, 30)},
      {"Flint", P(100, 104, 110, 190, 180, 160, 40, 40, 45)},    {"Frost", P(170, 210, 235, 250, 255, 255, 60, 100, 140)},
      {"Garnet", P(140, 20, 45, 230, 90, 110, 45, 5, 15)},       {"Glacier", P(120, 190, 220, 230, 250, 255, 30, 80, 120)},
      {"Graphite", P(55, 58, 62, 110, 115, 120, 20, 20, 22)},    {"Harbor", P(40, 80, 130, 220, 200, 150, 15, 30, 55)},
      {"Heron", P(170, 180, 185, 80, 110, 140, 60, 65, 70)},     {"Ivory", P(230, 222, 200, 180, 150, 110, 120, 110, 95)},
      {"Juniper", P(50, 100, 70, 160, 190, 200, 20, 45, 30)},    {"Kelp", P(60, 90, 40, 150, 170, 70, 20, 35, 15)},
      {"Lantern", P(230, 170, 50, 255, 240, 170, 100, 50, 20)},  {"Lava", P(40, 25, 25, 255, 100, 20, 15, 10, 10)},
      {"Lichen", P(130, 150, 100, 210, 210, 150, 55, 65, 45)},   {"Magma", P(150, 25, 10, 255, 150, 30, 40, 10, 5)},
      {"Marsh", P(90, 100, 60, 170, 150, 90, 40, 45, 25)},       {"Mica", P(160, 150, 170, 240, 230, 250, 70, 65, 80)},
      {"Nectar", P(240, 170, 60, 250, 110, 120, 120, 60, 20)},   {"Onyx", P(30, 30, 34, 200, 200, 210, 10, 10, 12)},
      {"Pewter", P(130, 135, 140, 200, 205, 210, 60, 62, 66)},   {"Quill", P(40, 40, 70, 200, 190, 150, 15, 15, 30)},
      {"Rosin", P(170, 110, 50, 230, 190, 120, 80, 45, 20)},     {"Saffron", P(240, 180, 30, 200, 60, 40, 110, 70, 10)},
      {"Slate", P(80, 95, 110, 160, 175, 190, 35, 42, 50)},      {"Sorrel", P(160, 80, 50, 230, 180, 120, 70, 30, 20)},
      {"Tallow", P(220, 200, 150, 150, 110, 70, 110, 95, 70)},   {"Thistle", P(150, 110, 170, 200, 230, 140, 60, 40, 75)},
      {"Umber", P(110, 75, 45, 200, 160, 100, 45, 30, 20)},      {"Verdant", P(40, 150, 70, 200, 240, 120, 15, 60, 25)},
      {"Willow", P(140, 170, 110, 230, 240, 200, 60, 80, 50)},   {"Night", P(25, 30, 50, 90, 120, 200, 8, 10, 20)},
      {"Olive", P(90, 95, 50, 130, 135, 80, 45, 48, 25)},        {"Tarmac", P(50, 52, 55, 220, 200, 60, 25, 25, 28)},
      {"Signal", P(240, 110, 20, 255, 220, 180, 110, 45, 10)},   {"Parade", P(210, 165, 50, 255, 235, 150, 110, 75, 15)},
      {"Barracks", P(115, 118, 115, 150, 155, 150, 60, 62, 60)}, {"Salt", P(225, 222, 212, 190, 185, 170, 150, 145, 135)},
      {"Midnight", P(20, 25, 45, 120, 60, 170, 5, 5, 15)},       {"Mud", P(110, 85, 55, 150, 130, 90, 55, 40, 25)},
      {"Desert", P(200, 175, 130, 150, 120, 80, 120, 100, 70)},  {"Checkered", P(235, 235, 235, 20, 20, 20, 90, 90, 90)},
      {"Fuel", P(40, 45, 50, 240, 200, 30, 15, 15, 18)},         {"Pit", P(200, 30, 30, 240, 240, 240, 60, 10, 10)},
      {"Ink", P(225, 220, 205, 20, 25, 45, 120, 115, 100)},      {"Rope", P(190, 150, 90, 120, 40, 30, 90, 65, 35)},
      {"Velvet", P(120, 20, 60, 230, 80, 150, 40, 5, 20)},       {"Gilded", P(200, 160, 60, 255, 240, 170, 90, 60, 15)},
      {"Chalk", P(60, 70, 65, 235, 235, 225, 30, 35, 32)},       {"Overgrowth", P(60, 75, 55, 80, 170, 60, 25, 35, 22)},
  };
  return k;
}

// FinishFor looks here with the last word and then with the first. Several words may share a
// motif. Requiem is the one key that leads to kCrosses, since the hashed fallback cannot reach it.
const std::map<std::string, Motif>& Motifs() {
  static const std::map<std::string, Motif> k{
      {"Dapple", kCamo},      {"Camo", kCamo},        {"Season", kCamo},     {"Haze", kHaze},         {"Mirage", kHaze},
      {"Wash", kGradient},    {"Cascade", kDrips},    {"Dusk", kGradient},   {"Crush", kGradient},    {"Oil", kGradient},
      {"Zenith", kSunburst},  {"Lattice", kHex},      {"Mosaic", kMosaic},   {"Kite", kDiamonds},     {"Spire", kChevrons},
      {"Warden", kPanels},    {"Mesh", kGrid},        {"Weave", kWeave},     {"Linen", kWeave},       {"Burn", kWeave},
      {"Patchwork", kPatchwork}, {"Flag", kChecker},  {"Glyph", kGlyphs},    {"Rune", kGlyphs},       {"Chimera", kScales},
      {"Monarch", kWings},    {"Oracle", kEyes},      {"Thorn", kVines},     {"Overgrowth", kVines},  {"Bloom", kFlowers},
      {"Orchard", kLeaves},   {"Blot", kInk},         {"Heron", kFeathers},  {"Circuit", kCircuit},   {"Relay", kCircuit},
      {"Engine", kGears},     {"Gears", kGears},      {"Pulse", kPulse},     {"Signal", kSignal},     {"Ripple", kRipple},
      {"Tide", kWaves},       {"Current", kFlow},     {"Tempest", kSwirl},   {"Speckle", kSpeckle},   {"Spray", kSpray},
      {"Comet", kComets},     {"Stripe", kStripes},   {"Line", kStripes},    {"Lane", kStripes},      {"Tape", kStripes},
      {"Stitch", kStripes},   {"Grain", kGrain},      {"Temper", kTemper},   {"Etch", kRipple},       {"Requiem", kCrosses},
      {"Drab", kSolid},       {"Tarmac", kSolid},     {"Shift", kSolid},     {"Blue", kSolid},        {"Orange", kSolid},
      {"Gold", kSolid},       {"Grey", kSolid},       {"Flats", kSolid},
  };
  return k;
}

// Without a space, find gives npos and substr returns the whole name. A leading space gives an
// empty word, which matches no palette.
std::string FirstWord(std::string_view s) { return std::string(s.substr(0, s.find(' '))); }
std::string LastWord(std::string_view s) {
  // A one-word name is both its first and its last word, so "Tarmac" gets the Tarmac colours and
  // the kSolid motif. A trailing space gives an empty word, and FinishFor then tries the first
  // word.
  const auto at = s.rfind(' ');
  return std::string(at == std::string_view::npos ? s : s.substr(at + 1));
}

// A small repeatable generator: the same seed replays the same sequence. The state moves with each
// draw, so adding or removing a call in a motif changes everything drawn after it in that motif.
struct Rand {
  uint32_t s;
  double Next() {
    // Unsigned arithmetic wraps at 32 bits, which the generator needs. The added constant keeps a
    // seed of zero from sticking at zero.
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, as the low bits of such a generator repeat after few steps.
    // Dividing by 2 to the 24th gives 0 up to just below 1.
    return (s >> 8) / 16777216.0;
  }
  double In(double a, double b) { return a + (b - a) * Next(); }
};

void Fill(cairo_t* cr, Rgb c, double alpha = 1) {
  SetColor(cr, c, alpha);
  // Filling also empties the path, so the next shape starts fresh. The motifs count on this
  // between shapes.
  cairo_fill(cr);
}
// Lines gathered in one path and stroked by one call are painted once, so a translucent colour
// doesn't get denser where they cross. This call empties the path as well.
void Stroke(cairo_t* cr, Rgb c, double width, double alpha = 1) {
  SetColor(cr, c, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// Paints the whole clip, not a box, and beyond the two end points cairo carries on the end
// colours. The stops are spread evenly: three fall at 0, 0.5 and 1, five at steps of 0.25.
void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Rgb> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  const int n = static_cast<int>(stops.size());
  int i = 0;
  // A single colour is put at 0, since dividing by n - 1 would then divide zero by zero.
  for (const auto& c : stops) cairo_pattern_add_color_stop_rgb(p, n == 1 ? 0 : i++ / double(n - 1), c.r, c.g, c.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to its source, so the pattern can be released here.
  cairo_pattern_destroy(p);
}
// An irregular round blob.
void Blob(cairo_t* cr, Rand& r, double cx, double cy, double rad, double stretch = 1) {
  // Seven corners stand at even angles, each at 0.6 to 1.25 times the radius. The function only
  // adds a path, so the caller fills it.
  const int n = 7;
  double px[n], py[n];
  for (int k = 0; k < n; ++k) {
    const double a = k * 2 * M_PI / n, rr = rad * r.In(0.6, 1.25);
    px[k] = cx + std::cos(a) * rr * stretch, py[k] = cy + std::sin(a) * rr;
  }
  cairo_move_to(cr, (px[0] + px[1]) / 2, (py[0] + py[1]) / 2);
  // The curves run from the middle of one side to the middle of the next, pulled towards the
  // corner between them, so they meet without a kink. At k = 7 the indices wrap to 0 and 1, which
  // ends the outline where it began.
  for (int k = 1; k <= n; ++k) {
    const int a = k % n, b = (k + 1) % n;
    cairo_curve_to(cr, px[a], py[a], px[a], py[a], (px[a] + px[b]) / 2, (py[a] + py[b]) / 2);
  }
  cairo_close_path(cr);
}

// The petals are ellipses centred 0.55 r out and 0.55 r in half length, so they start at the
// centre and reach 1.1 r. For r = 4 that is 4.4. The heart comes last to cover the place where
// they meet.
void Flower(cairo_t* cr, double cx, double cy, double r, double turn, Rgb petal, Rgb heart) {
  for (int k = 0; k < 5; ++k) {
    const double a = turn + k * 2 * M_PI / 5;
    cairo_save(cr);
    cairo_translate(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55);
    cairo_rotate(cr, a);
    cairo_scale(cr, r * 0.55, r * 0.32);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The points are already fixed in the path, so undoing the transform leaves the petal where it
    // is and stops the scaling from piling up.
    cairo_restore(cr);
    Fill(cr, petal, 0.95);
  }
  cairo_arc(cr, cx, cy, r * 0.25, 0, 2 * M_PI);
  Fill(cr, heart);
}

// Adds a path from the stem at (cx, cy) to a tip `len` away in the direction `turn`. The control
// points lie 0.3 len to either side, but the curve goes three quarters as far, so a leaf of length
// 8 is 3.6 wide.
void Leaf(cairo_t* cr, double cx, double cy, double len, double turn) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.3, len * 0.7, -len * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.7, len * 0.3, len * 0.3, len * 0.3, 0, 0);
  cairo_restore(cr);
}

void Gear(cairo_t* cr, double cx, double cy, double r, int teeth) {
  for (int k = 0; k < teeth * 2; ++k) {
    // Each tooth and each gap spans pi / teeth. Even steps run at the full radius and odd ones at
    // 0.8 of it.
    const double a0 = k * M_PI / teeth, a1 = (k + 1) * M_PI / teeth, rr = k % 2 ? r * 0.8 : r;
    if (k == 0) cairo_move_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
    // cairo_arc first draws a line from the current point to the start of the arc, and these lines
    // form the sides of the teeth.
    cairo_arc(cr, cx, cy, rr, a0, a1);
  }
  cairo_close_path(cr);
  // Without a new subpath a line would join the rim to the axle hole. The hole runs the other way
  // round, so it stays open under the winding rule as well as the even-odd one.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * 0.35, 0, -2 * M_PI);
}

}  // namespace

// Colours and pattern are chosen separately, each with a fallback, so any name gets a complete
// finish and the same name gets the same one. An empty name or "Vanilla" returns early with fixed
// greys and kSteel. The phase is carried along but has no part in the choice here.
Finish FinishFor(std::string_view skin, std::string_view phase) {
  Finish f;
  f.name = std::string(skin);
  f.phase = std::string(phase);
  if (skin.empty() || skin == "Vanilla") {
    f.base = FromBytes(120, 126, 134);
    f.accent = FromBytes(170, 176, 184);
    f.dark = FromBytes(60, 64, 70);
    f.motif = kSteel;
    return f;
  }
  const uint32_t h = Hash(skin);
  const auto& palettes = Palettes();
  if (const auto it = palettes.find(FirstWord(skin)); it != palettes.end()) {
    f.base = it->second.base, f.accent = it->second.accent, f.dark = it->second.dark;
  } else {
    // Unlisted first words get a hue of 0 to 359 from the hash. The accent lies 150 degrees on and
    // the dark 20, so Hsv is handed hues up to 509.
    const double hue = h % 360;
    f.base = Hsv(hue, 0.6, 0.7), f.accent = Hsv(hue + 150, 0.7, 0.9), f.dark = Hsv(hue + 20, 0.6, 0.22);
  }
  const auto& motifs = Motifs();
  // The last word goes first. The first word is tried next, so that a name like "Dapple" plus an
  // unlisted word still becomes camouflage.
  if (const auto it = motifs.find(LastWord(skin)); it != motifs.end()) {
    f.motif = it->second;
  } else if (const auto first = motifs.find(FirstWord(skin)); first != motifs.end()) {
    f.motif = first->second;
  } else {
    // The top 11 bits of the hash choose the motif. If they hold 100, then 100 % 38 is 24, which
    // is kSignal.
    f.motif = static_cast<int>((h >> 21) % kCrosses);
  }
  return f;
}

// Painting is not held to the box: grounds cover the whole clip and many shapes run past the
// edges, so the caller has to set a clip first. Sizes inside the motifs are fixed units, not
// shares of w and h, so a larger box shows more figures rather than bigger ones.
void PaintMotif(cairo_t* cr, const Finish& f, double x, double y, double w, double h, uint32_t seed) {
  // Mixing in the name gives two finishes with the same motif different layouts even when the seed
  // is the same.
  Rand r{seed ^ Hash(f.name)};
  const Rgb b = f.base, a = f.accent, d = f.dark, mid = Mix(b, d, 0.5);
  auto ground = [&](Rgb c) {
    SetColor(cr, c);
    cairo_paint(cr);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (f.motif) {
    case kSteel:  // bare steel with a brushed sheen
      Linear(cr, x, y, x, y + h, {f.accent, f.base, f.dark});
      for (int i = 0; i < 40; ++i) {
        const double yy = y + r.Next() * h;
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x + w, yy + r.In(-1, 1));
      }
      // The 40 scratches go down in one stroke, very thin and faint, so the steel gradient stays
      // visible under them.
      Stroke(cr, {1, 1, 1}, 0.15, 0.12);
      break;
    case kSolid:  // anodized: one colour, a faint sheen
      Linear(cr, x, y, x + w * 0.3, y + h, {Lighter(b, 0.15), b, Darker(b, 0.2)});
      break;
    case kCamo:  // three layers of soft blobs
      ground(b);
      // The accent comes last and lies on top, so it remains visible however the other two layers
      // fall.
      for (const Rgb c : {mid, d, a}) {
        for (int i = 0; i < 16; ++i) {
          Blob(cr, r, x + r.Next() * w, y + r.Next() * h, r.In(2.5, 6), 1.6);
          Fill(cr, c, 0.95);
        }
      }
      break;
    case kHaze:  // blurred clouds
      ground(b);
      for (int i = 0; i < 18; ++i) {
        const double cx = x + r.Next() * w, cy = y + r.Next() * h, rad = r.In(5, 14);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
        const Rgb c = i % 2 ? a : d;
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.7);
        // The colour fades to nothing at the radius, and beyond it the gradient stays transparent.
        // That is why painting the whole clip adds just one soft disc.
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
      }
      break;
    case kGradient:
      Linear(cr, x, y, x + w, y + h * 0.4, {d, b, a});
      break;
    case kDrips:  // colour running down from the top
      Linear(cr, x, y, x, y + h, {a, b, d});
      for (int i = 0; i < 22; ++i) {
        const double xx = x + r.Next() * w, len = r.In(4, 22), wd = r.In(0.8, 2.2);
        // Starts 2 above the box so the rounded upper end is out of sight. The shortest drip, 4
        // long, still shows 2.
        RoundedRect(cr, xx, y - 2, wd, len, wd / 2);
        Fill(cr, Lighter(a, 0.2), 0.8);
      }
      break;
    case kSunburst: {
      ground(b);
      const double cx = x + w * 0.62, cy = y + h * 0.12;
      // Taking each second step of pi / 24 gives 24 wedges of 7.5 degrees with equal gaps. They
      // reach w from the centre: in a 100 by 50 box the centre is (62, 6) and the farthest corner
      // about 76 away, so the rays cross the whole box.
      for (int k = 0; k < 48; k += 2) {  // narrow wedges, so every part of the body crosses some
        const double a0 = k * M_PI / 24, a1 = (k + 1) * M_PI / 24;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * w, cy + std::sin(a0) * w);
        cairo_line_to(cr, cx + std::cos(a1) * w, cy + std::sin(a1) * w);
        cairo_close_path(cr);
      }
      Fill(cr, a, 0.55);
      cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
      Fill(cr, Lighter(a, 0.4));
      break;
    }
    case kHex: {
      ground(d);
      const double s = 3.4;
      int row = 0;
      // Hexagons standing on a point pack with rows 1.5 s apart and columns about 1.74 s apart,
      // odd rows moved by half a column, 0.87 s. Starting one s outside the box covers its edges.
      for (double yy = y - s; yy < y + h + s; yy += s * 1.5, ++row) {
        for (double xx = x - s + (row % 2) * s * 0.87; xx < x + w + s; xx += s * 1.74) {
          for (int k = 0; k < 6; ++k) {
            const double an = M_PI / 6 + k * M_PI / 3;
            // Drawn at 0.86 of full size, so the dark ground shows between the cells as a seam
            // about 0.85 wide.
            const double px = xx + std::cos(an) * s * 0.86, py = yy + std::sin(an) * s * 0.86;
            k == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
          }
          cairo_close_path(cr);
          Fill(cr, r.Next() < 0.15 ? a : Mix(b, d, r.In(0, 0.4)));
        }
      }
      break;
    }
    case kMosaic: {  // triangles in shades of the palette
      const double s = 6;
      for (double yy = y; yy < y + h; yy += s) {
        for (double xx = x; xx < x + w; xx += s) {
          // Each square is split along its falling diagonal: t = 0 is the lower left half, t = 1
          // the upper right.
          for (int t = 0; t < 2; ++t) {
            cairo_move_to(cr, xx, yy);
            cairo_line_to(cr, t ? xx + s : xx, t ? yy : yy + s);
            cairo_line_to(cr, xx + s, yy + s);
            cairo_close_path(cr);
            const double v = r.Next();
            // One draw does both jobs: below 0.2 it selects the accent, otherwise it is the mixing
            // amount, which therefore lies between 0.2 and 1.
            Fill(cr, v < 0.2 ? a : Mix(b, d, v));
          }
        }
      }
      break;
    }
    case kDiamonds: {  // argyle
      ground(b);
      const double s = 7;
      for (double yy = y; yy < y + h + s; yy += s) {
        for (double xx = x; xx < x + w + s; xx += s) {
          cairo_move_to(cr, xx, yy - s / 2);
          cairo_line_to(cr, xx + s / 2, yy);
          cairo_line_to(cr, xx, yy + s / 2);
          cairo_line_to(cr, xx - s / 2, yy);
          cairo_close_path(cr);
          // Column plus row, odd or even, alternates the two shades. The diamonds touch at their
          // corners, and the ground between them makes the third shade.
          Fill(cr, (static_cast<int>((xx + yy) / s) % 2) ? d : mid);
        }
      }
      for (double s2 = -h; s2 < w + h; s2 += s) {
        cairo_move_to(cr, x + s2, y);
        cairo_line_to(cr, x + s2 + h, y + h);
        cairo_move_to(cr, x + s2 + h, y);
        cairo_line_to(cr, x + s2, y + h);
      }
      Stroke(cr, a, 0.35, 0.8);
      break;
    }
    case kChevrons:
      ground(d);
      for (double xx = x - 10; xx < x + w + 10; xx += 8) {
        cairo_move_to(cr, xx, y);
        cairo_line_to(cr, xx + 6, y + h / 2);
        cairo_line_to(cr, xx, y + h);
        cairo_line_to(cr, xx + 3, y + h);
        cairo_line_to(cr, xx + 9, y + h / 2);
        cairo_line_to(cr, xx + 3, y);
        cairo_close_path(cr);
        // The bands are 8 apart, so the remainder by 3 comes round after three of them. With x =
        // 0, the bands at 6, 30 and 54 get the accent.
        Fill(cr, static_cast<int>(xx) % 3 == 0 ? a : b);
      }
      break;
    case kPanels:  // angular armour plates
      ground(mid);
      for (int i = 0; i < 14; ++i) {
        const double px = x + r.Next() * w, py = y + r.Next() * h, s = r.In(6, 14);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + s, py + r.In(-2, 2));
        cairo_line_to(cr, px + s * 0.8, py + s * 0.6);
        cairo_line_to(cr, px - s * 0.2, py + s * 0.5);
        cairo_close_path(cr);
        SetColor(cr, i % 3 ? b : a, 0.9);
        // Keeps the path after filling, so the stroke that follows can outline the same plate.
        cairo_fill_preserve(cr);
        Stroke(cr, d, 0.5);
      }
      break;
    case kGrid:
      ground(b);
      for (double xx = x; xx < x + w; xx += 2.2) {
        cairo_move_to(cr, xx, y);
        cairo_line_to(cr, xx, y + h);
      }
      for (double yy = y; yy < y + h; yy += 2.2) {
        cairo_move_to(cr, x, yy);
        cairo_line_to(cr, x + w, yy);
      }
      // Both sets of lines are in one path, so the crossings are no darker than the lines.
      Stroke(cr, d, 0.6, 0.9);
      break;
    case kWeave:
      ground(d);
      for (double yy = y; yy < y + h; yy += 3) {
        for (double xx = x; xx < x + w; xx += 3) {
          // Neighbouring cells alternate between a thread running across and one running down. A
          // thread is 1.8 wide in a cell of 3, leaving 0.6 of dark on both sides.
          const bool across = (static_cast<int>(xx / 3) + static_cast<int>(yy / 3)) % 2;
          RoundedRect(cr, xx + (across ? 0 : 0.6), yy + (across ? 0.6 : 0), across ? 3 : 1.8, across ? 1.8 : 3, 0.6);
          Fill(cr, across ? b : Mix(b, a, 0.4));
        }
      }
      break;
    case kPatchwork:
      for (double yy = y; yy < y + h; yy += 8) {
        for (double xx = x; xx < x + w; xx += 9) {
          cairo_rectangle(cr, xx, yy, 9, 8);
          const double v = r.Next();
          // Shares by draw: 30 % accent, 30 % base, 25 % mid and 15 % dark. The patches tile the
          // box, so this motif needs no ground.
          Fill(cr, v < 0.3 ? a : (v < 0.6 ? b : (v < 0.85 ? mid : d)));
          cairo_rectangle(cr, xx + 0.6, yy + 0.6, 7.8, 6.8);
          const double dash[] = {0.8, 0.6};
          cairo_set_dash(cr, dash, 2, 0);
          Stroke(cr, Lighter(a, 0.4), 0.25, 0.8);
          // The dash pattern stays set on the context until changed, so it is switched off here to
          // keep later strokes solid.
          cairo_set_dash(cr, nullptr, 0, 0);
        }
      }
      break;
    case kChecker:
      for (double yy = y; yy < y + h; yy += 4) {
        for (double xx = x; xx < x + w; xx += 4) {
          cairo_rectangle(cr, xx, yy, 4, 4);
          // Subtracting x and y counts the squares from the corner of the box, so its first square
          // is the base colour wherever the box lies.
          Fill(cr, (static_cast<int>((xx - x) / 4) + static_cast<int>((yy - y) / 4)) % 2 ? a : b);
        }
      }
      break;
    case kGlyphs:  // hand-drawn runes
      ground(b);
      for (int i = 0; i < 26; ++i) {
        const double px = x + r.Next() * w, py = y + r.Next() * h, s = r.In(2.5, 4.5);
        cairo_move_to(cr, px, py);
        for (int k = 0; k < 3; ++k) cairo_rel_line_to(cr, r.In(-s, s), r.In(-s, s));
        cairo_move_to(cr, px + r.In(-s, s), py + r.In(-s, s));
        cairo_rel_curve_to(cr, s, -s, s * 2, 0, s, s);
      }
      Stroke(cr, a, 0.7);
      break;
    case kScales: {  // a creature's scales
      ground(d);
      const double s = 3.6;
      int row = 0;
      for (double yy = y - s; yy < y + h + s; yy += s * 0.7, ++row) {
        for (double xx = x - s + (row % 2) * s / 2; xx < x + w + s; xx += s) {
          // With y pointing down, the arc from 0 to pi is the lower half, so the scale hangs from
          // yy. It is 4.32 wide on a pitch of 3.6 and overlaps its left neighbour.
          cairo_arc(cr, xx, yy, s * 0.6, 0, M_PI);
          SetColor(cr, Mix(b, a, r.In(0, 0.5)));
          cairo_fill_preserve(cr);
          Stroke(cr, d, 0.3);
        }
      }
      break;
    }
    case kWings: {  // butterfly wings: veins and eye spots
      Linear(cr, x, y, x + w, y, {d, b, d});
      for (int k = 0; k < 3; ++k) {
        const double cx = x + w * (0.2 + k * 0.3), cy = y + h * 0.45;
        for (int v = 0; v < 7; ++v) {
          // Seven veins fan out from straight up to straight down in steps of 30 degrees, towards
          // the right.
          const double an = -M_PI / 2 + v * M_PI / 6;
          cairo_move_to(cr, cx, cy);
          cairo_curve_to(cr, cx + std::cos(an) * 6, cy + std::sin(an) * 10, cx + std::cos(an) * 14,
                         cy + std::sin(an) * 12, cx + std::cos(an) * 18, cy + std::sin(an) * 18);
        }
        Stroke(cr, Darker(d, 0.5), 0.6);
        cairo_arc(cr, cx + 6, cy - 6, 3, 0, 2 * M_PI);
        Fill(cr, a);
        cairo_arc(cr, cx + 6, cy - 6, 1.4, 0, 2 * M_PI);
        Fill(cr, d);
      }
      break;
    }
    case kEyes:
      ground(b);
      for (int i = 0; i < 7; ++i) {
        const double cx = x + (i + 0.5) * w / 7, cy = y + h * (i % 2 ? 0.35 : 0.6);
        cairo_move_to(cr, cx - 5, cy);
        cairo_curve_to(cr, cx - 2, cy - 4, cx + 2, cy - 4, cx + 5, cy);
        cairo_curve_to(cr, cx + 2, cy + 4, cx - 2, cy + 4, cx - 5, cy);
        Fill(cr, Lighter(a, 0.3));
        cairo_arc(cr, cx, cy, 2, 0, 2 * M_PI);
        Fill(cr, d);
        cairo_arc(cr, cx + 0.6, cy - 0.6, 0.6, 0, 2 * M_PI);
        Fill(cr, {1, 1, 1});
      }
      break;
    case kVines:
      ground(b);
      for (int i = 0; i < 5; ++i) {
        double px = x - 5, py = y + r.Next() * h;
        cairo_move_to(cr, px, py);
        // Begins 5 left of the box and goes on until 5 past its right side, so no vine ends in
        // view. A step is at least 6, so the loop comes to an end.
        while (px < x + w + 5) {
          const double nx = px + r.In(6, 12), ny = y + r.Next() * h;
          // Both handles are level with their end points, so each piece leaves and arrives
          // horizontally and the vine bends smoothly.
          cairo_curve_to(cr, px + 4, py, nx - 4, ny, nx, ny);
          px = nx, py = ny;
        }
        Stroke(cr, d, 0.9);
      }
      for (int i = 0; i < 30; ++i) {
        Leaf(cr, x + r.Next() * w, y + r.Next() * h, r.In(2, 4), r.In(0, 2 * M_PI));
        Fill(cr, i % 3 ? a : d);
      }
      break;
    case kFlowers:
      ground(d);
      for (int i = 0; i < 16; ++i)
        Flower(cr, x + r.Next() * w, y + r.Next() * h, r.In(3, 6), r.Next() * M_PI, i % 2 ? a : b, Lighter(a, 0.5));
      break;
    case kLeaves:
      ground(b);
      for (int i = 0; i < 40; ++i) {
        Leaf(cr, x + r.Next() * w, y + r.Next() * h, r.In(4, 8), r.In(0, 2 * M_PI));
        Fill(cr, i % 3 == 0 ? a : (i % 3 == 1 ? d : mid), 0.9);
      }
      break;
    case kInk:
      ground(b);
      for (int i = 0; i < 10; ++i) {
        Blob(cr, r, x + r.Next() * w, y + r.Next() * h, r.In(3, 8));
        Fill(cr, a, 0.9);
      }
      for (int i = 0; i < 30; ++i) {
        cairo_arc(cr, x + r.Next() * w, y + r.Next() * h, r.In(0.3, 1), 0, 2 * M_PI);
        Fill(cr, a);
      }
      break;
    case kFeathers:
      ground(b);
      for (int i = 0; i < 16; ++i) {
        const double cx = x + r.Next() * w, cy = y + r.Next() * h, an = r.In(-0.6, 0.6);
        // The quill drawn below uses the same angle and the length 14, so it runs from the base to
        // the tip of the feather.
        Leaf(cr, cx, cy, 14, an);
        Fill(cr, i % 2 ? a : mid, 0.85);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(an) * 14, cy + std::sin(an) * 14);
        Stroke(cr, d, 0.3);
      }
      break;
    case kCircuit:
      ground(d);
      for (int i = 0; i < 30; ++i) {
        double px = x + r.Next() * w, py = y + r.Next() * h;
        cairo_move_to(cr, px, py);
        for (int k = 0; k < 4; ++k) {
          // Even steps run level to the right, odd ones at 45 degrees up or down. The fabs keeps
          // the diagonal moving right, so a trace cannot double back.
          if (k % 2) {
            const double step = r.In(-6, 6);
            px += std::fabs(step), py += step;
          } else {
            px += r.In(2, 12);
          }
          cairo_line_to(cr, px, py);
        }
        Stroke(cr, a, 0.5, 0.9);
        // The trace was stroked just before, which emptied the path, so no line joins it to this
        // end pad.
        cairo_arc(cr, px, py, 0.9, 0, 2 * M_PI);
        Fill(cr, Lighter(a, 0.4));
      }
      break;
    case kGears:
      ground(b);
      for (int i = 0; i < 9; ++i) {
        Gear(cr, x + r.Next() * w, y + r.Next() * h, r.In(4, 9), 8 + static_cast<int>(r.Next() * 5));
        Fill(cr, i % 2 ? d : a, 0.9);
      }
      break;
    case kPulse:
      ground(d);
      for (int line = 0; line < 3; ++line) {
        const double yy = y + h * (0.25 + line * 0.25);
        cairo_move_to(cr, x, yy);
        for (double xx = x; xx < x + w; xx += 12) {
          cairo_line_to(cr, xx + 4, yy);
          cairo_line_to(cr, xx + 6, yy - 5);
          cairo_line_to(cr, xx + 8, yy + 4);
          cairo_line_to(cr, xx + 12, yy);
        }
        Stroke(cr, line == 1 ? a : b, 0.9);
      }
      break;
    case kSignal:
      ground(d);
      for (int s = 0; s < 2; ++s) {
        const double cx = x + w * (s ? 0.8 : 0.3), cy = y + h * 0.5;
        for (double rr = 3; rr < 40; rr += 3) {
          // Without the new subpaths cairo would draw a line from one arc to the next.
          cairo_new_sub_path(cr);
          cairo_arc(cr, cx, cy, rr, -0.7, 0.7);
          cairo_new_sub_path(cr);
          cairo_arc(cr, cx, cy, rr, M_PI - 0.7, M_PI + 0.7);
        }
        Stroke(cr, s ? a : b, 0.8);
      }
      break;
    case kRipple: {
      ground(b);
      const double cx = x + w * r.In(0.3, 0.7), cy = y + h * r.In(0.2, 0.8);
      for (double rr = 2; rr < w; rr += 2.2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, rr, 0, 2 * M_PI);
      }
      Stroke(cr, a, 0.6, 0.7);
      break;
    }
    case kWaves:
      ground(d);
      for (double yy = y - 4; yy < y + h + 6; yy += 4) {
        cairo_move_to(cr, x, yy);
        for (double xx = x; xx < x + w; xx += 10) cairo_curve_to(cr, xx + 3, yy - 3, xx + 7, yy + 3, xx + 10, yy);
        cairo_line_to(cr, x + w, yy + 2.2);
        // Runs back along the lower edge, 2.2 below the upper one. The handle heights swap because
        // the direction is reversed: yy + 3 + 2.2 is 5.2 and yy - 3 + 2.2 is -0.8. The two edges
        // line up when w is a multiple of 10.
        for (double xx = x + w; xx > x; xx -= 10) cairo_curve_to(cr, xx - 3, yy + 5.2, xx - 7, yy - 0.8, xx - 10, yy + 2.2);
        cairo_close_path(cr);
        Fill(cr, static_cast<int>(yy) % 3 ? b : a);
      }
      break;
    case kFlow:
      ground(b);
      for (int i = 0; i < 16; ++i) {
        const double yy = y + r.Next() * h;
        cairo_move_to(cr, x, yy);
        cairo_curve_to(cr, x + w * 0.3, yy - 8, x + w * 0.6, yy + 8, x + w, yy);
        Stroke(cr, i % 2 ? a : d, r.In(0.4, 1.4), 0.85);
      }
      break;
    case kSwirl:
      ground(d);
      for (int s = 0; s < 3; ++s) {
        const double cx = x + w * (0.2 + s * 0.3), cy = y + h * (s % 2 ? 0.35 : 0.6);
        cairo_move_to(cr, cx, cy);
        // The radius grows by 1.2 per radian over two and a half turns, to about 18.8. Short steps
        // of 0.2 radians make the line look curved.
        for (double t = 0; t < 5 * M_PI; t += 0.2) cairo_line_to(cr, cx + std::cos(t) * t * 1.2, cy + std::sin(t) * t * 1.2);
        Stroke(cr, s == 1 ? a : b, 1.1);
      }
      break;
    case kSpeckle:
      ground(b);
      for (int i = 0; i < 200; ++i) {
        cairo_arc(cr, x + r.Next() * w, y + r.Next() * h, r.In(0.2, 0.8), 0, 2 * M_PI);
        Fill(cr, i % 3 ? d : a);
      }
      break;
    case kSpray:
      ground(b);
      for (int i = 0; i < 8; ++i) {
        const double cx = x + r.Next() * w, cy = y + r.Next() * h;
        for (int k = 0; k < 30; ++k) {
          // Multiplying two draws crowds the drops towards the middle: the average distance is
          // 2.5, not the 5 a single draw would give.
          const double an = r.Next() * 2 * M_PI, dist = r.Next() * r.Next() * 10;
          cairo_arc(cr, cx + std::cos(an) * dist, cy + std::sin(an) * dist, r.In(0.2, 1.2), 0, 2 * M_PI);
          Fill(cr, i % 2 ? a : d, 0.9);
        }
      }
      break;
    case kComets:
      ground(d);
      for (int i = 0; i < 12; ++i) {
        const double cx = x + r.Next() * w, cy = y + r.Next() * h;
        // Gradient points are absolute positions, so each comet needs its own, clear at the tail
        // and full at the head.
        cairo_pattern_t* p = cairo_pattern_create_linear(cx - 16, cy + 6, cx, cy);
        cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 1);
        cairo_move_to(cr, cx - 16, cy + 6);
        cairo_line_to(cr, cx, cy - 1.2);
        cairo_line_to(cr, cx, cy + 1.2);
        cairo_close_path(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_arc(cr, cx, cy, 1.4, 0, 2 * M_PI);
        Fill(cr, Lighter(a, 0.6));
      }
      break;
    case kStripes:
      ground(b);
      // The stripes lean right by 0.6 h on their way up, so they start well left of the box to
      // fill its upper left corner too.
      for (double s = -h; s < w + h; s += 10) {
        cairo_move_to(cr, x + s, y + h);
        cairo_line_to(cr, x + s + 4, y + h);
        cairo_line_to(cr, x + s + 4 + h * 0.6, y);
        cairo_line_to(cr, x + s + h * 0.6, y);
        cairo_close_path(cr);
        Fill(cr, a);
      }
      break;
    case kGrain:  // wood
      Linear(cr, x, y, x, y + h, {b, mid, b});
      for (int i = 0; i < 30; ++i) {
        const double yy = y + r.Next() * h;
        cairo_move_to(cr, x, yy);
        cairo_curve_to(cr, x + w * 0.3, yy + r.In(-3, 3), x + w * 0.7, yy + r.In(-3, 3), x + w, yy + r.In(-2, 2));
        Stroke(cr, d, r.In(0.2, 0.6), 0.6);
      }
      break;
    case kTemper:  // heat colours of tempered steel
      // The first two stops are fixed blue and purple, whatever the palette. The finish's own
      // colours fill the other half.
      Linear(cr, x, y, x + w, y, {FromBytes(60, 70, 160), FromBytes(160, 80, 170), a, b, d});
      break;
    case kCrosses:
      ground(d);
      for (int i = 0; i < 22; ++i) {
        const double px = x + r.Next() * w, py = y + r.Next() * h;
        cairo_move_to(cr, px - 1.6, py);
        cairo_line_to(cr, px + 1.6, py);
        cairo_move_to(cr, px, py - 1.4);
        // The upright goes 1.4 up but 3 down, which puts the crossbar above the middle.
        cairo_line_to(cr, px, py + 3);
        Stroke(cr, i % 2 ? a : b, 0.8);
      }
      break;
    default:
      // A number with no case above still gives a plain coat of the base colour.
      ground(b);
      break;
  }
}

}  // namespace artgen
