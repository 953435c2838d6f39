/*
 * Turns names into emblems and paints them as logos, badges and stickers. MarkFor picks a shape
 * and two colours from a word table, or a star with hashed colours when no word fits; DrawMark
 * then scales the context so that DrawShape can work in a square from -1 to 1 with y pointing
 * down. ShieldWith and CollectionBadge put a mark on a dark plate, and Sticker renders either into
 * off-screen groups to add sheen, a cut border and a shadow. The helpers share the context's
 * current path: builders such as Circle and Poly append to it, Fi and St paint and clear it.
 */
#include "Emblems.h"

#include <cmath>
#include <utility>
#include <vector>

namespace artgen {
namespace {

// The values travel as the plain int in Mark::shape. A new one needs its own case in DrawShape,
// otherwise the default there draws the star, which is also how kStar itself is handled.
enum Shape {
  kStar, kTentacles, kSnowflake, kShield, kSpiral, kLynx, kWolf, kWave, kFlame, kBolt, kCrosshair, kCrystal, kBird,
  kShard, kGlobe, kMonkey, kWing, kAnchor, kAurora, kCup, kPlane, kCloud, kDuck, kSock, kHeart, kSnail, kMoon, kCrown,
  kScribble, kBadger, kMoth, kOwl, kRaccoon, kOtter, kCrab, kFox, kToad, kHowl, kGear, kTree, kLantern, kPrism, kSun,
  kMountain, kSkyline, kBridge, kFactory, kPaw, kFist, kHelmet, kTrophy, kCube
};

const Rgb kInk{0.08, 0.07, 0.1};

// Fills the current path and outlines it in ink, the emblem style.
void Fi(cairo_t* cr, Rgb c, double width = 0.06) {
  // The stroke goes over the fill, so the full line width stays visible, and it clears the path.
  // Widths are in emblem units: DrawMark at size 200 scales by 100, so 0.06 becomes 6 pixels.
  SetColor(cr, c);
  cairo_fill_preserve(cr);
  SetColor(cr, kInk);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// Strokes an open line without filling it. Lines with a rim are made by calling this twice, wide
// in ink and then narrower in colour; the path is cleared in between, so the caller has to build
// it again.
void St(cairo_t* cr, Rgb c, double width) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// Starting a new sub-path stops cairo from drawing a line from the current point to the arc, so
// several circles can be collected before one fill.
void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}
// The scaled matrix is restored before anything is stroked. Path points are already fixed by then,
// so the oval keeps its form while its outline gets an even width. `turn` is in radians about the
// oval's own centre; rx and ry must not be zero.
void Oval(cairo_t* cr, double x, double y, double rx, double ry, double turn = 0) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}
// Appends a closed polygon without painting it, so callers can gather several and fill them
// together.
void Poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  for (const auto& [x, y] : pts) {
    first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}
// Walks 2 * points corners, switching between r and r * inner, starting straight up at -90
// degrees. Five points give ten corners 36 degrees apart. `inner` is a fraction of r, not a
// length.
void StarPath(cairo_t* cr, double cx, double cy, double r, int points, double inner) {
  for (int k = 0; k < points * 2; ++k) {
    const double a = -M_PI / 2 + k * M_PI / points, rr = k % 2 ? r * inner : r;
    k == 0 ? cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr)
           : cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
  }
  cairo_close_path(cr);
}
// `apart` is the distance of an eye from the middle, so the eyes are twice that from each other.
// The pupils shift the same way on both sides, 0.02 to the right, so that the gaze is shared
// rather than crossed.
void Eyes(cairo_t* cr, double y, double apart, double r, bool angry) {
  for (const double s : {-1.0, 1.0}) {
    Circle(cr, s * apart, y, r);
    Fi(cr, {1, 1, 1}, 0.04);
    Circle(cr, s * apart + 0.02, y + 0.01, r * 0.55);
    SetColor(cr, kInk);
    cairo_fill(cr);
    if (angry) {
      // The outer end of the brow is higher than the inner one, 1.6 r against 0.9 r above the eye,
      // which gives the frown.
      cairo_move_to(cr, s * (apart + r * 1.2), y - r * 1.6);
      cairo_line_to(cr, s * (apart - r * 1.1), y - r * 0.9);
      St(cr, kInk, 0.08);
    }
  }
}

// DrawShape fills this by position (ears, snout, mask, stripe, angry, whiskers), so reordering or
// inserting fields silently changes the animals.
struct HeadStyle {
  int ears = 0;  // 0 pointed, 1 round, 2 tufted, 3 tall pointed
  // Sets the muzzle's radii to 0.26 + 0.4 * snout and 0.22 + 0.2 * snout: 0.45 gives 0.44 by 0.31,
  // while 0.15 gives 0.32 by 0.25.
  double snout = 0.3;
  bool mask = false, stripe = false, angry = false, whiskers = false;
};

// Shared face for the animal marks, painted from back to front: ears, so the skull hides their
// bases, then skull, stripe, mask, muzzle and finally the eyes, which must stay visible on a dark
// mask. m.main is the fur, m.second the lighter parts.
void Head(cairo_t* cr, const Mark& m, const HeadStyle& s) {
  const Rgb fur = m.main, light = m.second;
  for (const double side : {-1.0, 1.0}) {  // ears
    if (s.ears == 1) {
      Circle(cr, side * 0.52, -0.5, 0.26);
      Fi(cr, fur);
      Circle(cr, side * 0.52, -0.5, 0.13);
      Fi(cr, light, 0.03);
    } else {
      // Styles 0 and 2 share the height 0.8 and style 3 reaches 1.0. The inner ear is measured
      // from the same value, so it follows the tip.
      const double tall = s.ears == 3 ? 1.0 : 0.8;
      Poly(cr, {{side * 0.22, -0.55}, {side * 0.62, -tall}, {side * 0.72, -0.25}});
      Fi(cr, fur);
      Poly(cr, {{side * 0.34, -0.52}, {side * 0.6, -tall + 0.2}, {side * 0.64, -0.34}});
      Fi(cr, light, 0.03);
      if (s.ears == 2) {
        cairo_move_to(cr, side * 0.62, -tall);
        // With the 0.8 height of tufted ears the tuft ends at -1.0, the top of the emblem square.
        cairo_line_to(cr, side * 0.66, -tall - 0.2);
        St(cr, kInk, 0.06);
      }
    }
  }
  // head, cheeks widening at the bottom
  cairo_move_to(cr, 0, -0.62);
  // The left half mirrors the right with x negated, so a change to one control point needs the
  // same change on the other side.
  cairo_curve_to(cr, 0.5, -0.62, 0.78, -0.3, 0.78, 0.1);
  cairo_curve_to(cr, 0.78, 0.45, 0.45, 0.75, 0, 0.78);
  cairo_curve_to(cr, -0.45, 0.75, -0.78, 0.45, -0.78, 0.1);
  cairo_curve_to(cr, -0.78, -0.3, -0.5, -0.62, 0, -0.62);
  cairo_close_path(cr);
  Fi(cr, fur);
  // The stripe runs down to 0.5, where the muzzle painted later hides its lower end. With the
  // badger's snout of 0.2 the muzzle begins at 0.38 - 0.26 = 0.12.
  if (s.stripe) {
    cairo_move_to(cr, -0.12, -0.62);
    cairo_curve_to(cr, -0.14, -0.2, -0.12, 0.2, -0.1, 0.5);
    cairo_line_to(cr, 0.1, 0.5);
    cairo_curve_to(cr, 0.12, 0.2, 0.14, -0.2, 0.12, -0.62);
    cairo_close_path(cr);
    Fi(cr, light, 0.03);
  }
  // The mask is filled with ink, and the white eyes drawn last stand out against it.
  if (s.mask) {
    cairo_move_to(cr, -0.76, -0.05);
    cairo_curve_to(cr, -0.4, -0.3, 0.4, -0.3, 0.76, -0.05);
    cairo_curve_to(cr, 0.6, 0.2, 0.3, 0.12, 0, 0.05);
    cairo_curve_to(cr, -0.3, 0.12, -0.6, 0.2, -0.76, -0.05);
    cairo_close_path(cr);
    Fi(cr, kInk, 0.02);
  }
  // muzzle
  Oval(cr, 0, 0.38, 0.26 + s.snout * 0.4, 0.22 + s.snout * 0.2);
  Fi(cr, light, 0.04);
  Oval(cr, 0, 0.26, 0.11, 0.07);
  SetColor(cr, kInk);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 0.3);
  cairo_line_to(cr, 0, 0.45);
  cairo_move_to(cr, -0.14, 0.5);
  cairo_curve_to(cr, -0.06, 0.55, 0.06, 0.55, 0.14, 0.5);
  St(cr, kInk, 0.04);
  if (s.whiskers) {
    for (const double side : {-1.0, 1.0}) {
      // Doubling dy at the outer end spreads the pair: the inner ends lie at 0.35 and 0.46, the
      // outer ones at 0.24 and 0.46.
      for (const double dy : {-0.05, 0.06}) {
        cairo_move_to(cr, side * 0.3, 0.4 + dy);
        cairo_line_to(cr, side * 0.8, 0.34 + dy * 2);
      }
    }
    St(cr, kInk, 0.025);
  }
  Eyes(cr, -0.12, 0.3, 0.11, s.angry);
}

// Expects the scaled context and empty path that DrawMark sets up. In the cases below a is the
// main colour and b the accent, and parts are painted from back to front, so the order of the
// calls decides what overlaps what.
void DrawShape(cairo_t* cr, const Mark& m) {
  const Rgb a = m.main, b = m.second;
  // Round joins and caps keep thick strokes from ending in spikes or square stubs. DrawMark's save
  // and restore keep these settings from reaching the caller.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (m.shape) {
    case kTentacles:
      // Roots stand at x = -0.6 to 0.6 in steps of 0.3, bending left for even k and right for odd.
      // They come before the dome, whose lower edge at 0.1 covers their tops at 0.
      for (int k = 0; k < 5; ++k) {
        const double x = -0.6 + k * 0.3, dir = k % 2 ? 1 : -1;
        cairo_move_to(cr, x - 0.1, 0);
        cairo_curve_to(cr, x - 0.1, 0.4, x + dir * 0.3, 0.5, x + dir * 0.15, 0.9);
        cairo_curve_to(cr, x + dir * 0.4, 0.6, x + 0.15, 0.4, x + 0.12, 0);
        cairo_close_path(cr);
        Fi(cr, a);
      }
      cairo_move_to(cr, -0.7, 0.1);
      cairo_curve_to(cr, -0.8, -0.9, 0.8, -0.9, 0.7, 0.1);
      cairo_close_path(cr);
      Fi(cr, a);
      Eyes(cr, -0.15, 0.25, 0.13, true);
      break;
    case kSnowflake:
      // The path is not part of the saved state, so the arms survive the restores and add up to
      // one path. Stroking them together, first in ink and then in colour, keeps the ink of one
      // arm from crossing the colour of another at the centre.
      for (int k = 0; k < 6; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -0.9);
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, -0.22, -0.7);
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, 0.22, -0.7);
        cairo_restore(cr);
      }
      St(cr, kInk, 0.22);
      for (int k = 0; k < 6; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -0.9);
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, -0.22, -0.7);
        cairo_move_to(cr, 0, -0.5);
        cairo_line_to(cr, 0.22, -0.7);
        cairo_restore(cr);
      }
      // 0.12 over 0.22 leaves a rim of 0.05 on both sides.
      St(cr, a, 0.12);
      break;
    case kShield:
    case kHelmet:
      // Shield and helmet share this outline and differ in what is laid on it.
      cairo_move_to(cr, 0, -0.9);
      cairo_curve_to(cr, 0.4, -0.7, 0.7, -0.75, 0.75, -0.7);
      cairo_curve_to(cr, 0.75, 0.1, 0.45, 0.6, 0, 0.9);
      cairo_curve_to(cr, -0.45, 0.6, -0.75, 0.1, -0.75, -0.7);
      cairo_curve_to(cr, -0.7, -0.75, -0.4, -0.7, 0, -0.9);
      cairo_close_path(cr);
      Fi(cr, a);
      if (m.shape == kHelmet) {  // a visor slit and rivets
        Poly(cr, {{-0.5, -0.2}, {0.5, -0.2}, {0.35, 0.0}, {-0.35, 0.0}});
        Fi(cr, kInk, 0.02);
        // Both rivets go into one path, so the single Fi after the loop paints the pair.
        for (const double x : {-0.45, 0.45}) Circle(cr, x, 0.3, 0.07);
        Fi(cr, b, 0.03);
      } else {
        cairo_move_to(cr, 0, -0.7);
        cairo_line_to(cr, 0, 0.7);
        cairo_move_to(cr, -0.6, -0.2);
        cairo_line_to(cr, 0.6, -0.2);
        St(cr, b, 0.16);
      }
      break;
    case kSpiral:
      cairo_move_to(cr, 0, 0);
      // The radius grows by 0.065 per radian: the curve ends after 2.1 turns at about 13.2 * 0.065
      // = 0.86. Turns lie 0.41 apart, so the ink stroke of 0.26 still leaves a gap between them.
      // The loop below must match this one for the colour to sit on its rim.
      for (double t = 0; t < 4.2 * M_PI; t += 0.15) cairo_line_to(cr, std::cos(t) * t * 0.065, std::sin(t) * t * 0.065);
      St(cr, kInk, 0.26);
      cairo_move_to(cr, 0, 0);
      for (double t = 0; t < 4.2 * M_PI; t += 0.15) cairo_line_to(cr, std::cos(t) * t * 0.065, std::sin(t) * t * 0.065);
      St(cr, a, 0.15);
      break;
    case kLynx:
      // Tufted ears, a short muzzle, frowning brows and whiskers.
      Head(cr, m, {2, 0.15, false, false, true, true});
      break;
    case kWolf:
      // Tall ears and the longer muzzle of 0.45, with brows but no whiskers.
      Head(cr, m, {3, 0.45, false, false, true, false});
      break;
    case kFox:
      Head(cr, m, {3, 0.35, false, false, false, true});
      break;
    case kMonkey:
      Head(cr, m, {1, 0.5, false, false, false, false});
      break;
    case kBadger:
      // Round ears, the white stripe and a frown; the third value, the mask, stays off.
      Head(cr, m, {1, 0.2, false, true, true, false});
      break;
    case kRaccoon:
      // Plain pointed ears with mask and whiskers, and no frown.
      Head(cr, m, {0, 0.2, true, false, false, true});
      break;
    case kOtter:
      Head(cr, m, {1, 0.35, false, false, false, true});
      break;
    case kHowl:  // a wolf's head thrown back under a moon
      // The moon is painted first so that the head overlaps it.
      Circle(cr, 0.5, -0.55, 0.3);
      Fi(cr, b);
      cairo_save(cr);
      cairo_translate(cr, -0.1, 0.15);
      // A negative angle turns anticlockwise on screen, here by about 29 degrees. The scale of 0.8
      // also thins the head's outlines, because Head strokes inside it.
      cairo_rotate(cr, -0.5);
      cairo_scale(cr, 0.8, 0.8);
      Head(cr, m, {3, 0.45, false, false, false, false});
      cairo_restore(cr);
      break;
    case kWave:
      // The crest curls over to (0.6, 0) and back under itself to the foot at 0.6. Closing the
      // path draws the flat base.
      cairo_move_to(cr, -0.9, 0.6);
      cairo_curve_to(cr, -0.8, -0.2, -0.2, -0.8, 0.4, -0.6);
      cairo_curve_to(cr, 0.8, -0.5, 0.9, -0.1, 0.6, 0.0);
      cairo_curve_to(cr, 0.5, -0.3, 0.1, -0.3, 0.0, 0.0);
      cairo_curve_to(cr, -0.1, 0.3, 0.3, 0.5, 0.9, 0.6);
      cairo_close_path(cr);
      Fi(cr, a);
      cairo_move_to(cr, -0.9, 0.75);
      cairo_line_to(cr, 0.9, 0.75);
      St(cr, b, 0.12);
      break;
    case kFlame:
      cairo_move_to(cr, 0, 0.9);
      cairo_curve_to(cr, -0.7, 0.85, -0.75, 0.1, -0.3, -0.3);
      cairo_curve_to(cr, -0.3, 0.0, -0.1, 0.05, -0.05, -0.1);
      cairo_curve_to(cr, -0.2, -0.5, 0.1, -0.8, 0.15, -0.95);
      cairo_curve_to(cr, 0.3, -0.5, 0.75, -0.2, 0.65, 0.35);
      cairo_curve_to(cr, 0.6, 0.75, 0.3, 0.9, 0, 0.9);
      cairo_close_path(cr);
      Fi(cr, a);
      // The inner tongue starts at 0.85, just above the outer flame's foot at 0.9, so a strip of
      // the main colour remains below it.
      cairo_move_to(cr, 0, 0.85);
      cairo_curve_to(cr, -0.35, 0.8, -0.35, 0.3, 0.0, 0.0);
      cairo_curve_to(cr, 0.1, 0.3, 0.4, 0.4, 0.3, 0.65);
      cairo_curve_to(cr, 0.25, 0.8, 0.1, 0.85, 0, 0.85);
      cairo_close_path(cr);
      Fi(cr, b, 0.03);
      break;
    case kBolt:
      Poly(cr, {{0.2, -0.95}, {-0.55, 0.1}, {-0.05, 0.1}, {-0.25, 0.95}, {0.6, -0.2}, {0.1, -0.2}, {0.35, -0.95}});
      Fi(cr, a);
      break;
    case kCrosshair:
      // The ring is stroked twice instead of filled, so the middle stays open to the background.
      // Its radius of 0.7 is the centre line: the ink spans 0.58 to 0.82.
      Circle(cr, 0, 0, 0.7);
      St(cr, kInk, 0.24);
      Circle(cr, 0, 0, 0.7);
      St(cr, a, 0.14);
      // The tick is built in a rotated frame, but Fi runs after the restore; the path keeps its
      // turned position. Ticks run from 0.95 in to 0.35 and so cross the ring.
      for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 2);
        Poly(cr, {{-0.08, -0.95}, {0.08, -0.95}, {0.05, -0.35}, {-0.05, -0.35}});
        cairo_restore(cr);
        Fi(cr, b, 0.04);
      }
      Circle(cr, 0, 0, 0.12);
      Fi(cr, a);
      break;
    case kCrystal:
    case kShard:
      if (m.shape == kCrystal) {
        Poly(cr, {{0, -0.95}, {0.45, -0.4}, {0.3, 0.9}, {-0.3, 0.9}, {-0.45, -0.4}});
        Fi(cr, a);
        // The lighter facet shares the left edge with the body, which leaves the right side in the
        // main colour as the shaded part.
        Poly(cr, {{0, -0.95}, {0.1, -0.4}, {0, 0.9}, {-0.3, 0.9}, {-0.45, -0.4}});
        Fi(cr, Lighter(a, 0.35), 0.03);
        Poly(cr, {{-0.55, -0.1}, {-0.3, -0.5}, {-0.2, 0.8}, {-0.6, 0.8}});
        Fi(cr, b);
      } else {
        Poly(cr, {{-0.2, -0.9}, {0.55, -0.3}, {0.35, 0.85}, {-0.5, 0.5}, {-0.6, -0.2}});
        Fi(cr, a);
        // The light and dark facets meet at (0.05, 0); what neither covers, on the right, keeps
        // the base colour.
        Poly(cr, {{-0.2, -0.9}, {0.05, 0.0}, {-0.6, -0.2}});
        Fi(cr, Lighter(a, 0.3), 0.03);
        Poly(cr, {{0.05, 0.0}, {0.35, 0.85}, {-0.5, 0.5}});
        Fi(cr, Darker(a, 0.3), 0.03);
      }
      break;
    case kBird:
      cairo_move_to(cr, -0.9, -0.1);
      cairo_curve_to(cr, -0.5, -0.2, -0.2, -0.8, 0.1, -0.9);
      cairo_curve_to(cr, 0.0, -0.5, 0.0, -0.3, 0.1, -0.15);
      cairo_curve_to(cr, 0.4, -0.2, 0.6, -0.3, 0.9, -0.2);
      cairo_line_to(cr, 0.65, 0.0);
      cairo_curve_to(cr, 0.4, 0.3, 0.0, 0.4, -0.3, 0.8);
      cairo_curve_to(cr, -0.3, 0.4, -0.5, 0.1, -0.9, -0.1);
      cairo_close_path(cr);
      Fi(cr, a);
      // The bead eye is a bare ink fill, since an outline would swallow a radius of 0.05.
      Circle(cr, 0.5, -0.18, 0.05);
      SetColor(cr, kInk);
      cairo_fill(cr);
      break;
    case kGlobe:
      Circle(cr, 0, 0, 0.8);
      Fi(cr, a);
      Oval(cr, 0, 0, 0.35, 0.8);
      cairo_move_to(cr, -0.8, 0);
      cairo_line_to(cr, 0.8, 0);
      // At a height of 0.4 a circle of radius 0.8 is sqrt(0.64 - 0.16) = 0.69 wide to either side,
      // so lines ending at 0.7 just meet the rim. A changed radius needs new ends here.
      cairo_move_to(cr, -0.7, -0.4);
      cairo_line_to(cr, 0.7, -0.4);
      cairo_move_to(cr, -0.7, 0.4);
      cairo_line_to(cr, 0.7, 0.4);
      St(cr, b, 0.07);
      // The tilted orbit is 0.95 long, so it reaches past the globe on both sides.
      Oval(cr, 0, 0, 0.95, 0.25, -0.5);
      St(cr, kInk, 0.05);
      break;
    case kWing:
      // Feathers go from top to bottom and lie over the one before. Their tips shrink by 0.15 from
      // 0.9 to 0.45, and the two colours alternate.
      for (int k = 0; k < 4; ++k) {
        const double y = -0.5 + k * 0.3;
        cairo_move_to(cr, -0.7, y);
        cairo_curve_to(cr, -0.2, y - 0.35, 0.4, y - 0.3, 0.9 - k * 0.15, y - 0.1);
        cairo_curve_to(cr, 0.4, y + 0.1, -0.2, y + 0.25, -0.7, y + 0.3);
        cairo_close_path(cr);
        Fi(cr, k % 2 ? b : a);
      }
      break;
    case kAnchor:
      // Shank, stock and arms form one path, so their ink merges where they cross. The second pass
      // repeats the same points, because St has cleared them.
      cairo_move_to(cr, 0, -0.55);
      cairo_line_to(cr, 0, 0.8);
      cairo_move_to(cr, -0.4, -0.3);
      cairo_line_to(cr, 0.4, -0.3);
      cairo_move_to(cr, -0.7, 0.3);
      cairo_curve_to(cr, -0.6, 0.8, 0.6, 0.8, 0.7, 0.3);
      St(cr, kInk, 0.26);
      cairo_move_to(cr, 0, -0.55);
      cairo_line_to(cr, 0, 0.8);
      cairo_move_to(cr, -0.4, -0.3);
      cairo_line_to(cr, 0.4, -0.3);
      cairo_move_to(cr, -0.7, 0.3);
      cairo_curve_to(cr, -0.6, 0.8, 0.6, 0.8, 0.7, 0.3);
      St(cr, a, 0.15);
      // The ring is added after the shank, so its strokes cover the shank's upper end. With a
      // radius of 0.17 and ink 0.2 wide, a hole of radius 0.07 stays open.
      Circle(cr, 0, -0.7, 0.17);
      St(cr, kInk, 0.2);
      Circle(cr, 0, -0.7, 0.17);
      St(cr, a, 0.1);
      break;
    case kAurora:
      for (int k = 0; k < 3; ++k) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0.9, 0.9 - k * 0.2, M_PI, 2 * M_PI);
        St(cr, k % 2 ? b : a, 0.12);
      }
      StarPath(cr, 0, -0.35, 0.45, 4, 0.35);
      Fi(cr, {1, 1, 0.9});
      break;
    case kCup:
      cairo_move_to(cr, -0.55, -0.3);
      cairo_line_to(cr, 0.45, -0.3);
      cairo_curve_to(cr, 0.45, 0.4, 0.3, 0.7, -0.05, 0.7);
      cairo_curve_to(cr, -0.4, 0.7, -0.55, 0.4, -0.55, -0.3);
      cairo_close_path(cr);
      Fi(cr, a);
      cairo_new_sub_path(cr);
      // From -pi/2 to pi/2 is the right half of a circle, so the handle opens towards the cup.
      cairo_arc(cr, 0.5, 0.1, 0.22, -M_PI / 2, M_PI / 2);
      St(cr, kInk, 0.1);
      for (const double x : {-0.25, 0.05}) {
        cairo_move_to(cr, x, -0.45);
        cairo_curve_to(cr, x - 0.15, -0.6, x + 0.15, -0.7, x, -0.9);
      }
      St(cr, b, 0.07);
      Oval(cr, -0.05, 0.82, 0.7, 0.08);
      Fi(cr, b, 0.03);
      break;
    case kPlane:
      // The three folds share the corner (-0.2, 0.2), and the first two also the nose at (0.9,
      // -0.6); move a shared corner in each polygon or gaps appear.
      Poly(cr, {{-0.9, 0.0}, {0.9, -0.6}, {-0.2, 0.2}});
      Fi(cr, a);
      Poly(cr, {{-0.2, 0.2}, {0.9, -0.6}, {0.1, 0.7}});
      Fi(cr, Darker(a, 0.2));
      Poly(cr, {{-0.2, 0.2}, {0.1, 0.7}, {-0.1, 0.25}});
      Fi(cr, b);
      break;
    case kCloud:
      // The parts overlap, so Fi would leave outlines running through the cloud. Here the stroke
      // comes first and the fill covers its inner half, which leaves one outer contour 0.06 wide.
      Circle(cr, -0.4, 0.1, 0.38);
      Circle(cr, 0.05, -0.2, 0.48);
      Circle(cr, 0.45, 0.12, 0.36);
      cairo_rectangle(cr, -0.4, 0.1, 0.85, 0.38);
      SetColor(cr, kInk);
      cairo_set_line_width(cr, 0.12);
      cairo_stroke_preserve(cr);
      SetColor(cr, a);
      cairo_fill(cr);
      Eyes(cr, 0.05, 0.22, 0.09, true);
      cairo_move_to(cr, -0.15, 0.35);
      cairo_curve_to(cr, -0.05, 0.25, 0.05, 0.25, 0.15, 0.35);
      St(cr, kInk, 0.05);
      break;
    case kDuck:
      // The head follows the body and the beak follows the head, so the ink line at each joint
      // belongs to the part in front.
      Oval(cr, -0.05, 0.35, 0.7, 0.42);
      Fi(cr, a);
      Circle(cr, 0.2, -0.35, 0.36);
      Fi(cr, a);
      Poly(cr, {{0.5, -0.35}, {0.9, -0.3}, {0.52, -0.18}});
      Fi(cr, b);
      Circle(cr, 0.28, -0.45, 0.06);
      SetColor(cr, kInk);
      cairo_fill(cr);
      cairo_move_to(cr, -0.45, 0.25);
      cairo_curve_to(cr, -0.2, 0.1, 0.1, 0.25, 0.2, 0.45);
      St(cr, Darker(a, 0.3), 0.06);
      break;
    case kSock:
      cairo_move_to(cr, -0.3, -0.9);
      cairo_line_to(cr, 0.3, -0.9);
      cairo_line_to(cr, 0.3, 0.2);
      cairo_curve_to(cr, 0.3, 0.5, 0.8, 0.4, 0.8, 0.7);
      cairo_curve_to(cr, 0.8, 0.95, 0.5, 0.95, 0.3, 0.9);
      cairo_line_to(cr, -0.1, 0.8);
      cairo_curve_to(cr, -0.35, 0.7, -0.3, 0.5, -0.3, 0.3);
      cairo_close_path(cr);
      Fi(cr, a);
      // The stripes end at 0.28, just inside the leg's edge at 0.3.
      for (const double y : {-0.7, -0.5}) {
        cairo_move_to(cr, -0.28, y);
        cairo_line_to(cr, 0.28, y);
      }
      St(cr, b, 0.09);
      StarPath(cr, 0, 0.05, 0.18, 4, 0.4);  // the lucky clover-star
      Fi(cr, b, 0.03);
      break;
    case kHeart: {
      // A pixel heart: seven columns of 0.24 make 1.68, so x starts at -0.84, and six rows make
      // 1.44, so y starts at -0.72. Fi outlines the squares one by one, which keeps the grid
      // visible. The loop bounds must match the rows and their length.
      static const char* rows[] = {".XX.XX.", "XXXXXXX", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."};
      const double s = 0.24;
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
          if (rows[r][c] == 'X') cairo_rectangle(cr, -0.84 + c * s, -0.72 + r * s, s, s);
      Fi(cr, a, 0.05);
      // The highlight sits on the square in row 1, column 1: -0.84 + 0.24 = -0.6 and -0.72 + 0.24
      // = -0.48.
      cairo_rectangle(cr, -0.6, -0.48, s, s);
      SetColor(cr, Lighter(a, 0.6));
      cairo_fill(cr);
      break;
    }
    case kSnail:
      cairo_move_to(cr, -0.9, 0.7);
      cairo_line_to(cr, 0.6, 0.7);
      cairo_curve_to(cr, 0.8, 0.7, 0.8, 0.3, 0.6, 0.3);
      cairo_line_to(cr, 0.6, -0.2);
      cairo_line_to(cr, 0.5, 0.3);
      cairo_curve_to(cr, 0.0, 0.4, -0.5, 0.5, -0.9, 0.7);
      cairo_close_path(cr);
      Fi(cr, b);
      Circle(cr, -0.1, 0.05, 0.55);
      Fi(cr, a);
      cairo_move_to(cr, -0.1, 0.05);
      // The spiral stops at 3.5 pi * 0.045 = 0.49, inside the shell's radius of 0.55.
      for (double t = 0; t < 3.5 * M_PI; t += 0.15) cairo_line_to(cr, -0.1 + std::cos(t) * t * 0.045, 0.05 + std::sin(t) * t * 0.045);
      St(cr, kInk, 0.05);
      RoundedRect(cr, 0.35, -0.7, 0.32, 0.25, 0.03);  // the letter it carries
      Fi(cr, {1, 1, 1}, 0.04);
      break;
    case kMoon:
      {  // a crescent: the big circle's arc outside the small one, then the small one's back
        // Finds where the two circles cross. `along` is the distance from the big centre towards
        // the small one, `up` the distance sideways to either crossing; here d = 0.403, along =
        // 0.471 and up = 0.646. The circles must cross, so d has to lie between R - r and R + r,
        // or the square root gets a negative number.
        const double R = 0.8, r = 0.65, ox = 0.35, oy = -0.2, d = std::hypot(ox, oy);
        const double along = (R * R - r * r + d * d) / (2 * d), up = std::sqrt(R * R - along * along);
        const double ux = ox / d, uy = oy / d;
        // The crossings lie at `along` on the line between the centres, plus or minus `up` at
        // right angles to it: about (0.73, 0.33) and (0.09, -0.80).
        const double p1x = along * ux - up * uy, p1y = along * uy + up * ux;
        const double p2x = along * ux + up * uy, p2y = along * uy - up * ux;
        const double t1 = std::atan2(p1y, p1x), t2 = std::atan2(p2y, p2x);
        cairo_new_sub_path(cr);
        // t1 is about 24 degrees and t2 about -84, so a full turn is added to t2 and the arc runs
        // from 24 to 276 degrees, through the bottom and left, away from the small circle.
        cairo_arc(cr, 0, 0, R, t1, t2 < t1 ? t2 + 2 * M_PI : t2);
        // The same crossings seen from the small centre. The arc goes back from the second to the
        // first with falling angles, 246 to 54 degrees, along the small circle's left side, and so
        // carves the hollow.
        const double s2 = std::atan2(p2y - oy, p2x - ox), s1 = std::atan2(p1y - oy, p1x - ox);
        cairo_arc_negative(cr, ox, oy, r, s2 < s1 ? s2 + 2 * M_PI : s2, s1);
        cairo_close_path(cr);
      }
      Fi(cr, a);
      cairo_move_to(cr, -0.55, -0.05);
      cairo_curve_to(cr, -0.5, 0.05, -0.4, 0.05, -0.35, -0.05);
      St(cr, kInk, 0.05);
      for (int k = 0; k < 3; ++k) {  // z z z
        // The letters step up and to the right while their half size grows from 0.1 to 0.16.
        const double x = 0.35 + k * 0.18, y = -0.5 - k * 0.18, s = 0.1 + k * 0.03;
        cairo_move_to(cr, x - s, y - s);
        cairo_line_to(cr, x + s, y - s);
        cairo_line_to(cr, x - s, y + s);
        cairo_line_to(cr, x + s, y + s);
      }
      St(cr, b, 0.06);
      break;
    case kCrown:
      Poly(cr, {{-0.8, 0.5}, {-0.85, -0.4}, {-0.4, 0.0}, {0, -0.6}, {0.4, 0.0}, {0.85, -0.4}, {0.8, 0.5}});
      Fi(cr, a);
      cairo_rectangle(cr, -0.8, 0.5, 1.6, 0.22);
      Fi(cr, Darker(a, 0.2));
      // Jewels sit 0.06 above the points, and the middle point is higher: -0.6 gives -0.66, while
      // the outer -0.4 gives -0.46.
      for (const double x : {-0.85, 0.0, 0.85}) Circle(cr, x, x == 0 ? -0.66 : -0.46, 0.1);
      Fi(cr, b, 0.04);
      break;
    case kScribble:
      cairo_move_to(cr, -0.8, 0.4);
      // A segment ends at x + 0.25, where the next one's x begins, so the line runs on without a
      // break from -0.8 to 0.95. Its ends alternate between -0.3 and 0.5. Both loops must stay
      // equal for the rim to fit.
      for (int k = 0; k < 7; ++k) {
        const double x = -0.8 + k * 0.25;
        cairo_curve_to(cr, x + 0.3, -0.9, x + 0.35, 0.9, x + 0.25, (k % 2 ? 0.5 : -0.3));
      }
      St(cr, kInk, 0.2);
      cairo_move_to(cr, -0.8, 0.4);
      for (int k = 0; k < 7; ++k) {
        const double x = -0.8 + k * 0.25;
        cairo_curve_to(cr, x + 0.3, -0.9, x + 0.35, 0.9, x + 0.25, (k % 2 ? 0.5 : -0.3));
      }
      St(cr, a, 0.11);
      break;
    case kMoth:
      // Mirrors the wing through s. The body is painted afterwards and covers the seam at x = 0.
      for (const double s : {-1.0, 1.0}) {
        cairo_move_to(cr, 0, -0.1);
        cairo_curve_to(cr, s * 0.5, -0.9, s * 1.0, -0.5, s * 0.8, 0.0);
        cairo_curve_to(cr, s * 0.9, 0.5, s * 0.4, 0.8, 0, 0.3);
        cairo_close_path(cr);
        Fi(cr, a);
        Circle(cr, s * 0.5, -0.2, 0.14);
        Fi(cr, b, 0.03);
      }
      Oval(cr, 0, 0.1, 0.12, 0.5);
      Fi(cr, Darker(a, 0.4));
      cairo_move_to(cr, -0.05, -0.35);
      cairo_curve_to(cr, -0.1, -0.6, -0.25, -0.75, -0.35, -0.8);
      cairo_move_to(cr, 0.05, -0.35);
      cairo_curve_to(cr, 0.1, -0.6, 0.25, -0.75, 0.35, -0.8);
      St(cr, kInk, 0.05);
      break;
    case kOwl:
      // The tufts go in before the body, which hides their lower ends.
      for (const double s : {-1.0, 1.0}) Poly(cr, {{s * 0.25, -0.6}, {s * 0.6, -0.95}, {s * 0.65, -0.45}});
      Fi(cr, a);
      Oval(cr, 0, 0.1, 0.7, 0.82);
      Fi(cr, a);
      Oval(cr, 0, 0.42, 0.42, 0.42);
      Fi(cr, b, 0.03);
      // Rings of 0.26, 0.14 and 0.07 share one centre and are painted from large to small. The owl
      // does this itself because Eyes has no coloured iris.
      for (const double s : {-1.0, 1.0}) {
        Circle(cr, s * 0.3, -0.2, 0.26);
        Fi(cr, {1, 1, 1}, 0.05);
        Circle(cr, s * 0.3, -0.2, 0.14);
        Fi(cr, FromBytes(240, 170, 30), 0.03);
        Circle(cr, s * 0.3, -0.2, 0.07);
        SetColor(cr, kInk);
        cairo_fill(cr);
      }
      Poly(cr, {{-0.08, 0.0}, {0.08, 0.0}, {0, 0.18}});
      Fi(cr, FromBytes(240, 170, 30), 0.03);
      break;
    case kToad:  // a toad on a throne-like cushion with a tiny crown
      Oval(cr, 0, 0.3, 0.85, 0.5);
      Fi(cr, a);
      for (const double s : {-1.0, 1.0}) {
        // The eyes come after the body, so their bulges rise over its upper edge, and the crown is
        // painted last between them.
        Circle(cr, s * 0.4, -0.15, 0.22);
        Fi(cr, a);
        Circle(cr, s * 0.4, -0.15, 0.1);
        SetColor(cr, kInk);
        cairo_fill(cr);
      }
      cairo_move_to(cr, -0.5, 0.35);
      cairo_curve_to(cr, -0.2, 0.55, 0.2, 0.55, 0.5, 0.35);
      St(cr, kInk, 0.06);
      Poly(cr, {{-0.2, -0.35}, {-0.22, -0.65}, {-0.1, -0.5}, {0, -0.7}, {0.1, -0.5}, {0.22, -0.65}, {0.2, -0.35}});
      Fi(cr, b, 0.04);
      break;
    case kCrab:
      // Limbs are painted before the shell, so the shell lies on top where they meet. Within a
      // side the claw follows its arm and covers the end of it.
      for (const double s : {-1.0, 1.0}) {
        for (int k = 0; k < 3; ++k) {
          // The feet are spaced 0.2 apart but the hips just 0.12, which fans the legs out.
          cairo_move_to(cr, s * 0.4, 0.3 + k * 0.12);
          cairo_line_to(cr, s * 0.85, 0.45 + k * 0.2);
        }
        St(cr, kInk, 0.08);
        cairo_move_to(cr, s * 0.3, -0.1);
        cairo_line_to(cr, s * 0.6, -0.5);
        St(cr, kInk, 0.08);
        // the claw: a pincer
        cairo_move_to(cr, s * 0.55, -0.45);
        cairo_curve_to(cr, s * 0.2, -0.7, s * 0.4, -1.0, s * 0.7, -0.95);
        cairo_line_to(cr, s * 0.6, -0.7);
        cairo_line_to(cr, s * 0.85, -0.75);
        cairo_curve_to(cr, s * 0.95, -0.5, s * 0.8, -0.4, s * 0.55, -0.45);
        cairo_close_path(cr);
        Fi(cr, a);
      }
      Oval(cr, 0, 0.25, 0.55, 0.35);
      Fi(cr, a);
      Eyes(cr, 0.1, 0.18, 0.09, false);
      break;
    case kGear:
      // Sixteen steps of 22.5 degrees alternate between radius 0.9 and 0.68, giving eight teeth.
      // cairo_arc draws a line from the current point to its start, and those lines form the
      // flanks, so no new sub-path may be started in the loop.
      for (int k = 0; k < 16; ++k) {
        const double a0 = k * M_PI / 8, a1 = (k + 1) * M_PI / 8, r = k % 2 ? 0.68 : 0.9;
        if (k == 0) cairo_move_to(cr, std::cos(a0) * r, std::sin(a0) * r);
        cairo_arc(cr, 0, 0, r, a0, a1);
      }
      cairo_close_path(cr);
      Fi(cr, a);
      Circle(cr, 0, 0, 0.3);
      Fi(cr, b);
      break;
    case kTree:
      cairo_rectangle(cr, -0.12, 0.2, 0.24, 0.7);
      Fi(cr, FromBytes(110, 70, 40));
      // The crown is stroked before it is filled, as with the cloud, so the three circles merge
      // into one contour that also hides the top of the trunk.
      Circle(cr, 0, -0.3, 0.5);
      Circle(cr, -0.4, 0.05, 0.35);
      Circle(cr, 0.4, 0.05, 0.35);
      SetColor(cr, kInk);
      cairo_set_line_width(cr, 0.12);
      cairo_stroke_preserve(cr);
      SetColor(cr, a);
      cairo_fill(cr);
      break;
    case kLantern:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -0.75, 0.15, M_PI, 2 * M_PI);
      St(cr, kInk, 0.08);
      RoundedRect(cr, -0.45, -0.6, 0.9, 0.15, 0.05);
      Fi(cr, b);
      RoundedRect(cr, -0.38, -0.45, 0.76, 1.05, 0.2);
      Fi(cr, a);
      // The glow is painted over the glass, since the body is opaque.
      Oval(cr, 0, 0.05, 0.15, 0.3);
      Fi(cr, {1, 0.95, 0.6}, 0.03);
      RoundedRect(cr, -0.45, 0.6, 0.9, 0.15, 0.05);
      Fi(cr, b);
      break;
    case kPrism:
      Poly(cr, {{0, -0.8}, {0.75, 0.65}, {-0.75, 0.65}});
      Fi(cr, a);
      for (int k = 0; k < 4; ++k) {
        // Rays start 0.1 apart inside the prism and end 0.22 apart, so they spread. The hues are
        // 0, 70, 140 and 210 degrees.
        cairo_move_to(cr, 0.3, -0.05 + k * 0.1);
        cairo_line_to(cr, 0.95, 0.1 + k * 0.22);
        St(cr, Hsv(k * 70, 0.8, 1), 0.09);
      }
      cairo_move_to(cr, -0.95, -0.2);
      cairo_line_to(cr, -0.3, 0.05);
      St(cr, {1, 1, 1}, 0.09);
      break;
    case kSun:
      // The star's valleys lie at 0.95 * 0.7 = 0.665, outside the disc of 0.5, so a band of the
      // accent colour stays between disc and rays.
      StarPath(cr, 0, 0, 0.95, 12, 0.7);
      Fi(cr, b);
      Circle(cr, 0, 0, 0.5);
      Fi(cr, a);
      break;
    case kMountain:
      Poly(cr, {{-0.95, 0.7}, {-0.3, -0.6}, {0.05, 0.0}, {0.35, -0.35}, {0.95, 0.7}});
      Fi(cr, a);
      // The snow cap shares the peak and follows the left slope for part of the way, so it has to
      // move with the peak.
      Poly(cr, {{-0.3, -0.6}, {-0.1, -0.2}, {-0.3, -0.3}, {-0.45, -0.15}});
      Fi(cr, {1, 1, 1}, 0.03);
      break;
    case kSkyline:
      // Towers are 0.33 wide and 0.35 apart, and stand on a common ground line at 0.8, hence the
      // height 0.8 - top.
      for (const auto& [x, top] : std::vector<std::pair<double, double>>{{-0.9, -0.1}, {-0.55, -0.6}, {-0.2, -0.3}, {0.15, -0.85}, {0.5, -0.45}}) {
        cairo_rectangle(cr, x, top, 0.33, 0.8 - top);
        Fi(cr, a, 0.05);
        // Windows repeat every 0.2 while they start above 0.6. The tallest tower, top -0.85, has
        // its first at -0.75 and its last at 0.45, seven in total.
        for (double wy = top + 0.1; wy < 0.6; wy += 0.2) cairo_rectangle(cr, x + 0.1, wy, 0.1, 0.08);
        SetColor(cr, b);
        cairo_fill(cr);
      }
      break;
    case kBridge:
      cairo_move_to(cr, -0.95, -0.1);
      cairo_line_to(cr, 0.95, -0.1);
      cairo_line_to(cr, 0.95, 0.5);
      cairo_line_to(cr, 0.6, 0.5);
      // The curve cuts the arch out of the lower edge, so the background shows through it.
      cairo_curve_to(cr, 0.5, 0.0, -0.5, 0.0, -0.6, 0.5);
      cairo_line_to(cr, -0.95, 0.5);
      cairo_close_path(cr);
      Fi(cr, a);
      cairo_move_to(cr, -0.9, 0.75);
      cairo_curve_to(cr, -0.5, 0.6, -0.3, 0.9, 0, 0.75);
      cairo_curve_to(cr, 0.3, 0.6, 0.5, 0.9, 0.9, 0.75);
      St(cr, b, 0.1);
      break;
    case kFactory:
      Poly(cr, {{-0.9, 0.8}, {-0.9, -0.1}, {-0.5, 0.15}, {-0.5, -0.1}, {-0.1, 0.15}, {-0.1, -0.1}, {0.3, 0.15},
                {0.3, -0.8}, {0.6, -0.8}, {0.6, 0.8}});
      Fi(cr, a);
      Circle(cr, 0.55, -0.95, 0.12);
      Circle(cr, 0.75, -1.0, 0.09);
      Fi(cr, b, 0.03);
      break;
    case kPaw:
      Oval(cr, 0, 0.35, 0.45, 0.38);
      Fi(cr, a);
      for (int k = 0; k < 4; ++k) {
        // Toes sit on an arc of radius 0.65 about (0, 0.15), at 0.275 and 0.825 radians to either
        // side of straight up. Turning them by an + pi/2 points their longer axis outwards.
        const double an = -M_PI / 2 + (k - 1.5) * 0.55;
        Oval(cr, std::cos(an) * 0.65, 0.15 + std::sin(an) * 0.65, 0.16, 0.2, an + M_PI / 2);
        Fi(cr, a);
      }
      break;
    case kFist:
      RoundedRect(cr, -0.55, -0.45, 1.1, 0.95, 0.25);
      Fi(cr, a);
      // Four fingers of 0.275 add up to the fist's width of 1.1. They follow the palm, so their
      // outlines show on it.
      for (int k = 0; k < 4; ++k) {
        RoundedRect(cr, -0.55 + k * 0.275, -0.6, 0.275, 0.4, 0.12);
        Fi(cr, a);
      }
      RoundedRect(cr, -0.45, 0.45, 0.9, 0.45, 0.08);
      Fi(cr, b);
      break;
    case kTrophy:
      cairo_move_to(cr, -0.55, -0.8);
      cairo_line_to(cr, 0.55, -0.8);
      cairo_curve_to(cr, 0.55, 0.0, 0.25, 0.2, 0, 0.2);
      cairo_curve_to(cr, -0.25, 0.2, -0.55, 0.0, -0.55, -0.8);
      cairo_close_path(cr);
      Fi(cr, a);
      for (const double s : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        // The right handle takes the right half of a circle, the left one runs from pi/2 to 3 pi/2
        // for the left half, so both bulge outwards.
        cairo_arc(cr, s * 0.6, -0.5, 0.22, s > 0 ? -M_PI / 2 : M_PI / 2, s > 0 ? M_PI / 2 : 3 * M_PI / 2);
        St(cr, kInk, 0.09);
      }
      cairo_rectangle(cr, -0.1, 0.2, 0.2, 0.35);
      Fi(cr, a);
      RoundedRect(cr, -0.45, 0.55, 0.9, 0.3, 0.05);
      Fi(cr, b);
      break;
    case kCube:
      // The three faces meet at (0, -0.05). Light on top, plain on the left and dark on the right
      // makes the light seem to come from the upper left.
      Poly(cr, {{0, -0.85}, {0.75, -0.45}, {0, -0.05}, {-0.75, -0.45}});
      Fi(cr, Lighter(a, 0.3));
      Poly(cr, {{-0.75, -0.45}, {0, -0.05}, {0, 0.85}, {-0.75, 0.45}});
      Fi(cr, a);
      Poly(cr, {{0.75, -0.45}, {0, -0.05}, {0, 0.85}, {0.75, 0.45}});
      Fi(cr, Darker(a, 0.3));
      break;
    default:  // kStar
      // Reached by kStar and by values without a case. The small star has the same centre and
      // proportions, so it sits evenly inside the large one.
      StarPath(cr, 0, 0.05, 0.9, 5, 0.45);
      Fi(cr, a);
      StarPath(cr, 0, 0.05, 0.4, 5, 0.45);
      Fi(cr, b, 0.03);
      break;
  }
}

// One row of the lookup table: the text to search for in a name, a Shape value, and the two
// colours of the mark.
struct Word {
  const char* word;
  int shape;
  Rgb main, second;
};

// Short form of FromBytes that keeps the table's rows readable.
Rgb B(int r, int g, int b) { return FromBytes(r, g, b); }

const std::vector<Word>& Words() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. MarkFor takes the first row whose word occurs in the name, so a word that contains
  // another must come first: "Prism 2" stands before "Prism", which would otherwise catch it. The
  // order also settles names with two known words: "Doodle Fox" gets the fox, because that row
  // comes earlier.
  static const std::vector<Word> k{
      // teams
      {"Kraken", kTentacles, B(120, 70, 170), B(90, 220, 200)}, {"Northgale", kSnowflake, B(170, 220, 250), B(40, 90, 160)},
      {"Ironclad", kHelmet, B(150, 160, 170), B(230, 190, 70)}, {"Vortex", kSpiral, B(150, 90, 240), B(40, 20, 80)},
      {"Lynx", kLynx, B(210, 60, 50), B(250, 220, 190)},        {"Wolves", kWolf, B(70, 70, 80), B(200, 200, 210)},
      {"Tidebreakers", kWave, B(40, 140, 220), B(220, 240, 255)}, {"Syndicate", kFlame, B(240, 110, 30), B(255, 220, 90)},
      {"Polar", kBolt, B(120, 220, 255), B(255, 255, 255)},     {"Hollowpoint", kCrosshair, B(240, 120, 40), B(60, 60, 70)},
      {"Quartz", kCrystal, B(240, 150, 200), B(170, 90, 200)},  {"Nightjar", kBird, B(40, 60, 130), B(240, 210, 90)},
      {"Obsidian", kShard, B(60, 40, 90), B(180, 140, 240)},    {"Meridian", kGlobe, B(40, 150, 110), B(230, 200, 80)},
      {"Monkeys", kMonkey, B(190, 140, 60), B(245, 215, 160)},  {"Zephyr", kWing, B(130, 200, 240), B(255, 255, 255)},
      {"Saltline", kAnchor, B(30, 60, 120), B(240, 240, 240)},  {"Aurora", kAurora, B(60, 220, 150), B(140, 90, 230)},
      // doodles and critters
      {"Coffee", kCup, B(240, 240, 235), B(140, 90, 50)},       {"Plane", kPlane, B(245, 245, 250), B(120, 170, 230)},
      {"Cloud", kCloud, B(200, 205, 220), B(80, 90, 110)},      {"Duck", kDuck, B(250, 210, 50), B(250, 130, 30)},
      {"Sock", kSock, B(90, 180, 90), B(250, 250, 250)},        {"Heart", kHeart, B(235, 50, 80), B(255, 255, 255)},
      {"Snail", kSnail, B(220, 130, 170), B(170, 200, 120)},    {"Moon", kMoon, B(250, 230, 130), B(140, 160, 240)},
      {"Crowned", kCrown, B(250, 200, 50), B(230, 60, 80)},     {"Scribble", kScribble, B(250, 200, 60), B(0, 0, 0)},
      {"Badger", kBadger, B(80, 80, 90), B(240, 240, 240)},     {"Moth", kMoth, B(200, 180, 140), B(110, 80, 160)},
      {"Owl", kOwl, B(150, 110, 70), B(230, 210, 170)},         {"Raccoon", kRaccoon, B(140, 140, 150), B(230, 230, 235)},
      {"Otter", kOtter, B(130, 90, 60), B(220, 190, 150)},      {"Crab", kCrab, B(235, 80, 60), B(255, 255, 255)},
      {"Fox", kFox, B(235, 120, 40), B(250, 240, 230)},         {"Toad", kToad, B(110, 170, 70), B(250, 200, 60)},
      {"Howling", kHowl, B(110, 110, 130), B(250, 230, 140)},
      // collections, maps, operations and pools
      {"Foundry", kGear, B(200, 110, 50), B(60, 60, 70)},       {"Tidewater", kWave, B(40, 150, 180), B(210, 240, 250)},
      {"Ironbark", kTree, B(80, 150, 70), B(120, 80, 50)},      {"Emberfall", kFlame, B(220, 70, 40), B(250, 200, 80)},
      {"Quarry", kCube, B(170, 160, 140), B(90, 80, 70)},       {"Northwind", kSnowflake, B(200, 235, 255), B(60, 110, 170)},
      {"Lantern", kLantern, B(230, 150, 40), B(80, 60, 50)},    {"Prism 2", kPrism, B(250, 170, 90), B(255, 255, 255)},
      {"Prism", kPrism, B(180, 200, 230), B(255, 255, 255)},
      {"Halcyon", kBird, B(40, 170, 200), B(240, 140, 60)},     {"Knuckle", kFist, B(210, 170, 130), B(60, 60, 70)},
      {"Gauntlet", kShield, B(140, 40, 50), B(240, 200, 80)},   {"Sunspire", kSun, B(250, 180, 40), B(250, 120, 40)},
      {"Coldharbor", kAnchor, B(120, 180, 220), B(240, 250, 255)}, {"Ironveil", kHelmet, B(110, 120, 140), B(200, 60, 60)},
      {"Saltworks", kCube, B(230, 230, 225), B(150, 170, 190)}, {"Redcliff", kMountain, B(190, 70, 50), B(250, 220, 200)},
      {"Lowtown", kSkyline, B(90, 100, 140), B(250, 220, 120)}, {"Canalside", kBridge, B(150, 120, 100), B(80, 160, 210)},
      {"Cinderyard", kFactory, B(110, 90, 90), B(240, 130, 60)}, {"Stormgate", kBolt, B(250, 220, 80), B(60, 70, 130)},
      {"Ironvale", kMountain, B(120, 130, 150), B(230, 200, 90)}, {"Doodle", kScribble, B(90, 170, 240), B(255, 255, 255)},
      {"Critters", kPaw, B(200, 140, 80), B(255, 255, 255)},    {"Souvenirs", kTrophy, B(240, 190, 60), B(140, 90, 30)},
      {"Gloves", kFist, B(200, 170, 110), B(70, 60, 50)},       {"Chroma", kPrism, B(200, 120, 230), B(255, 255, 255)},
      {"Classic", kStar, B(240, 190, 60), B(255, 240, 180)},
  };
  return k;
}

// Words are capitalised, so a case-sensitive find meets them only where a word or a part of a
// joined name ("CrescentChroma") begins.
bool HasWord(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

// Finds a mark for whatever name it is given. A name without a known word, the empty one included,
// falls back to the star with colours taken from Hash, so equal hashes look alike.
Mark MarkFor(const std::string& name) {
  for (const auto& w : Words())
    if (HasWord(name, w.word)) return {w.shape, w.main, w.second};
  const uint32_t h = Hash(name);
  // The second hue lies opposite the first on the colour wheel. It is not wrapped: a first hue of
  // 200 passes 380 to Hsv, and the largest possible value is 539.
  return {kStar, Hsv(h % 360, 0.6, 0.85), Hsv(h % 360 + 180, 0.4, 1)};
}

// Maps the square from -1 to 1 onto `size` units centred on (cx, cy): with size 200 at (100, 100),
// the point (0.5, -0.5) lands on (150, 50). A size of zero would break the context's matrix.
void DrawMark(cairo_t* cr, const Mark& m, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size / 2, size / 2);
  // The path is outside what save and restore cover, so leftovers from the caller would become
  // part of the first shape. This also means that the caller's unpainted path is lost.
  cairo_new_path(cr);
  DrawShape(cr, m);
  cairo_new_path(cr);
  cairo_restore(cr);
}

namespace {

// Draws into the square from (0, 0) to (size, size), so callers move the origin to the top left
// corner first. The background is a strongly darkened main colour, against which the mark in its
// full colours stands out.
void ShieldWith(cairo_t* cr, const Mark& m, double size) {
  const double s = size;
  cairo_move_to(cr, s * 0.5, s * 0.04);
  cairo_curve_to(cr, s * 0.7, s * 0.12, s * 0.85, s * 0.1, s * 0.93, s * 0.1);
  cairo_curve_to(cr, s * 0.95, s * 0.55, s * 0.8, s * 0.8, s * 0.5, s * 0.97);
  cairo_curve_to(cr, s * 0.2, s * 0.8, s * 0.05, s * 0.55, s * 0.07, s * 0.1);
  cairo_curve_to(cr, s * 0.15, s * 0.1, s * 0.3, s * 0.12, s * 0.5, s * 0.04);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, s);
  const Rgb hi = Mix(Darker(m.main, 0.55), {0.2, 0.2, 0.25}, 0.3), lo = Darker(m.main, 0.85);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, m.second);
  cairo_set_line_width(cr, s * 0.035);
  cairo_stroke(cr);
  // The mark sits slightly above the middle, at 0.47, because the shield narrows towards its tip.
  DrawMark(cr, m, s * 0.5, s * 0.47, s * 0.62);
}

}  // namespace

// Draws at the current origin and leaves the area outside the shield as it was.
void TeamLogo(cairo_t* cr, const std::string& team, double size) { ShieldWith(cr, MarkFor(team), size); }

// Draws into a square from the current origin, like ShieldWith, but on a polygon whose number of
// sides comes from the name's hash, so that badges with similar colours can still differ in
// outline.
void CollectionBadge(cairo_t* cr, const std::string& name, double size) {
  const Mark m = MarkFor(name);
  const uint32_t h = Hash(name);
  const double c = size / 2;
  // Gives 6, 7 or 8 sides. After the shift 23 bits are left, so the cast to int cannot turn
  // negative and the remainder stays within 0 to 2; a shifted hash of 10 gives 7 sides.
  const int sides = 6 + static_cast<int>(h >> 9) % 3;
  // Corners lie at 0.94 of the half size to leave room for the outline. With size 280 the radius
  // is 131.6 and half the line is 5, which stays within 140.
  for (int k = 0; k < sides; ++k) {
    const double a = -M_PI / 2 + k * 2 * M_PI / sides;
    const double x = c + c * 0.94 * std::cos(a), y = c + c * 0.94 * std::sin(a);
    k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  // The inner centre is higher than the outer one, so the lighter spot sits above the middle.
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c * 0.7, 0, c, c, c);
  const Rgb inner = Mix(m.main, {0.15, 0.15, 0.2}, 0.55), outer = Darker(m.main, 0.8);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, Lighter(m.main, 0.3));
  cairo_set_line_width(cr, size / 28);
  cairo_stroke(cr);
  DrawMark(cr, m, c, c, size * 0.58);
}

// Composes the sticker in stages, because later ones need the silhouette of earlier ones: the
// print goes into a first group, border and print into a second, and the finished cut-out is used
// for its own shadow before it is painted. Nothing reaches the caller's surface until both groups
// are popped.
void Sticker(cairo_t* cr, const std::string& name, const std::string& variant, double w, double h) {
  const auto bar = name.find(" | ");
  // "Lynx | Redcliff" splits into "Lynx" and "Redcliff"; the 3 is the separator's length. Without
  // a separator substr(0, npos) keeps the whole name and the tournament is empty. The split is at
  // the first separator, so a second one stays in the tournament.
  const std::string subject = name.substr(0, bar), tournament = bar == std::string::npos ? "" : name.substr(bar + 3);
  Mark m = MarkFor(subject);
  // The match is exact and case-sensitive; other variants give a plain sticker.
  const bool gold = variant == "Gold", foil = variant == "Foil", holo = variant == "Holo";
  // Recolours the subject's mark and with it the shield. The tournament's badge looks up its own
  // mark and keeps its colours under the sheen.
  if (gold) m.main = FromBytes(240, 190, 60), m.second = FromBytes(255, 240, 170);
  // Uses 78 percent of the shorter side, so the border and shadow added later have room: for h =
  // 200 and a wider w, s is 156 and the border 7.
  const double s = std::min(w, h) * 0.78, cx = w / 2, cy = h / 2;
  // The printed face: a team's shield with the tournament's badge, or a doodle on its own.
  cairo_push_group(cr);
  if (tournament.empty()) {
    DrawMark(cr, m, cx, cy, s);
  } else {
    cairo_save(cr);
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    ShieldWith(cr, m, s);
    // The offset is relative to the shield's corner set above. The badge covers 0.62 to 0.98
    // across and 0.60 to 0.96 down, over the lower right of the shield.
    cairo_translate(cr, s * 0.62, s * 0.6);
    CollectionBadge(cr, tournament, s * 0.36);
    cairo_restore(cr);
  }
  // The variant, laid over the print only.
  if (holo || foil || gold) {
    // ATOP colours what is already painted and leaves transparent pixels transparent. That works
    // because the group starts out empty; the paint calls below would otherwise fill the whole
    // picture.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2);
    if (holo) {
      // fine rainbow bands, so the print still shows through
      for (int k = 0; k <= 18; ++k) {
        // Nineteen stops of 40 degrees go twice round the colour wheel, up to 720. Alternating
        // opacity of 0.12 and 0.42 makes the bands.
        const Rgb c = Hsv(k * 40, 0.75, 1);
        cairo_pattern_add_color_stop_rgba(sheen, k / 18.0, c.r, c.g, c.b, k % 2 ? 0.42 : 0.12);
      }
    } else if (foil) {
      // The stops share one pale colour and differ in opacity, which gives five bright streaks at
      // the odd k.
      for (int k = 0; k <= 10; ++k) cairo_pattern_add_color_stop_rgba(sheen, k / 10.0, 0.95, 0.97, 1, k % 2 ? 0.45 : 0.05);
    } else {
      // Three soft streaks at k = 1, 3 and 5 over a base tint of 0.15.
      for (int k = 0; k <= 6; ++k) {
        const double t = k % 2 ? 0.5 : 0.15;
        cairo_pattern_add_color_stop_rgba(sheen, k / 6.0, 1, 0.85, 0.35, t);
      }
    }
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);
    // a glint across
    cairo_pattern_t* glint = cairo_pattern_create_linear(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2);
    // The streak peaks at 38 percent of the diagonal. Its end stops are transparent, and a
    // gradient continues its end colours, so the rest of the print is untouched.
    cairo_pattern_add_color_stop_rgba(glint, 0.3, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(glint, 0.38, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(glint, 0.46, 1, 1, 1, 0);
    cairo_set_source(cr, glint);
    cairo_paint(cr);
    cairo_pattern_destroy(glint);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  // Popping hands over a pattern that this function owns, used below as both mask and picture, and
  // released at the end.
  cairo_pattern_t* print = cairo_pop_group(cr);
  // Die-cut: a border that follows the print's outline, then its shadow.
  cairo_push_group(cr);
  const Rgb border = gold ? FromBytes(255, 232, 160) : Rgb{0.98, 0.98, 0.98};
  const double b = s * 0.045;
  // Stamps the print's silhouette in the border colour at 16 places on a circle of radius b, which
  // widens the outline evenly. With b = 7 the stamps are about 2.7 apart, close enough for a
  // smooth edge. The mask uses the print's opacity and ignores its colours.
  for (int k = 0; k < 16; ++k) {
    cairo_save(cr);
    cairo_translate(cr, std::cos(k * M_PI / 8) * b, std::sin(k * M_PI / 8) * b);
    SetColor(cr, border);
    cairo_mask(cr, print);
    cairo_restore(cr);
  }
  // The print goes over the stamps at its true place, so the border shows just around it.
  cairo_set_source(cr, print);
  cairo_paint(cr);
  cairo_pattern_t* cut = cairo_pop_group(cr);
  cairo_save(cr);
  // The shadow is cast by border and print together, moved slightly right and further down. It has
  // to be painted before the cut-out, which then covers all but its edge.
  cairo_translate(cr, s * 0.015, s * 0.03);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_mask(cr, cut);
  cairo_restore(cr);
  cairo_set_source(cr, cut);
  cairo_paint(cr);
  cairo_pattern_destroy(cut);
  cairo_pattern_destroy(print);
}

}  // namespace artgen
