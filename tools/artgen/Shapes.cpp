/*
 * Builds a pair of gloves as one outline in a 100 by 50 box and paints a finish into it.
 * DrawObject scales that box to the target and lays down shadow, outline, clipped finish, shading
 * and details, building the path anew for each step because cairo's fill, stroke and clip consume
 * it. PaintFinish covers the clip itself for the special finishes and passes other names to
 * PaintMotif. Random placement here comes from a small generator started from the caller's seed,
 * so the same input puts swirls and patches in the same places.
 */
#include "Shapes.h"

#include <cmath>
#include <vector>

namespace artgen {
namespace {

struct P {
  double x, y;
};

// Needs at least one point, since the first is read before the loop.
void Poly(cairo_t* cr, const std::vector<P>& pts) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}


// Gloves come as a pair seen from the back, in four cuts (variant % 4): a sports glove with a
// strap, a gauntlet with a long flared cuff and knuckle pads, a short driving glove with a snap,
// and fingerless wraps. One glove is drawn in a 44 by 50 frame, fingers up, thumb on the left.
enum GloveCut { kStrap, kGauntlet, kDriving, kWraps };

struct GloveShape {
  // Heights are y values that grow downward, so a smaller number reaches higher: a cuffTop of 30
  // leaves a cuff 20 tall, 39 only 11. The flare widens the cuff's bottom edge on both sides.
  double cuffTop, flare;
  double tips[4];  // fingertip heights, index to little finger
  // Centre of the thumb's rounded end.
  double thumbX, thumbY;
};

GloveShape ShapeOf(int cut) {
  switch (cut) {
    case kGauntlet:
      return {30, 3.5, {6, 2.5, 4.5, 9}, 3.5, 20};
    case kDriving:
      return {39, 0.6, {6.5, 3, 5, 9.5}, 4, 20.5};
    case kWraps:
      // Tips this low cut the fingers short: the index finger is 22 - 13 = 9 long, against 16 for
      // the strap cut.
      return {34, 0.8, {13, 12, 12.5, 14}, 7.5, 26};
    default:
      return {36, 1, {6, 2.5, 4.5, 9}, 3.5, 20};
  }
}

// Two half circles round the end points; cairo_arc joins the second to the first with a straight
// side, and closing the path draws the other.
void Capsule(cairo_t* cr, double ax, double ay, double bx, double by, double r) {
  const double a = std::atan2(by - ay, bx - ax);
  cairo_new_sub_path(cr);
  cairo_arc(cr, bx, by, r, a - M_PI / 2, a + M_PI / 2);
  cairo_arc(cr, ax, ay, r, a + M_PI / 2, a + 3 * M_PI / 2);
  cairo_close_path(cr);
}

void OneGlove(cairo_t* cr, int cut) {
  const GloveShape g = ShapeOf(cut);
  // Cuff, palm, fingers and thumb all wind the same way, so under the winding rule their overlaps
  // add up and the whole fills as one shape. A part with its points in the opposite order would
  // cut holes where it overlaps.
  Poly(cr, {{11, g.cuffTop}, {37, g.cuffTop}, {38 + g.flare, 50}, {10 - g.flare, 50}});
  RoundedRect(cr, 10, 15, 28, 26, 6);
  // Fingers stand 7 apart and end at y 22, well inside the palm that starts at 15, so no gap opens
  // between them. The little finger is narrower: it runs from 31.4 to 37.4 and stays within the
  // palm's edge at 38.
  for (int i = 0; i < 4; ++i) {
    const double w = i == 3 ? 6 : 6.6;
    // Half the width as radius makes a round fingertip; the small radius of the wraps leaves a
    // nearly square cut end.
    RoundedRect(cr, 10.4 + i * 7, g.tips[i], w, 22 - g.tips[i], cut == kWraps ? 1.2 : w / 2);
  }
  Capsule(cr, 14, 34, g.thumbX, g.thumbY, 3.6);
}

// Runs `draw` once per glove with the glove's frame set: the right glove on the left, the left
// glove mirrored beside it, thumbs outward, each leaning a little out.
template <typename Draw>
void EachGlove(cairo_t* cr, Draw draw) {
  for (int side = 0; side < 2; ++side) {
    cairo_save(cr);
    if (side == 0) {
      cairo_translate(cr, 5, 0);
    } else {
      // Mirrors the frame, so x lands at 95 - x: a thumb end at 3.5 is at 8.5 on the first glove
      // and 91.5 on this one, before the lean.
      cairo_translate(cr, 95, 0);
      cairo_scale(cr, -1, 1);
    }
    // Turns about the middle of the cuff's bottom edge, by roughly 5 degrees. The negative angle
    // leans the fingers left, and the mirroring turns that into a lean right for the second glove.
    cairo_translate(cr, 22, 50);
    cairo_rotate(cr, -0.09);
    cairo_translate(cr, -22, -50);
    draw();
    // Restoring drops the transform but not the path, which cairo keeps outside the saved state.
    // That is how the outlines of both gloves build up in one path.
    cairo_restore(cr);
  }
}

void Gloves(cairo_t* cr, uint32_t v) {
  EachGlove(cr, [&] { OneGlove(cr, static_cast<int>(v % 4)); });
}

void Stitches(cairo_t* cr) {
  const double dash[] = {1.1, 0.9};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Draws in the same frame as OneGlove and takes its heights from the same ShapeOf, so changed
// proportions move the cuff details along. Marks that run past the glove's edge rely on the
// caller's clip to be trimmed.
void GloveDetails(cairo_t* cr, int cut, const Finish& f) {
  const GloveShape g = ShapeOf(cut);
  const Rgb ink{0.05, 0.05, 0.07};
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The knuckle seam across the back of the hand.
  SetColor(cr, ink, 0.55);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, 11.5, 22.5);
  cairo_curve_to(cr, 18, 20.5, 30, 20.5, 37, 23);
  Stitches(cr);
  // The cuff's seam, and its stitching just below.
  SetColor(cr, ink, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, 9.5, g.cuffTop);
  cairo_line_to(cr, 38.5, g.cuffTop);
  cairo_stroke(cr);
  SetColor(cr, Lighter(f.accent, 0.3), 0.7);
  cairo_set_line_width(cr, 0.45);
  cairo_move_to(cr, 10, g.cuffTop + 1.6);
  cairo_line_to(cr, 38, g.cuffTop + 1.6);
  Stitches(cr);
  switch (cut) {
    case kStrap:  // a strap across the cuff with its tab
      RoundedRect(cr, 13, g.cuffTop + 3.2, 21, 6.5, 2);
      SetColor(cr, f.dark, 0.85);
      // Keeps the path, so the stroke below can rim the same shape.
      cairo_fill_preserve(cr);
      SetColor(cr, ink, 0.9);
      cairo_set_line_width(cr, 0.6);
      cairo_stroke(cr);
      RoundedRect(cr, 29, g.cuffTop + 4.4, 3.5, 4.1, 1.2);
      SetColor(cr, Lighter(f.accent, 0.2), 0.9);
      cairo_fill(cr);
      break;
    case kGauntlet:  // knuckle pads, and a second band on the long cuff
      for (int i = 0; i < 4; ++i) {
        // Pads follow the fingers' spacing of 7 and sit centred on them: 10.9 plus half of 5.6 is
        // 13.7, as is 10.4 plus half of 6.6.
        RoundedRect(cr, 10.9 + i * 7, 15.5, i == 3 ? 5 : 5.6, 4.6, 1.6);
        SetColor(cr, f.dark, 0.55);
        cairo_fill_preserve(cr);
        SetColor(cr, ink, 0.7);
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
      }
      SetColor(cr, ink, 0.6);
      cairo_set_line_width(cr, 0.6);
      cairo_move_to(cr, 8.5, 44);
      cairo_line_to(cr, 39.5, 44);
      cairo_stroke(cr);
      break;
    case kDriving:  // a snap on the short cuff and air holes on the fingers
      cairo_arc(cr, 31, g.cuffTop + 5.5, 1.7, 0, 2 * M_PI);
      SetColor(cr, Lighter(f.accent, 0.4), 0.95);
      cairo_fill_preserve(cr);
      SetColor(cr, ink, 0.8);
      cairo_set_line_width(cr, 0.4);
      cairo_stroke(cr);
      SetColor(cr, ink, 0.5);
      for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 2; ++k) {
          // The index finger's tip is at 6.5 here, so its holes fall at 11.5 and 14.7, down the
          // middle of the finger.
          cairo_arc(cr, 13.7 + i * 7, g.tips[i] + 5 + k * 3.2, 0.55, 0, 2 * M_PI);
          cairo_fill(cr);
        }
      }
      break;
    case kWraps:  // the wrap's turns, slanting across hand and wrist
      SetColor(cr, ink, 0.35);
      cairo_set_line_width(cr, 0.5);
      // Starts far to the left because each line moves 26 to the right on its way up; starting at
      // the glove's edge would leave its upper left bare.
      for (double x = -40; x < 50; x += 4.2) {
        cairo_move_to(cr, x, 50);
        cairo_line_to(cr, x + 26, 10);
      }
      cairo_stroke(cr);
      break;
  }
}

}  // namespace

void SilhouettePath(cairo_t* cr, Silhouette kind, uint32_t variant) {
  // The rule stays set for the caller's fill or clip. With even-odd filling, the overlaps between
  // palm, fingers and thumb would turn into holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  switch (kind) {
    case Silhouette::Gloves:
      return Gloves(cr, variant);
  }
}

namespace {

// Paints the whole clip at once with evenly spaced stops: three colours sit at 0, 0.5 and 1. A
// single colour goes to 0, which avoids dividing by n - 1 = 0. The end colours carry on past both
// ends of the line.
void LinearStops(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Rgb> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  int i = 0;
  const int n = static_cast<int>(stops.size());
  for (const auto& c : stops) cairo_pattern_add_color_stop_rgb(p, n == 1 ? 0 : i++ / double(n - 1), c.r, c.g, c.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to the source, so ours can go.
  cairo_pattern_destroy(p);
}

// A small deterministic random walk for motifs.
struct Seeded {
  uint32_t s;
  double Next() {
    // The multiplication wraps modulo 2 to the 32nd, which is well defined for unsigned numbers.
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, since the low bits of such a generator repeat quickly, and scales
    // them into [0, 1).
    return (s >> 8) / 16777216.0;
  }
};

// The two families share phase names but not colours, so `gamma` is tested first. In both, an
// unlisted or empty phase falls to the last pair.
void DopplerColors(const std::string& phase, bool gamma, Rgb& a, Rgb& b) {
  if (gamma) {
    if (phase == "Emerald") {
      a = FromBytes(10, 200, 90), b = FromBytes(0, 90, 40);
    } else if (phase == "Phase 1") {
      a = FromBytes(60, 200, 80), b = FromBytes(20, 60, 30);
    } else if (phase == "Phase 2") {
      a = FromBytes(120, 220, 60), b = FromBytes(30, 90, 80);
    } else if (phase == "Phase 3") {
      a = FromBytes(40, 170, 150), b = FromBytes(90, 200, 60);
    } else {
      a = FromBytes(30, 140, 200), b = FromBytes(60, 210, 90);
    }
    return;
  }
  if (phase == "Ruby") {
    a = FromBytes(230, 20, 40), b = FromBytes(90, 0, 10);
  } else if (phase == "Sapphire") {
    a = FromBytes(20, 90, 250), b = FromBytes(0, 20, 110);
  } else if (phase == "Black Pearl") {
    a = FromBytes(90, 40, 140), b = FromBytes(15, 5, 30);
  } else if (phase == "Phase 1") {
    a = FromBytes(200, 60, 160), b = FromBytes(20, 10, 20);
  } else if (phase == "Phase 2") {
    a = FromBytes(240, 90, 190), b = FromBytes(110, 30, 160);
  } else if (phase == "Phase 3") {
    a = FromBytes(40, 160, 220), b = FromBytes(60, 200, 120);
  } else {
    a = FromBytes(40, 110, 240), b = FromBytes(160, 60, 220);
  }
}

void Swirls(cairo_t* cr, Rgb a, Rgb b, double x, double y, double w, double h, uint32_t seed) {
  // This base is opaque and covers whatever the clip held before.
  LinearStops(cr, x, y, x + w, y + h, {b, a, b});
  Seeded r{seed};
  for (int i = 0; i < 26; ++i) {
    // The order of these draws is part of the result: adding or swapping one moves every later
    // swirl. In a box 50 high the radius runs from 4 to 16.5.
    const double cx = x + r.Next() * w, cy = y + r.Next() * h, rad = 4 + r.Next() * h * 0.25;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
    const Rgb c = i % 2 ? Lighter(a, 0.35) : b;
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.8);
    // The colour fades to nothing at the rim and stays clear beyond it, so painting the whole clip
    // marks only the disc.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  }
}

}  // namespace

// Names are matched exactly, and each special finish covers the box and returns. The caller sets
// the clip, as the paints here reach as far as it allows.
void PaintFinish(cairo_t* cr, const Finish& f, double x, double y, double w, double h, uint32_t seed) {
  if (f.name == "Fade") {
    LinearStops(cr, x, y, x + w, y, {FromBytes(250, 210, 60), FromBytes(240, 90, 150), FromBytes(120, 60, 220)});
    return;
  }
  if (f.name == "Doppler" || f.name == "Gamma Doppler") {
    Rgb a, b;
    DopplerColors(f.phase, f.name == "Gamma Doppler", a, b);
    Swirls(cr, a, b, x, y, w, h, seed ^ Hash(f.phase));
    if (f.phase == "Ruby" || f.phase == "Sapphire" || f.phase == "Black Pearl" || f.phase == "Emerald") {
      // Gems shine: a bright sheen across.
      LinearStops(cr, x, y, x + w * 0.3, y + h, {Lighter(a, 0.2)});
      // Prepared here but painted after the swirls, which would hide it. It is a white band across
      // the diagonal, clear up to 0.35, strongest at the middle and clear again from 0.65.
      cairo_pattern_t* sheen = cairo_pattern_create_linear(x, y, x + w, y + h);
      cairo_pattern_add_color_stop_rgba(sheen, 0.35, 1, 1, 1, 0);
      cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0.45);
      cairo_pattern_add_color_stop_rgba(sheen, 0.65, 1, 1, 1, 0);
      Swirls(cr, a, b, x, y, w, h, seed);
      cairo_set_source(cr, sheen);
      cairo_paint(cr);
      cairo_pattern_destroy(sheen);
    }
    return;
  }
  if (f.name == "Case Hardened") {
    LinearStops(cr, x, y, x + w, y + h, {FromBytes(40, 80, 170), FromBytes(90, 110, 130), FromBytes(190, 150, 60)});
    Seeded r{seed};
    for (int i = 0; i < 40; ++i) {
      const double cx = x + r.Next() * w, cy = y + r.Next() * h, rad = 2 + r.Next() * 9;
      // About 55 percent of the patches are blue and the rest gold. The colour takes a fourth
      // draw, after position and radius.
      SetColor(cr, r.Next() < 0.55 ? FromBytes(30, 70, 200) : FromBytes(210, 170, 50), 0.55);
      cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    return;
  }
  if (f.name == "Crimson Web") {
    // Red with black webs strung along the body, each from its own hub.
    LinearStops(cr, x, y, x, y + h, {FromBytes(185, 20, 30), FromBytes(140, 8, 18), FromBytes(90, 4, 10)});
    SetColor(cr, FromBytes(12, 4, 4), 0.92);
    cairo_set_line_width(cr, 0.55);
    for (const double hubX : {0.2, 0.55, 0.88}) {
      const double cx = x + w * hubX, cy = y + h * (hubX == 0.55 ? 0.3 : 0.55), reach = h * 0.75;
      for (int k = 0; k < 12; ++k) {
        // Twelve spokes, 30 degrees apart. Adding hubX as an angle turns each web a little
        // differently, so the three do not look like copies.
        const double a = k * M_PI / 6 + hubX;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * reach, cy + std::sin(a) * reach);
      }
      // Six rings at sevenths of the reach, so the spokes run on past the outermost one.
      for (int ring = 1; ring < 7; ++ring) {
        const double rr = ring * reach / 7;
        for (int k = 0; k < 12; ++k) {
          const double a0 = k * M_PI / 6 + hubX, a1 = (k + 1) * M_PI / 6 + hubX;
          cairo_move_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
          // Control points at 85 percent of the radius pull each thread in towards the hub, so it
          // sags between spokes.
          cairo_curve_to(cr, cx + std::cos(a0 + 0.2) * rr * 0.85, cy + std::sin(a0 + 0.2) * rr * 0.85,
                         cx + std::cos(a1 - 0.2) * rr * 0.85, cy + std::sin(a1 - 0.2) * rr * 0.85,
                         cx + std::cos(a1) * rr, cy + std::sin(a1) * rr);
        }
      }
      // One stroke per web lays the translucent colour down once, so crossings within it do not
      // darken.
      cairo_stroke(cr);
    }
    return;
  }
  PaintMotif(cr, f, x, y, w, h, seed);
}

void DrawObject(cairo_t* cr, Silhouette kind, uint32_t variant, const Finish& f, double x, double y, double w, double h,
                uint32_t seed) {
  // Fit the 100 by 50 box into the target, keeping its shape.
  const double scale = std::min(w / 100.0, h / 50.0);
  // Centres the spare room: a 300 by 100 target gives scale 2 and moves the drawing 50 to the
  // right.
  const double ox = x + (w - 100 * scale) / 2, oy = y + (h - 50 * scale) / 2;
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  cairo_scale(cr, scale, scale);

  // A soft shadow under the object.
  cairo_save(cr);
  cairo_translate(cr, 1.5, 2.5);
  SilhouettePath(cr, kind, variant);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);

  // Gloves are built of overlapping parts: their outline goes under the finish, so only its outer
  // half shows and no seams of the parts cross the hand.
  const bool merged = kind == Silhouette::Gloves;
  if (merged) {
    SilhouettePath(cr, kind, variant);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.07, 0.95);
    // With the inner half covered by the finish, 0.9 of this width remains visible.
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }

  cairo_save(cr);
  SilhouettePath(cr, kind, variant);
  cairo_clip(cr);
  // Works in box units, so the pattern scales along with the object.
  PaintFinish(cr, f, 0, 0, 100, 50, seed);
  // Light from above, shade below.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 50);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.28);
  cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  // Comes after the shading, so that does not tint the details, and before the clip is lifted. The
  // cut must be worked out as in Gloves, or the details would not match the outline: variant 6 is
  // kDriving in both.
  if (merged) EachGlove(cr, [&] { GloveDetails(cr, static_cast<int>(variant % 4), f); });
  cairo_restore(cr);

  if (!merged) {
    SilhouettePath(cr, kind, variant);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.07, 0.95);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace artgen
