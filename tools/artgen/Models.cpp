/*
 * Builds side views of guns and knives as layered cairo paths and paints them with a finish.
 * GunModel and KnifeModel turn a name into a Model: a list of parts, each a path function tagged
 * with a material layer, plus a details function for seams and vents. Coordinates are model units
 * with y growing downward, and list order is paint order, so later parts hide the joints of
 * earlier ones. DrawModel measures the parts, scales them into the caller's rectangle, lays a
 * shadow, calls DrawPart for each part and draws the details last. Holes depend on the even-odd
 * fill rule that DrawModel and FillModel set.
 */
#include "Models.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <tuple>

namespace artgen {
namespace {

using PathFn = std::function<void(cairo_t*)>;

// Takes two opposite corners, as the shapes below are written, and converts them to the origin,
// width and height RoundedRect wants; x1 and y1 must be the larger pair.
void RR(cairo_t* cr, double x0, double y0, double x1, double y1, double r) { RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, r); }

// A rounded hole: the same box wound the other way, so a winding fill leaves it open.
void Hole(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  // The radius is held to half the shorter side, or the corner arcs would cross. A slot 3.6 high
  // asked for a radius of 1.8 gets exactly round ends.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  // Starts apart from the current point; otherwise the first arc would be joined by a straight
  // line to whatever was drawn before it.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, x0 + r, y0 + r, r, 3 * M_PI / 2, M_PI);
  cairo_arc_negative(cr, x0 + r, y1 - r, r, M_PI, M_PI / 2);
  cairo_arc_negative(cr, x1 - r, y1 - r, r, M_PI / 2, 0);
  cairo_arc_negative(cr, x1 - r, y0 + r, r, 0, -M_PI / 2);
  cairo_close_path(cr);
}

// Adds a unit circle under a stretched matrix. Points are transformed as they are added, so the
// path survives the restore while the scale is dropped, and a later stroke keeps an even width.
// Both radii must be non-zero, since a zero scale puts the cairo context into an error state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, bool hole = false) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  if (hole) {
    cairo_arc_negative(cr, 0, 0, 1, 0, -2 * M_PI);
  } else {
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  }
  cairo_restore(cr);
}

// Strokes and consumes the path gathered so far, so many Line or Ellipse calls can share one Ink.
// The width is in model units and grows with the drawing scale.
void Ink(cairo_t* cr, double alpha, double width) {
  cairo_set_source_rgba(cr, 0.03, 0.03, 0.04, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Begins a new subpath each time, so lines can be batched without being joined to one another.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Moves a model's parts, for the second of a pair.
PathFn Shifted(PathFn p, double dx, double dy, double turn = 0) {
  // The path function is captured by value because the result is stored in a Model and called long
  // after this returns. Translating before rotating turns the shape about the model origin and
  // then moves it. The restore undoes the matrix but leaves the added points in place.
  return [p, dx, dy, turn](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_rotate(cr, turn);
    p(cr);
    cairo_restore(cr);
  };
}

// ---- long guns ---------------------------------------------------------------------------------

struct Gun {
  // Measurements and choices from which Build assembles a long gun. The defaults describe a plain
  // rifle; LongGunOf overrides them by type and then by name. The muzzle points right, toward
  // larger x.
  enum Stock { kNoStock, kFixed, kSkeleton, kWire, kThumbhole, kTube } stock = kFixed;
  // Left end of the stock, and of the receiver itself on a bullpup.
  double butt = 2;
  double rx0 = 24, rx1 = 60, rTop = 13, rBot = 24;  // receiver
  // barrelEnd is where the bare barrel stops; muzzle devices reach past it, a brake by 5 units and
  // a suppressor by 14, so guns with one need a shorter barrel.
  double barrelEnd = 94, barrelTh = 2.6;
  enum Fore { kNoFore, kRound, kSlotted, kRailed, kShroud, kWood } fore = kRound;
  // These also place the pump, foregrip, bipod and gas tube, so they matter even when fore is
  // kNoFore.
  double fx0 = 58, fx1 = 80;
  enum Mag { kNoMag, kStraight, kCurved, kBox, kDrum, kInGrip } mag = kStraight;
  // magLen means something different for each magazine: the depth of a straight or curved one, the
  // width of a box (three quarters of it deep), the diameter of a drum, and for kInGrip 0.35 of it
  // is the length of the piece at the foot of the grip.
  double magX = 44, magLen = 15;
  double gripX = 30;
  enum Sight { kIron, kDot, kScope, kBigScope, kHandle, kRail } sight = kIron;
  enum Muzzle { kPlain, kBrake, kSuppressor, kFlash } muzzle = kPlain;
  bool pump = false, bipod = false, gasTube = false, bolt = false, foregrip = false, tube = false;
  bool bullpup = false, belt = false, dropComb = false;
  // Height of the barrel's centre line, tied to the receiver top so barrel, fore-end and muzzle
  // move together: rTop 13 gives 17.5.
  double Bore() const { return rTop + 4.5; }
};

// Appends parts from back to front: stock, magazine, grip, barrel and fore-end first, then the
// receiver over their inner ends, then sights and muzzle. Moving the receiver earlier would expose
// those ends. The path functions copy g and the derived numbers, because the Model outlives this
// call.
Model Build(const Gun& g) {
  Model m;
  const double by = g.Bore(), th = g.barrelTh;
  auto add = [&](Layer l, PathFn p) { m.parts.push_back({l, std::move(p)}); };

  // Stock.
  const double sx1 = g.rx0 + 1.5;
  // Shared outline for the three solid stocks. It ends 1.5 units inside the receiver so no gap
  // shows at the joint. A drop comb lowers the heel and the top curve: with rBot 24 the heel sits
  // at 36 instead of 33.
  auto stockBody = [g, sx1](cairo_t* cr) {
    const double heel = g.rBot + (g.dropComb ? 12 : 9);
    cairo_move_to(cr, sx1, g.rTop + 1);
    cairo_curve_to(cr, sx1 - 8, g.rTop + 1.2, g.butt + 8, g.rTop + (g.dropComb ? 3.2 : 1.6), g.butt + 1.5, g.rTop + 2);
    cairo_curve_to(cr, g.butt, g.rTop + 2.2, g.butt - 0.5, heel - 2, g.butt + 0.8, heel);
    // the underside climbs to a slim wrist behind the grip
    cairo_curve_to(cr, g.butt + 12, heel - 0.8, sx1 - 12, g.rBot - 2.5, sx1, g.rBot - 3);
    cairo_close_path(cr);
  };
  switch (g.stock) {
    case Gun::kFixed:
      add(Layer::Paint, stockBody);
      add(Layer::Polymer, [g](cairo_t* cr) { RR(cr, g.butt - 0.6, g.rTop + 2, g.butt + 2.2, g.rBot + 9, 1); });
      break;
    case Gun::kSkeleton:
      add(Layer::Paint, [g, sx1, stockBody](cairo_t* cr) {
        stockBody(cr);
        // Cut from the body by the fill rule. With butt 2, rx0 24, rTop 13 and rBot 24 the opening
        // runs from x 6 to 20.5 and y 17.5 to 25.5.
        Hole(cr, g.butt + 4, g.rTop + 4.5, sx1 - 5, g.rBot + 1.5, 2.5);
      });
      break;
    case Gun::kThumbhole:
      add(Layer::Paint, [g, sx1, stockBody](cairo_t* cr) {
        stockBody(cr);
        Ellipse(cr, sx1 - 7, g.rBot - 1, 3.2, 2.2, true);
      });
      add(Layer::Polymer, [g](cairo_t* cr) { RR(cr, g.butt - 0.6, g.rTop + 2, g.butt + 2.2, g.rBot + 12, 1); });
      break;
    case Gun::kWire:
      add(Layer::Metal, [g, sx1](cairo_t* cr) {
        RR(cr, g.butt + 1, g.rTop + 2, sx1, g.rBot + 4, 1.5);
        Hole(cr, g.butt + 2.6, g.rTop + 3.6, sx1 + 1, g.rBot + 2.4, 1);
      });
      add(Layer::Polymer, [g](cairo_t* cr) { RR(cr, g.butt, g.rTop + 1.5, g.butt + 2.6, g.rBot + 4.5, 1); });
      break;
    case Gun::kTube:
      // The tube goes in before the painted body that wraps its rear. With butt 2 and rx0 24 it
      // spans x 10 to 26.5, the body hides it up to about 19 and the receiver from 24, leaving a
      // short bare stretch.
      add(Layer::Metal, [g, sx1](cairo_t* cr) { RR(cr, g.butt + 8, g.rTop + 2.5, sx1 + 1, g.rTop + 6.5, 1); });
      add(Layer::Paint, [g](cairo_t* cr) {
        cairo_move_to(cr, g.butt + 17, g.rTop + 1.5);
        cairo_line_to(cr, g.butt + 1.5, g.rTop + 1);
        cairo_curve_to(cr, g.butt, g.rTop + 4, g.butt, g.rBot + 4, g.butt + 1, g.rBot + 7);
        cairo_line_to(cr, g.butt + 5, g.rBot + 7);
        cairo_curve_to(cr, g.butt + 9, g.rBot + 1, g.butt + 13, g.rTop + 8, g.butt + 17, g.rTop + 7.5);
        cairo_close_path(cr);
      });
      break;
    case Gun::kNoStock:
      break;
  }

  // Magazine, behind the grip on a bullpup.
  const double mx = g.magX, mb = g.rBot - 0.5, ml = g.magLen;
  switch (g.mag) {
    case Gun::kStraight:
      add(Layer::Paint, [=](cairo_t* cr) {
        cairo_move_to(cr, mx, mb);
        cairo_line_to(cr, mx + 6, mb);
        cairo_line_to(cr, mx + 7.5, mb + ml);
        cairo_line_to(cr, mx + 1.5, mb + ml);
        cairo_close_path(cr);
      });
      // A base plate straddling the lower end, from 1.5 above it to 0.8 below, shifted forward to
      // follow the magazine's lean.
      add(Layer::Polymer, [=](cairo_t* cr) { RR(cr, mx + 0.8, mb + ml - 1.5, mx + 8.4, mb + ml + 0.8, 0.8); });
      break;
    case Gun::kCurved:
      // Both edges bend toward the muzzle as they go down. With magX 45, magLen 16 and rBot 24 the
      // front lower corner lands at (58, 39.5) and the rear one at (52.2, 41.5).
      add(Layer::Paint, [=](cairo_t* cr) {
        cairo_move_to(cr, mx, mb);
        cairo_line_to(cr, mx + 6.5, mb);
        cairo_curve_to(cr, mx + 7, mb + ml * 0.45, mx + 9.5, mb + ml * 0.8, mx + 13, mb + ml);
        cairo_line_to(cr, mx + 7.2, mb + ml + 2);
        cairo_curve_to(cr, mx + 3.6, mb + ml * 0.85, mx + 0.8, mb + ml * 0.5, mx, mb);
        cairo_close_path(cr);
      });
      break;
    case Gun::kBox:
      // Here magLen is the width: 15 gives a box 15 wide reaching 11.25 below mb.
      add(Layer::Metal, [=](cairo_t* cr) { RR(cr, mx, mb - 1, mx + ml, mb + ml * 0.75, 1.5); });
      break;
    case Gun::kDrum:
      add(Layer::Metal, [=](cairo_t* cr) {
        RR(cr, mx + 2, mb - 1, mx + 8, mb + 4, 1);
        // The radius is half of magLen and the centre lies 0.55 of it down, so the drum hangs just
        // under the receiver whatever its size.
        Ellipse(cr, mx + 5, mb + ml * 0.55, ml * 0.5, ml * 0.5);
      });
      break;
    case Gun::kInGrip:
    case Gun::kNoMag:
      break;
  }

  // Grip, trigger guard and trigger.
  const double gx = g.gripX, gb = g.rBot - 0.5;
  // The grip's top is tucked under the receiver like the magazine's. From there it leans back, its
  // foot ending about four units behind gripX.
  add(Layer::Polymer, [=](cairo_t* cr) {
    cairo_move_to(cr, gx + 6.5, gb);
    cairo_curve_to(cr, gx + 5.5, gb + 5, gx + 4.8, gb + 10, gx + 3.2, gb + 14.5);
    cairo_curve_to(cr, gx + 1.5, gb + 16, gx - 3, gb + 16, gx - 4.2, gb + 14.8);
    cairo_curve_to(cr, gx - 3, gb + 10, gx - 0.5, gb + 5, gx - 1, gb);
    cairo_close_path(cr);
    // The exposed end of a magazine housed in the grip: magLen 20 makes this piece 7 units long.
    if (g.mag == Gun::kInGrip) RR(cr, gx - 4.8, gb + 14, gx + 3.8, gb + 14 + ml * 0.35, 1);
  });
  // Two closed shapes in one metal part: the guard, a thin band between an outer and an inner
  // curve, and the trigger standing inside it. Both are placed from gripX, so they follow the
  // grip.
  add(Layer::Metal, [=](cairo_t* cr) {
    cairo_move_to(cr, gx + 5.5, gb);
    cairo_curve_to(cr, gx + 6, gb + 7.5, gx + 14, gb + 7.5, gx + 16, gb);
    cairo_line_to(cr, gx + 14.4, gb);
    cairo_curve_to(cr, gx + 13, gb + 5.6, gx + 7.8, gb + 5.6, gx + 7.3, gb);
    cairo_close_path(cr);
    cairo_move_to(cr, gx + 10, gb);
    cairo_curve_to(cr, gx + 11.6, gb + 1.5, gx + 11.4, gb + 3.4, gx + 10.2, gb + 4.3);
    cairo_curve_to(cr, gx + 10.4, gb + 3, gx + 10, gb + 1.6, gx + 9, gb + 0.6);
    cairo_close_path(cr);
  });

  // Barrel, gas tube and the shotgun's magazine tube.
  add(Layer::Metal, [=](cairo_t* cr) { RR(cr, g.rx1 - 3, by - th / 2, g.barrelEnd, by + th / 2, th * 0.3); });
  // A bar 2 units thick, 0.4 above the barrel, ending 5 past the fore-end; the fore-end is added
  // later and covers its middle.
  if (g.gasTube) add(Layer::Metal, [=](cairo_t* cr) { RR(cr, g.rx1 - 2, by - th / 2 - 2.4, g.fx1 + 5, by - th / 2 - 0.4, 0.8); });
  // Hangs 0.2 under the barrel and stops 5 short of its end: a barrel to 98 gives a tube to 93.
  if (g.tube) add(Layer::Metal, [=](cairo_t* cr) { RR(cr, g.rx1 - 3, by + th / 2 + 0.2, g.barrelEnd - 5, by + th / 2 + 3.6, 1.2); });

  // Fore-end.
  const double f0 = g.fx0, f1 = g.fx1;
  // Slotted shares the round outline, and its slots are inked later by the details. With kNoFore
  // the barrel stays bare.
  switch (g.fore) {
    case Gun::kRound:
    case Gun::kSlotted:
      add(Layer::Paint, [=](cairo_t* cr) {
        cairo_move_to(cr, f0, by - 3.8);
        cairo_line_to(cr, f1 - 2, by - 3.4);
        cairo_curve_to(cr, f1, by - 3.2, f1 + 0.6, by + 3.8, f1 - 1.5, by + 4.2);
        cairo_line_to(cr, f0, by + 5.8);
        cairo_close_path(cr);
      });
      break;
    case Gun::kWood:
      add(Layer::Paint, [=](cairo_t* cr) {
        cairo_move_to(cr, f0, by - 1.5);
        cairo_line_to(cr, f1 - 3, by - 1.2);
        cairo_curve_to(cr, f1, by - 1, f1 + 1, by + 4.5, f1 - 2.5, by + 5);
        cairo_curve_to(cr, (f0 + f1) / 2, by + 6.2, f0 + 3, by + 6.5, f0, by + 7);
        cairo_close_path(cr);
      });
      break;
    case Gun::kRailed:
      add(Layer::Paint, [=](cairo_t* cr) { RR(cr, f0, by - 4.4, f1, by + 4.8, 0.8); });
      break;
    case Gun::kShroud:
      add(Layer::Metal, [=](cairo_t* cr) { RR(cr, f0, by - 4, f1, by + 4, 2.5); });
      break;
    case Gun::kNoFore:
      break;
  }
  // Placed from the fore-end range even though the shotgun preset has no fore-end: fx0 58 puts the
  // pump from 60 to 75, over the magazine tube.
  if (g.pump) add(Layer::Polymer, [=](cairo_t* cr) { RR(cr, f0 + 2, by + 0.5, f0 + 17, by + 7.5, 2.2); });
  if (g.foregrip) add(Layer::Polymer, [=](cairo_t* cr) { RR(cr, f0 + 4, by + 4, f0 + 8.5, by + 14, 1.6); });

  // Receiver.
  add(Layer::Paint, [=](cairo_t* cr) {
    // On a bullpup the receiver starts near the butt and serves as the stock too, while rx0 goes
    // on placing the sights. With butt 4, rx0 30 and rx1 64 it runs from 5.5 to 64.
    const double x0 = g.bullpup ? g.butt + 1.5 : g.rx0, x1 = g.rx1;
    cairo_move_to(cr, x0 + 2, g.rTop);
    cairo_line_to(cr, x1 - 4, g.rTop);
    cairo_curve_to(cr, x1 - 1, g.rTop, x1, g.rTop + 2, x1, g.rTop + 4);
    cairo_line_to(cr, x1, g.rBot - 3.5);
    cairo_curve_to(cr, x1, g.rBot - 1, x1 - 2, g.rBot - 0.5, x1 - 5, g.rBot);
    // The bullpup's lower edge drops to rBot + 6 at the rear to form a butt; the ordinary receiver
    // gets a small rounded corner there.
    if (g.bullpup) {
      cairo_line_to(cr, x0 + 6, g.rBot + 1);
      cairo_curve_to(cr, x0 + 2, g.rBot + 3, x0, g.rBot + 4, x0 - 0.6, g.rBot + 6);
      cairo_line_to(cr, x0 - 0.6, g.rTop + 2);
    } else {
      cairo_line_to(cr, x0 + 1.5, g.rBot);
      cairo_curve_to(cr, x0, g.rBot, x0, g.rBot - 1.5, x0, g.rBot - 3);
      cairo_line_to(cr, x0, g.rTop + 2);
    }
    cairo_curve_to(cr, x0, g.rTop + 0.6, x0 + 0.8, g.rTop, x0 + 2, g.rTop);
    cairo_close_path(cr);
  });
  if (g.bullpup) add(Layer::Polymer, [=](cairo_t* cr) { RR(cr, g.butt - 0.8, g.rTop + 1.5, g.butt + 2, g.rBot + 6.5, 1); });
  if (g.belt) {
    add(Layer::Metal, [=](cairo_t* cr) { RR(cr, g.rx0 + 6, g.rTop - 2.5, g.rx1 - 8, g.rTop + 0.5, 1); });
  }

  // Sights.
  const double top = g.rTop, front = g.fore == Gun::kNoFore ? g.barrelEnd - 4 : std::min(g.fx1 + 3, g.barrelEnd - 3);
  // The foot reaches 0.2 into the barrel so no light shows between them. The sight cases other
  // than the scopes call this inside their own metal part.
  auto frontPost = [=](cairo_t* cr) {
    cairo_move_to(cr, front - 1.8, by - th / 2 + 0.2);
    cairo_line_to(cr, front - 0.6, by - th / 2 - 3.6);
    cairo_line_to(cr, front + 0.6, by - th / 2 - 3.6);
    cairo_line_to(cr, front + 1.8, by - th / 2 + 0.2);
    cairo_close_path(cr);
  };
  switch (g.sight) {
    case Gun::kIron:
      add(Layer::Metal, [=](cairo_t* cr) {
        frontPost(cr);
        RR(cr, g.rx0 + 4, top - 2.2, g.rx0 + 9, top + 0.4, 0.6);
      });
      break;
    case Gun::kRail:
      add(Layer::Metal, [=](cairo_t* cr) {
        RR(cr, g.rx0 + 2, top - 2, g.rx1 - 2, top + 0.3, 0.4);
        frontPost(cr);
        RR(cr, g.rx0 + 3, top - 4.5, g.rx0 + 6, top - 1, 0.5);
      });
      break;
    case Gun::kDot:
      add(Layer::Metal, [=](cairo_t* cr) {
        RR(cr, g.rx0 + 2, top - 2, g.rx1 - 2, top + 0.3, 0.4);
        const double c = (g.rx0 + g.rx1) / 2 - 4;
        cairo_move_to(cr, c - 4, top - 1.5);
        cairo_line_to(cr, c - 3, top - 7);
        cairo_curve_to(cr, c - 2.5, top - 8.2, c + 3.5, top - 8.2, c + 4, top - 7);
        cairo_line_to(cr, c + 5, top - 1.5);
        cairo_close_path(cr);
        frontPost(cr);
      });
      // The lens is a part of its own because a part carries one material. Its centre c repeats
      // the formula of the frame above, and the two must change together.
      add(Layer::Glass, [=](cairo_t* cr) {
        const double c = (g.rx0 + g.rx1) / 2 - 4;
        RR(cr, c - 2.2, top - 6.4, c + 3.2, top - 2.6, 0.8);
      });
      break;
    case Gun::kScope:
    case Gun::kBigScope: {
      const bool big = g.sight == Gun::kBigScope;
      // The large scope overhangs the receiver at the front while the small one stays within it.
      // For rx0 24, rx1 56 and rTop 13 the large one runs from 26 to 62 with its axis at 7.8.
      const double s0 = g.rx0 + (big ? 2 : 6), s1 = g.rx1 + (big ? 6 : -1), r = big ? 2.3 : 1.8, cy = top - (big ? 5.2 : 4.4);
      add(Layer::Metal, [=](cairo_t* cr) {
        RR(cr, s0 + 8, cy, s0 + 11, top + 0.5, 0.4);  // mounts
        RR(cr, s1 - 12, cy, s1 - 9, top + 0.5, 0.4);
        RR(cr, s0 + 4, cy - r, s1 - 6, cy + r, r);  // tube
        cairo_move_to(cr, s0 + 4.5, cy - r);  // eyepiece bell
        cairo_curve_to(cr, s0 + 2, cy - r, s0 + 1, cy - r - 1, s0, cy - r - 1.2);
        cairo_line_to(cr, s0, cy + r + 1.2);
        cairo_curve_to(cr, s0 + 1, cy + r + 1, s0 + 2, cy + r, s0 + 4.5, cy + r);
        cairo_close_path(cr);
        cairo_move_to(cr, s1 - 6.5, cy - r);  // objective bell
        cairo_curve_to(cr, s1 - 3, cy - r, s1 - 2.5, cy - r - 1.8, s1, cy - r - 1.8);
        cairo_line_to(cr, s1, cy + r + 1.8);
        cairo_curve_to(cr, s1 - 2.5, cy + r + 1.8, s1 - 3, cy + r, s1 - 6.5, cy + r);
        cairo_close_path(cr);
        const double t = (s0 + s1) / 2 - 2;  // turret
        RR(cr, t - 1.6, cy - r - 2.4, t + 1.6, cy - r + 0.4, 0.5);
      });
      // Added after the scope body so the glass covers its front edge and stands 0.4 proud of it.
      add(Layer::Glass, [=](cairo_t* cr) { RR(cr, s1 - 1, cy - r - 1.4, s1 + 0.4, cy + r + 1.4, 0.6); });
      break;
    }
    case Gun::kHandle:
      // One outline traced up, along, down and back along the underside, which leaves the space
      // between handle and receiver open without a hole.
      add(Layer::Metal, [=](cairo_t* cr) {
        const double a = g.rx0 + 3, b = g.rx1 - 10;
        cairo_move_to(cr, a, top + 0.3);
        cairo_line_to(cr, a + 1, top - 5.5);
        cairo_line_to(cr, b, top - 5.5);
        cairo_line_to(cr, b + 1.5, top + 0.3);
        cairo_line_to(cr, b - 1.5, top + 0.3);
        cairo_line_to(cr, b - 2, top - 3.2);
        cairo_line_to(cr, a + 3.5, top - 3.2);
        cairo_line_to(cr, a + 3, top + 0.3);
        cairo_close_path(cr);
        RR(cr, a + 0.5, top - 7.5, a + 3.5, top - 5, 0.5);
        frontPost(cr);
      });
      break;
  }

  // Muzzle devices, bipod and bolt.
  const double e = g.barrelEnd;
  switch (g.muzzle) {
    case Gun::kBrake:
      add(Layer::Metal, [=](cairo_t* cr) { RR(cr, e - 1, by - th / 2 - 1.3, e + 5, by + th / 2 + 1.3, 0.8); });
      break;
    case Gun::kSuppressor:
      // 16 units long, 2 of them over the barrel: barrelEnd 80 puts the tip at 94.
      add(Layer::Metal, [=](cairo_t* cr) { RR(cr, e - 2, by - th / 2 - 1.8, e + 14, by + th / 2 + 1.8, 2); });
      break;
    case Gun::kFlash:
      add(Layer::Metal, [=](cairo_t* cr) { RR(cr, e - 1, by - th / 2 - 0.6, e + 4, by + th / 2 + 0.6, 0.4); });
      break;
    case Gun::kPlain:
      break;
  }
  if (g.bipod) {
    add(Layer::Metal, [=](cairo_t* cr) {
      const double bx = f1 + 2, y0 = by + th / 2;
      RR(cr, bx - 2, y0 - 0.5, bx + 2, y0 + 2, 0.5);
      cairo_move_to(cr, bx - 0.8, y0 + 1);
      // The feet end at fixed heights of 45 to 46, whatever the bore, so the legs stretch or
      // shorten with the gun. A magazine meant to clear the ground must stay above that.
      cairo_line_to(cr, bx - 7.5, 45);
      cairo_line_to(cr, bx - 6, 45.5);
      cairo_line_to(cr, bx + 0.6, y0 + 1.5);
      cairo_close_path(cr);
      cairo_move_to(cr, bx + 0.8, y0 + 1);
      cairo_line_to(cr, bx + 6.5, 45.5);
      cairo_line_to(cr, bx + 5, 46);
      cairo_line_to(cr, bx - 0.6, y0 + 1.5);
      cairo_close_path(cr);
    });
  }
  if (g.bolt) {
    add(Layer::Metal, [=](cairo_t* cr) {
      // The handle slants down and back from inside the receiver to a knob below it. It is added
      // after the receiver so that it lies on top.
      const double bx = g.rx0 + 9;
      cairo_move_to(cr, bx, g.rTop + 5);
      cairo_line_to(cr, bx + 1.4, g.rTop + 5);
      cairo_line_to(cr, bx - 2.4, g.rBot + 1.5);
      cairo_line_to(cr, bx - 3.6, g.rBot + 1);
      cairo_close_path(cr);
      Ellipse(cr, bx - 3.3, g.rBot + 2.2, 1.9, 1.9);
    });
  }

  // Seams, vents and grip texture.
  m.details = [g, by, th](cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // ejection port and the seam between upper and lower
    const double x0 = g.bullpup ? g.butt + 6 : g.rx0;
    RR(cr, g.rx1 - 15, g.rTop + 2.2, g.rx1 - 6, g.rTop + 5, 0.8);
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.7);
    cairo_fill(cr);
    Line(cr, x0 + 2, g.rTop + 6.6, g.rx1 - 1, g.rTop + 6.6);
    Ink(cr, 0.35, 0.35);
    if (g.fore == Gun::kSlotted || g.fore == Gun::kShroud) {
      const bool shroud = g.fore == Gun::kShroud;
      // The end margin keeps the last opening inside the fore-end. For a slotted one from 58 to 80
      // the slots start at 60.5, 65, 69.5 and 74, and the last ends at 76.6.
      for (double x = g.fx0 + 2.5; x < g.fx1 - 3; x += shroud ? 3.2 : 4.5) {
        if (shroud) {
          Ellipse(cr, x + 0.8, by, 0.9, 1.6);
        } else {
          RR(cr, x, by - 1.8, x + 2.6, by + 0.8, 0.8);
        }
      }
      cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.75);
      cairo_fill(cr);
    }
    if (g.fore == Gun::kRailed) {
      // Short ticks along the top and bottom edges; their outer ends at by - 4.4 and by + 4.8
      // match the edges of the railed fore-end.
      for (double x = g.fx0 + 1; x < g.fx1 - 0.5; x += 1.6) {
        Line(cr, x, by - 4.4, x, by - 3.2);
        Line(cr, x, by + 3.6, x, by + 4.8);
      }
      Ink(cr, 0.6, 0.4);
    }
    if (g.pump) {
      for (double x = g.fx0 + 4; x < g.fx0 + 16; x += 1.8) Line(cr, x, by + 1.6, x, by + 6.4);
      Ink(cr, 0.5, 0.4);
    }
    if (g.sight == Gun::kRail || g.sight == Gun::kDot) {
      // Notches for the strip that kRail and kDot both lay on the receiver. They span its top 1.1
      // units, so the strip's height and these numbers belong together.
      for (double x = g.rx0 + 3; x < g.rx1 - 2; x += 1.5) Line(cr, x, g.rTop - 2, x, g.rTop - 0.9);
      Ink(cr, 0.6, 0.35);
    }
    if (g.muzzle == Gun::kBrake) {
      for (double x : {g.barrelEnd + 0.6, g.barrelEnd + 2.6}) RR(cr, x, by - 0.9, x + 1.2, by + 0.9, 0.3);
      cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.85);
      cairo_fill(cr);
    }
    if (g.muzzle == Gun::kSuppressor) {
      for (double x : {g.barrelEnd + 1.5, g.barrelEnd + 11}) Line(cr, x, by - th / 2 - 1.6, x, by + th / 2 + 1.6);
      Ink(cr, 0.4, 0.35);
    }
    // grip stippling
    for (int i = 0; i < 3; ++i) Line(cr, g.gripX - 0.5 + i * 0.3, g.rBot + 3 + i * 3.5, g.gripX + 4.2 - i * 0.3, g.rBot + 3 + i * 3.5);
    Ink(cr, 0.35, 0.35);
    // receiver pins
    for (double x : {g.gripX + 1, g.gripX + 14}) Ellipse(cr, x, g.rBot - 2.6, 0.55, 0.55);
    cairo_set_source_rgba(cr, 0.75, 0.77, 0.8, 0.8);
    cairo_fill(cr);
  };
  return m;
}

// ---- pistols -----------------------------------------------------------------------------------

struct Pistol {
  // Measurements for a pistol, with the muzzle at s1. Frame, barrel and sights are placed from the
  // slide, while the grip and trigger guard hang from gripX.
  double s0 = 14, s1 = 72, sTop = 13, sBot = 22;  // slide
  // rake is how far the grip moves back per unit of length: a grip of 25 at 0.3 ends 7.5 units
  // behind its top.
  double frameBot = 27, gripX = 20, gripLen = 25, rake = 0.3;
  // Extra magazine length below the grip; it lengthens the grip outline too.
  double magExt = 0;
  Gun::Muzzle muzzle = Gun::kPlain;
  bool hammer = false, ported = false, angular = false, railed = false, cuts = false;
};

// Same scheme as the long guns: grip, frame, trigger, barrel tip and hammer first, then the slide
// over their upper ends, with sights and muzzle on top.
Model Build(const Pistol& p) {
  Model m;
  auto add = [&](Layer l, PathFn f) { m.parts.push_back({l, std::move(f)}); };
  const double by = p.sTop + 4.5;
  // Grip, raked back, with the magazine base under it.
  add(Layer::Polymer, [=](cairo_t* cr) {
    // The extension counts toward the raked length, so the lean carries on down the magazine. A
    // gripLen of 25 with magExt 11 and rake 0.18 gives 36 units of length and a shift of 6.48.
    const double x = p.gripX, y = p.sBot, len = p.gripLen + p.magExt, d = len * p.rake;
    cairo_move_to(cr, x + 12, y + 1);
    cairo_curve_to(cr, x + 12 - d * 0.3, y + len * 0.4, x + 12 - d * 0.7, y + len * 0.7, x + 12 - d, y + len);
    cairo_line_to(cr, x + 1 - d, y + len + 0.5);
    cairo_curve_to(cr, x - d * 0.7, y + len * 0.6, x - 1.5, y + 4, x - 4, y + 0.5);
    cairo_curve_to(cr, x - 5, y - 0.5, x - 6, y - 1.5, x - 6.5, y - 1);
    cairo_close_path(cr);
    if (p.magExt > 0) RR(cr, x + 0.2 - d, y + len - p.magExt, x + 12.4 - d, y + len + 1, 1);
  });
  // Frame with its trigger guard and dust cover.
  add(Layer::Paint, [=](cairo_t* cr) {
    const double x = p.gripX;
    cairo_move_to(cr, p.s0 + 2, p.sBot - 0.5);
    cairo_line_to(cr, p.s1 - 3, p.sBot - 0.5);
    cairo_curve_to(cr, p.s1 - 2, p.sBot + 1, p.s1 - 4, p.sBot + 3.5, p.s1 - 8, p.sBot + 3.5);
    cairo_line_to(cr, x + 27, p.sBot + 3.5);
    cairo_curve_to(cr, x + 27, p.frameBot + 5, x + 15, p.frameBot + 5, x + 13, p.frameBot - 1);
    cairo_line_to(cr, x + 11, p.frameBot - 1);
    cairo_line_to(cr, x - 3, p.sBot + 0.5);
    cairo_close_path(cr);
    // Opens the trigger guard in the frame. The trigger is a separate metal part added afterwards,
    // so it shows inside the opening.
    Ellipse(cr, x + 18.5, p.frameBot - 0.8, 4.2, 2.6, true);
  });
  add(Layer::Metal, [=](cairo_t* cr) {
    const double x = p.gripX + 18;
    cairo_move_to(cr, x, p.sBot + 3.5);
    cairo_curve_to(cr, x + 1.8, p.sBot + 5, x + 1.6, p.frameBot, x + 0.4, p.frameBot + 0.8);
    cairo_curve_to(cr, x + 0.6, p.frameBot - 1, x, p.sBot + 5.5, x - 1.2, p.sBot + 4);
    cairo_close_path(cr);
  });
  // The muzzle end of the barrel, showing 1.5 units past the slide; the rest is hidden once the
  // slide is added.
  add(Layer::Metal, [=](cairo_t* cr) { RR(cr, p.s1 - 3, by - 1.3, p.s1 + 1.5, by + 1.3, 0.5); });
  if (p.hammer) {
    add(Layer::Metal, [=](cairo_t* cr) {
      cairo_move_to(cr, p.s0 + 1, p.sTop + 3);
      cairo_curve_to(cr, p.s0 - 2, p.sTop + 1, p.s0 - 3.5, p.sTop + 2.5, p.s0 - 3, p.sTop + 4);
      cairo_line_to(cr, p.s0 + 1, p.sBot);
      cairo_close_path(cr);
    });
  }
  // Slide.
  add(Layer::Paint, [=](cairo_t* cr) {
    cairo_move_to(cr, p.s0 + 1, p.sTop);
    if (p.angular) {
      cairo_line_to(cr, p.s1 - 6, p.sTop);
      cairo_line_to(cr, p.s1, p.sTop + 3.5);
    } else {
      cairo_line_to(cr, p.s1 - 2.5, p.sTop);
      cairo_curve_to(cr, p.s1 - 0.5, p.sTop, p.s1, p.sTop + 1, p.s1, p.sTop + 3);
    }
    cairo_line_to(cr, p.s1, p.sBot - 1);
    cairo_curve_to(cr, p.s1, p.sBot, p.s1 - 0.5, p.sBot, p.s1 - 1.5, p.sBot);
    cairo_line_to(cr, p.s0 + 1, p.sBot);
    cairo_curve_to(cr, p.s0, p.sBot, p.s0, p.sBot - 1, p.s0, p.sBot - 2);
    cairo_line_to(cr, p.s0, p.sTop + 1);
    cairo_curve_to(cr, p.s0, p.sTop + 0.3, p.s0 + 0.3, p.sTop, p.s0 + 1, p.sTop);
    cairo_close_path(cr);
    if (p.cuts) {
      // Windows in the slide: boxes lying inside the outline, which the even-odd rule leaves open.
      // With s1 at 66 they start at 44, 49, 54 and 59. Under a winding fill they would need Hole
      // instead.
      for (double x = p.s1 - 22; x < p.s1 - 6; x += 5) RR(cr, x, p.sTop + 1.8, x + 3, p.sTop + 3.6, 0.8);
    }
  });
  add(Layer::Metal, [=](cairo_t* cr) {
    RR(cr, p.s1 - 5, p.sTop - 1.6, p.s1 - 2.5, p.sTop + 0.3, 0.4);
    RR(cr, p.s0 + 2, p.sTop - 1.8, p.s0 + 6, p.sTop + 0.3, 0.4);
    if (p.railed) RR(cr, p.s0 + 10, p.sTop - 1.4, p.s1 - 10, p.sTop + 0.2, 0.3);
  });
  // The tip of the barrel, from which the suppressor and the front of the brake are measured.
  const double e = p.s1 + 1.5;
  if (p.muzzle == Gun::kSuppressor) add(Layer::Metal, [=](cairo_t* cr) { RR(cr, e - 1, by - 3, e + 20, by + 3, 2.4); });
  if (p.muzzle == Gun::kBrake) add(Layer::Metal, [=](cairo_t* cr) { RR(cr, p.s1 - 1, p.sTop + 0.5, e + 5, p.sBot - 2.5, 1); });
  m.details = [p, by](cairo_t* cr) {
    for (double x = p.s0 + 3; x < p.s0 + 12; x += 1.6) Line(cr, x, p.sTop + 1.2, x, p.sBot - 1.2);  // serrations
    Ink(cr, 0.5, 0.4);
    RR(cr, p.s0 + 24, p.sTop + 1.5, p.s0 + 33, p.sTop + 4.8, 0.8);  // ejection port
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.7);
    cairo_fill(cr);
    Line(cr, p.s0 + 1, p.sBot - 0.2, p.s1 - 1, p.sBot - 0.2);
    Ink(cr, 0.45, 0.35);
    if (p.ported) {
      for (double x = p.s1 - 10; x < p.s1 - 2; x += 2.6) RR(cr, x, p.sTop + 0.4, x + 1.5, p.sTop + 1.6, 0.3);
      cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.8);
      cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {  // grip texture
      // Each line shifts back by the grip's own rake so the texture follows the slant: the fourth,
      // 15.2 below the slide, moves 4.56 at a rake of 0.3.
      const double y = p.sBot + 5 + i * 3.4, d = (y - p.sBot) * p.rake;
      Line(cr, p.gripX - 0.5 - d, y, p.gripX + 9.5 - d, y);
    }
    Ink(cr, 0.3, 0.35);
    (void)by;
  };
  return m;
}

// Doubles the part list, the rear pistol first so the front one covers it. Paths and details are
// copied, so both pistols come from the same shapes. The offsets and turns in the two details
// functions repeat those given to Shifted; a change to one without the other would slide the
// markings off their pistol.
Model Twin(Model a) {
  // A pair, the second a little up and back, both of the same make.
  Model m;
  for (const auto& part : a.parts) m.parts.push_back({part.layer, Shifted(part.path, -6, -7, -0.06)});
  auto back = a.details;
  m.details = [back](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, -6, -7);
    cairo_rotate(cr, -0.06);
    back(cr);
    cairo_restore(cr);
  };
  for (auto& part : a.parts) m.parts.push_back({part.layer, Shifted(part.path, 6, 4, 0.04)});
  auto front = a.details;
  // Copies the rear details before the member is replaced, so the new function can run the rear
  // set and then the front set.
  auto before = m.details;
  m.details = [before, front](cairo_t* cr) {
    before(cr);
    cairo_save(cr);
    cairo_translate(cr, 6, 4);
    cairo_rotate(cr, 0.04);
    front(cr);
    cairo_restore(cr);
  };
  return m;
}

// Starts from the Pistol defaults and changes what the name calls for; an unknown name gets the
// default pistol.
Model PistolOf(const std::string& name) {
  Pistol p;
  if (name == "Quill SP") {
    // The slide ends early to leave room for the suppressor, which runs on from 52.5 to 73.5.
    p.s0 = 6, p.s1 = 52, p.gripX = 12, p.muzzle = Gun::kSuppressor, p.hammer = true;
  } else if (name == "Rusk 18") {
    p.s0 = 16, p.s1 = 70, p.sTop = 12.5, p.sBot = 22.5, p.rake = 0.2, p.gripX = 22;
  } else if (name == "Corvid S7") {
    p.s0 = 14, p.s1 = 74, p.angular = true, p.cuts = true, p.railed = true, p.gripX = 20, p.rake = 0.32;
  } else if (name == "Sable Twin") {
    p.s0 = 22, p.s1 = 74, p.gripX = 28, p.hammer = true;
    // The pair is made from one built pistol, so both carry the same shape, and it returns here
    // rather than at the common end.
    Model m = Build(p);
    return Twin(std::move(m));
  } else if (name == "Kestrel Auto") {
    p.s0 = 16, p.s1 = 68, p.gripX = 22, p.magExt = 11, p.sTop = 10, p.sBot = 19, p.frameBot = 24,
    p.muzzle = Gun::kBrake, p.rake = 0.18;
  } else if (name == "Vanta P9") {
    p.s0 = 20, p.s1 = 66, p.sTop = 14, p.sBot = 23, p.frameBot = 28, p.gripX = 25, p.gripLen = 21, p.cuts = true;
  } else if (name == "Orrin .50") {
    p.s0 = 10, p.s1 = 82, p.sTop = 10, p.sBot = 22, p.frameBot = 27.5, p.gripX = 17, p.gripLen = 27,
    p.angular = true, p.ported = true, p.hammer = true, p.rake = 0.34;
  }
  return Build(p);
}

// Works in two passes: the type sets a general shape, then the name overrides it. The order
// matters because the name branches state differences from their type's preset. An unknown name
// keeps the type's shape, and a type without a preset keeps the Gun defaults.
Model LongGunOf(const std::string& name, const std::string& type) {
  Gun g;
  if (type == "SMG") {
    // No fore-end by default, so the front sight moves to 4 units before the barrel's end unless
    // the name picks a fore-end.
    g.butt = 8, g.rx0 = 26, g.rx1 = 62, g.barrelEnd = 76, g.fx0 = 56, g.fx1 = 68, g.gripX = 32, g.magX = 46,
    g.magLen = 14, g.stock = Gun::kWire, g.fore = Gun::kNoFore;
  } else if (type == "Shotgun") {
    // The pump and tube set here stay on for the names below unless they switch them off, as the
    // self-loading ones must.
    g.rx0 = 24, g.rx1 = 52, g.barrelEnd = 96, g.barrelTh = 3.4, g.mag = Gun::kNoMag, g.tube = true, g.pump = true,
    g.fore = Gun::kNoFore, g.fx0 = 58, g.fx1 = 76;
  } else if (type == "Heavy") {
    g.rx0 = 22, g.rx1 = 62, g.rTop = 11, g.rBot = 25, g.barrelEnd = 94, g.barrelTh = 3.2, g.mag = Gun::kBox,
    g.magX = 38, g.magLen = 15, g.fore = Gun::kShroud, g.fx0 = 60, g.fx1 = 80, g.bipod = true, g.belt = true,
    g.muzzle = Gun::kFlash, g.sight = Gun::kRail;
  } else if (type == "SniperRifle") {
    // Sets the bolt and the large scope, which a name has to replace explicitly if it differs.
    g.rx0 = 24, g.rx1 = 56, g.barrelEnd = 98, g.barrelTh = 2.4, g.fore = Gun::kRound, g.fx0 = 54, g.fx1 = 76,
    g.mag = Gun::kStraight, g.magX = 40, g.magLen = 7, g.sight = Gun::kBigScope, g.bolt = true, g.stock = Gun::kThumbhole;
  }
  if (name == "Strix SMG") {  // a stubby, top-heavy gun with a long box magazine and a dot
    g.stock = Gun::kTube, g.butt = 6, g.rTop = 12, g.rBot = 25, g.mag = Gun::kStraight, g.magLen = 19, g.sight = Gun::kDot,
    g.fore = Gun::kRailed, g.fx0 = 58, g.fx1 = 70, g.barrelEnd = 78, g.muzzle = Gun::kFlash;
  } else if (name == "Pell MP") {  // the classic: slotted fore-end, curved magazine, fixed stock
    g.stock = Gun::kFixed, g.butt = 4, g.mag = Gun::kCurved, g.magLen = 15, g.fore = Gun::kSlotted, g.fx0 = 56,
    g.fx1 = 72, g.barrelEnd = 80, g.rx1 = 60;
  } else if (name == "Kite 45") {  // square receiver, suppressor, wire stock
    // The suppressor covers x 64 to 80, and the front post, centred at 62 and 1.8 wide on each
    // side, just fits between receiver and suppressor.
    g.rTop = 13, g.rBot = 26, g.rx1 = 58, g.barrelEnd = 66, g.muzzle = Gun::kSuppressor, g.magLen = 12;
  } else if (name == "Vole PDW") {  // compact: magazine in the grip, foregrip, no stock
    // With the magazine in the grip magX goes unused. magLen 20 puts the exposed end from y 37.5
    // to 44.5.
    g.stock = Gun::kNoStock, g.rx0 = 20, g.rx1 = 58, g.gripX = 26, g.mag = Gun::kInGrip, g.magLen = 20,
    g.fore = Gun::kRailed, g.fx0 = 54, g.fx1 = 68, g.barrelEnd = 74, g.foregrip = true, g.sight = Gun::kRail;
  } else if (name == "Jaro 7") {  // long slim SMG, curved magazine, skeleton stock, brake
    g.stock = Gun::kSkeleton, g.butt = 3, g.rx1 = 64, g.mag = Gun::kCurved, g.magLen = 17, g.fore = Gun::kRound,
    g.fx0 = 60, g.fx1 = 74, g.barrelEnd = 82, g.muzzle = Gun::kBrake;
  } else if (name == "Mako 10") {  // machine pistol size, magazine in the grip, folding wire stock
    g.butt = 12, g.rx0 = 28, g.rx1 = 58, g.gripX = 34, g.mag = Gun::kInGrip, g.magLen = 14, g.barrelEnd = 70,
    g.rTop = 14, g.rBot = 24;
  } else if (name == "Karst AR") {  // wooden furniture, gas tube, curved magazine
    g.stock = Gun::kFixed, g.dropComb = true, g.mag = Gun::kCurved, g.magX = 45, g.magLen = 16, g.fore = Gun::kWood,
    g.fx0 = 58, g.fx1 = 76, g.gasTube = true, g.barrelEnd = 94, g.muzzle = Gun::kBrake;
  } else if (name == "Ostrava R") {  // short carbine, skeleton stock, curved magazine
    g.stock = Gun::kSkeleton, g.butt = 6, g.mag = Gun::kCurved, g.magLen = 14, g.fore = Gun::kRound, g.fx0 = 58,
    g.fx1 = 72, g.gasTube = true, g.barrelEnd = 86, g.muzzle = Gun::kFlash;
  } else if (name == "Gale Carbine") {  // railed carbine, straight magazine, tube stock, dot sight
    g.stock = Gun::kTube, g.fore = Gun::kRailed, g.fx0 = 58, g.fx1 = 80, g.sight = Gun::kDot, g.barrelEnd = 92,
    g.muzzle = Gun::kFlash, g.magLen = 14;
  } else if (name == "Marrow Scoped") {  // a scoped rifle with a thumbhole stock
    g.stock = Gun::kThumbhole, g.sight = Gun::kScope, g.mag = Gun::kCurved, g.magLen = 13, g.fore = Gun::kSlotted,
    g.fx0 = 58, g.fx1 = 80, g.barrelEnd = 94, g.foregrip = true;
  } else if (name == "Tern A4") {  // carry handle, straight magazine, tube stock
    g.stock = Gun::kTube, g.sight = Gun::kHandle, g.fore = Gun::kSlotted, g.fx0 = 58, g.fx1 = 80, g.barrelEnd = 96,
    g.muzzle = Gun::kFlash, g.magLen = 15;
  } else if (name == "Corsa SD") {  // the suppressed one
    g.stock = Gun::kTube, g.fore = Gun::kRailed, g.fx0 = 58, g.fx1 = 74, g.barrelEnd = 80, g.muzzle = Gun::kSuppressor,
    g.sight = Gun::kRail, g.magLen = 14;
  } else if (name == "Lyra Bullpup") {  // magazine behind the grip, integral scope
    // Putting magX at 20 and gripX at 40 is what places the magazine behind the grip. rx0 is kept
    // at 30 for the scope, which then spans 36 to 63.
    g.bullpup = true, g.stock = Gun::kNoStock, g.butt = 4, g.rx0 = 30, g.rx1 = 64, g.gripX = 40, g.magX = 20,
    g.magLen = 13, g.sight = Gun::kScope, g.fore = Gun::kRound, g.fx0 = 62, g.fx1 = 78, g.barrelEnd = 92;
  } else if (name == "Fenwick Assault") {  // heavy rifle: drum magazine, long railed fore-end, brake
    g.stock = Gun::kFixed, g.mag = Gun::kDrum, g.magX = 44, g.magLen = 14, g.fore = Gun::kRailed, g.fx0 = 58,
    g.fx1 = 84, g.barrelEnd = 93, g.muzzle = Gun::kBrake, g.sight = Gun::kRail;
  } else if (name == "Brannock 12") {  // a tactical twelve: box magazine, tube stock, dot
    // Clears the shotgun preset's pump and tube, which would otherwise be drawn over the railed
    // fore-end.
    g.pump = false, g.tube = false, g.mag = Gun::kBox, g.magX = 38, g.magLen = 11, g.stock = Gun::kTube,
    g.fore = Gun::kRailed, g.fx0 = 54, g.fx1 = 74, g.sight = Gun::kDot, g.barrelEnd = 92, g.muzzle = Gun::kBrake;
  } else if (name == "Hollis Pump") {  // the long pump gun with a full stock
    // Moving fx0 to 60 carries the pump along to 62 through 77.
    g.stock = Gun::kFixed, g.dropComb = true, g.barrelEnd = 98, g.fx0 = 60;
  } else if (name == "Grist Sawn-Off") {  // cut short both ends
    g.stock = Gun::kNoStock, g.rx0 = 24, g.rx1 = 50, g.gripX = 28, g.barrelEnd = 72, g.fx0 = 54, g.fx1 = 68;
  } else if (name == "Tarrow Auto") {  // self-loading, drum magazine
    g.pump = false, g.tube = false, g.mag = Gun::kDrum, g.magX = 36, g.magLen = 14, g.stock = Gun::kSkeleton,
    g.fore = Gun::kSlotted, g.fx0 = 52, g.fx1 = 74, g.barrelEnd = 92, g.sight = Gun::kRail;
  } else if (name == "Kolbe LMG") {  // box magazine, carry handle, bipod
    g.sight = Gun::kHandle, g.stock = Gun::kFixed, g.belt = false;
  } else if (name == "Dray 60") {  // belt-fed with a ventilated jacket
    g.stock = Gun::kTube, g.mag = Gun::kBox, g.magLen = 17, g.fore = Gun::kShroud, g.fx0 = 58, g.fx1 = 86,
    g.barrelEnd = 96;
  } else if (name == "Hammerline") {  // drum-fed, heavy barrel, skeleton stock
    // The drum of 16 hangs down to about y 41, which clears the bipod's feet at 45 and below.
    g.stock = Gun::kSkeleton, g.mag = Gun::kDrum, g.magX = 40, g.magLen = 16, g.fore = Gun::kRailed, g.fx0 = 60,
    g.fx1 = 82, g.barrelTh = 3.8, g.muzzle = Gun::kBrake, g.belt = false;
  } else if (name == "Halden Bolt") {  // the big bolt gun: long barrel, brake, bipod
    // The barrel is shorter than the preset's 98 because the brake adds 5, ending at 99. fx1 70
    // brings the bipod back to 72.
    g.barrelEnd = 94, g.muzzle = Gun::kBrake, g.bipod = true, g.fx1 = 70;
  } else if (name == "Wraith SR") {  // light and slim, small scope, fluted barrel
    g.stock = Gun::kSkeleton, g.sight = Gun::kScope, g.fore = Gun::kSlotted, g.fx1 = 72, g.barrelTh = 2, g.barrelEnd = 97,
    g.rTop = 14, g.rBot = 23;
  } else if (name == "Ferro Semi") {  // self-loading: tall receiver, long magazine, tube stock
    // Switches off the bolt handle that the sniper preset turns on.
    g.bolt = false, g.stock = Gun::kTube, g.rTop = 12, g.rBot = 25, g.mag = Gun::kStraight, g.magLen = 12,
    g.fore = Gun::kRailed, g.fx0 = 54, g.fx1 = 78, g.barrelEnd = 94, g.muzzle = Gun::kFlash;
  } else if (name == "Longwater") {  // heavy barrel, suppressor, bipod, fixed stock
    // barrelEnd 82 plus 14 of suppressor ends at 96, about the length of the other rifles.
    g.stock = Gun::kFixed, g.dropComb = true, g.barrelEnd = 82, g.barrelTh = 3, g.muzzle = Gun::kSuppressor,
    g.bipod = true, g.fore = Gun::kWood, g.fx1 = 70;
  }
  return Build(g);
}

// ---- knives ------------------------------------------------------------------------------------

Model KnifeOf(int kind) {
  Model m;
  auto add = [&](Layer l, PathFn f) { m.parts.push_back({l, std::move(f)}); };
  switch (kind) {
    case 0:  // crescent: a claw blade curling down, finger ring at the end of the handle
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 44, 21);
        cairo_curve_to(cr, 34, 19, 22, 21, 14, 26);
        cairo_line_to(cr, 17, 31);
        cairo_curve_to(cr, 24, 28, 34, 27, 44, 29);
        cairo_close_path(cr);
        Ellipse(cr, 10, 30, 7, 7);
        // Wound backwards and inside the outer circle, so the finger ring stays open.
        Ellipse(cr, 10, 30, 4.2, 4.2, true);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 43, 21);
        cairo_curve_to(cr, 62, 16, 84, 18, 94, 34);
        cairo_curve_to(cr, 95, 37, 94, 40, 92, 42);
        cairo_curve_to(cr, 86, 30, 68, 27, 43, 29.5);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) { RR(cr, 41, 19.5, 45, 31, 1); });
      m.details = [](cairo_t* cr) {
        cairo_move_to(cr, 46, 24);
        cairo_curve_to(cr, 62, 21, 80, 23, 90, 35);
        Ink(cr, 0.3, 0.35);
      };
      break;
    case 1:  // lancet: a long narrow stiletto with a bolster
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 40, 22.5);
        cairo_curve_to(cr, 28, 21.5, 12, 22, 5, 23.5);
        cairo_curve_to(cr, 3, 24.5, 3, 26.5, 5, 27.5);
        cairo_curve_to(cr, 12, 29, 28, 29.5, 40, 28.5);
        cairo_close_path(cr);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 43, 22.5);
        cairo_line_to(cr, 86, 23.3);
        cairo_curve_to(cr, 92, 23.6, 96, 24.6, 99, 25.5);
        cairo_curve_to(cr, 95, 26.6, 91, 27.4, 86, 27.7);
        cairo_line_to(cr, 43, 28.5);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) {
        RR(cr, 39, 19, 44, 32, 1.2);
        Ellipse(cr, 4.5, 25.5, 2.5, 2.5);
      });
      m.details = [](cairo_t* cr) {
        Line(cr, 46, 25.6, 92, 25.5);
        Ink(cr, 0.35, 0.35);
        for (double x : {14.0, 24.0, 33.0}) Ellipse(cr, x, 25.5, 0.9, 0.9);
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.82, 0.9);
        cairo_fill(cr);
      };
      break;
    case 2:  // ridgeback: a broad survival blade with a sawback and a clip point
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 37, 20);
        cairo_curve_to(cr, 28, 19, 12, 19, 5, 21);
        cairo_curve_to(cr, 2, 23, 2, 29, 5, 31);
        // Scallops for the fingers, starting at x 8, 15, 22 and 29. The last ends at 36, just
        // short of the handle's top corner at 37; a longer handle needs a new limit here.
        for (double x = 8; x < 36; x += 7) cairo_curve_to(cr, x + 1, 33, x + 5, 33, x + 7, 31.5);
        cairo_close_path(cr);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 40, 19);
        // Each pass adds one tooth, a slope up to 16.8 and back to 19. Seven passes carry the
        // spine to x 70, where the straight stretch to 78 takes over.
        for (double x = 42; x < 70; x += 4) {
          cairo_line_to(cr, x + 2, 16.8);
          cairo_line_to(cr, x + 4, 19);
        }
        cairo_line_to(cr, 78, 19);
        cairo_curve_to(cr, 84, 19.5, 88, 22, 90, 23);
        cairo_line_to(cr, 99, 22.5);
        cairo_curve_to(cr, 94, 29, 86, 33, 76, 33.5);
        cairo_line_to(cr, 40, 33);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) {
        cairo_move_to(cr, 36, 15);
        cairo_line_to(cr, 41, 16);
        cairo_line_to(cr, 41, 36);
        cairo_line_to(cr, 36, 38);
        cairo_close_path(cr);
        RR(cr, 1.5, 21, 5, 31, 1);
      });
      m.details = [](cairo_t* cr) {
        cairo_move_to(cr, 44, 28.5);
        cairo_line_to(cr, 80, 28.5);
        cairo_curve_to(cr, 88, 28, 93, 25.5, 97, 23.5);
        Ink(cr, 0.35, 0.35);
        for (double x : {15.0, 28.0}) Ellipse(cr, x, 25.5, 1.1, 1.1);
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.82, 0.9);
        cairo_fill(cr);
      };
      break;
    case 3:  // harpoon: a flipper with a barb under the point and a slotted handle
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 40, 21);
        cairo_line_to(cr, 8, 22);
        cairo_curve_to(cr, 3, 22.5, 3, 29.5, 8, 30);
        cairo_line_to(cr, 40, 30.5);
        cairo_close_path(cr);
        Hole(cr, 12, 24.2, 20, 27.8, 1.8);
        Hole(cr, 23, 24.2, 31, 27.8, 1.8);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 41, 21);
        cairo_curve_to(cr, 60, 20, 80, 19.5, 99, 24);
        cairo_curve_to(cr, 94, 26, 90, 27, 86, 27.5);
        cairo_line_to(cr, 82, 31.5);
        cairo_line_to(cr, 78, 28.2);
        cairo_curve_to(cr, 66, 29.5, 52, 31, 41, 31);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) {
        Ellipse(cr, 42, 20, 2.4, 2.4);
        RR(cr, 39, 20.5, 43, 31.5, 0.8);
      });
      m.details = [](cairo_t* cr) {
        cairo_move_to(cr, 45, 25.5);
        cairo_curve_to(cr, 60, 24.5, 78, 24, 95, 24.3);
        Ink(cr, 0.35, 0.35);
      };
      break;
    case 4:  // sickle: a hawkbill sweep on a long round handle
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 38, 24);
        cairo_curve_to(cr, 26, 23.5, 12, 26, 4, 30);
        cairo_curve_to(cr, 2, 32, 3, 35, 6, 35);
        cairo_curve_to(cr, 14, 33, 26, 31.5, 38, 31);
        cairo_close_path(cr);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 40, 24);
        cairo_curve_to(cr, 58, 22, 78, 14, 88, 6);
        cairo_curve_to(cr, 92, 3, 96, 4, 97, 7);
        cairo_curve_to(cr, 93, 9, 90, 12, 88, 15);
        cairo_curve_to(cr, 78, 26, 60, 32, 40, 31.5);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) { RR(cr, 37, 22, 42, 33, 1.5); });
      m.details = [](cairo_t* cr) {
        cairo_move_to(cr, 44, 28.5);
        cairo_curve_to(cr, 62, 26, 78, 19, 90, 9);
        Ink(cr, 0.3, 0.35);
        // Wrap lines whose ends follow the tapering handle: at x 10 the line runs from y 28.4 to
        // 33, at x 30 from about 26 to 32.
        for (double x = 10; x < 34; x += 4) Line(cr, x, 25.5 + (34 - x) * 0.12, x - 1, 33 - (x - 10) * 0.05);
        Ink(cr, 0.35, 0.35);
      };
      break;
    case 5:  // drift: an angular tanto with a flat spine and a slab handle
      add(Layer::Polymer, [](cairo_t* cr) {
        cairo_move_to(cr, 39, 20);
        cairo_line_to(cr, 8, 20);
        cairo_line_to(cr, 3, 24);
        cairo_line_to(cr, 4, 31);
        cairo_line_to(cr, 10, 32.5);
        cairo_line_to(cr, 39, 32);
        cairo_close_path(cr);
      });
      add(Layer::Paint, [](cairo_t* cr) {
        cairo_move_to(cr, 40, 19.5);
        cairo_line_to(cr, 86, 19.5);
        cairo_line_to(cr, 99, 24);
        cairo_line_to(cr, 91, 32);
        cairo_line_to(cr, 40, 32.5);
        cairo_close_path(cr);
      });
      add(Layer::Metal, [](cairo_t* cr) { RR(cr, 38, 18.5, 42, 33.5, 0.6); });
      m.details = [](cairo_t* cr) {
        cairo_move_to(cr, 44, 28.5);
        cairo_line_to(cr, 88, 28.5);
        cairo_line_to(cr, 96, 24.5);
        Line(cr, 86, 19.8, 88, 28.5);
        Ink(cr, 0.35, 0.35);
        for (double x : {12.0, 22.0, 32.0}) RR(cr, x - 1, 24.5, x + 1, 27.5, 0.5);
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.82, 0.9);
        cairo_fill(cr);
      };
      break;
    // Kind 6 arrives here, as would any number without a case of its own.
    default: {  // twin fangs: a pair of push daggers with cross handles
      // One dagger is drawn once and placed twice through Shifted. The rear handle and blade are
      // both added before the front pair, so the front dagger lies wholly over the rear one.
      auto handle = [](cairo_t* cr) {
        RR(cr, 30, 12, 38, 38, 3.5);
        Hole(cr, 32.2, 20, 35.8, 30, 1.5);
      };
      auto blade = [](cairo_t* cr) {
        cairo_move_to(cr, 37, 19);
        cairo_curve_to(cr, 50, 20, 66, 22, 82, 25);
        cairo_curve_to(cr, 66, 28, 50, 30, 37, 31);
        cairo_close_path(cr);
      };
      add(Layer::Polymer, Shifted(handle, -22, -7, -0.12));
      add(Layer::Paint, Shifted(blade, -22, -7, -0.12));
      add(Layer::Polymer, Shifted(handle, 8, 4, 0.1));
      add(Layer::Paint, Shifted(blade, 8, 4, 0.1));
      m.details = [](cairo_t* cr) {
        // These offsets and turns must stay equal to the ones passed to Shifted above, or the
        // centre lines leave their blades. Ink runs inside the loop and clears the path before the
        // next blade.
        for (auto [dx, dy, turn] : {std::tuple{-22.0, -7.0, -0.12}, std::tuple{8.0, 4.0, 0.1}}) {
          cairo_save(cr);
          cairo_translate(cr, dx, dy);
          cairo_rotate(cr, turn);
          Line(cr, 40, 25, 78, 25);
          cairo_restore(cr);
          Ink(cr, 0.35, 0.35);
        }
      };
      break;
    }
  }
  return m;
}

// Floods the current clip with a vertical gradient, so the caller must have clipped to the part
// first. The gradient spans the part's own height, giving a thin barrel the same light-to-dark
// range as a tall grip. Glass takes the default branch; painted parts go to PaintFinish instead.
void MaterialFill(cairo_t* cr, Layer layer, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  switch (layer) {
    case Layer::Metal:
      cairo_pattern_add_color_stop_rgb(g, 0, 0.52, 0.54, 0.58);
      cairo_pattern_add_color_stop_rgb(g, 0.35, 0.3, 0.31, 0.34);
      cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.12, 0.14);
      break;
    case Layer::Polymer:
      cairo_pattern_add_color_stop_rgb(g, 0, 0.28, 0.28, 0.3);
      cairo_pattern_add_color_stop_rgb(g, 1, 0.09, 0.09, 0.1);
      break;
    default:
      cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 0.9, 1);
      cairo_pattern_add_color_stop_rgb(g, 0.5, 0.2, 0.45, 0.75);
      cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.1, 0.25);
      break;
  }
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // Safe to release at once, since the context holds its own reference to the pattern.
  cairo_pattern_destroy(g);
}

// Paints one part in steps: fill inside a clip, shading, rims, then an outline with the clip gone.
// It expects the even-odd rule to be set already, because the clip uses the current rule and would
// otherwise not reliably leave the holes open.
void DrawPart(cairo_t* cr, const Part& part, const Finish& f, uint32_t seed) {
  cairo_save(cr);
  cairo_new_path(cr);
  part.path(cr);
  double x0, y0, x1, y1;
  // Measured before clipping, because cairo_clip consumes the path.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_clip(cr);
  if (part.layer == Layer::Paint) {
    // The finish is laid over the whole model box and not the part's extents, with the same seed
    // for each part, so the pattern belongs to the weapon and does not restart at every piece.
    PaintFinish(cr, f, 0, 0, 100, 50, seed);
  } else {
    MaterialFill(cr, part.layer, y0, y1);
  }
  // Round the part: light falls from above, the underside turns away.
  const bool paint = part.layer == Layer::Paint;
  // A second gradient over the fill, from white at the top to black at the bottom. It is stronger
  // on paint because the metal and polymer fills already darken downward.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, paint ? 0.32 : 0.12);
  cairo_pattern_add_color_stop_rgba(shade, 0.3, 1, 1, 1, 0.04);
  cairo_pattern_add_color_stop_rgba(shade, 0.55, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, paint ? 0.45 : 0.3);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  // A bright rim along the upper edges, a dark one along the lower.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The outline is stroked again slightly displaced, and the clip keeps the useful half. Moved
  // down 0.55 with a width of 0.7, the line covers 0.2 to 0.9 inside an upper edge but falls
  // outside a lower one, so it lights the top; moved up, it darkens the bottom.
  for (const double dy : {0.55, -0.55}) {
    cairo_save(cr);
    cairo_translate(cr, 0, dy);
    cairo_new_path(cr);
    part.path(cr);
    // Drops the shift before stroking; the path keeps its displaced points.
    cairo_restore(cr);
    if (dy > 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, paint ? 0.5 : 0.35);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    }
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
  }
  // Releases the clip so the outline straddles the edge at its full width; inside the clip its
  // outer half would be lost. The path and line settings have to be given again after this.
  cairo_restore(cr);
  cairo_new_path(cr);
  part.path(cr);
  cairo_set_source_rgba(cr, 0.03, 0.03, 0.04, 0.95);
  cairo_set_line_width(cr, 0.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

// Any type other than "Pistol" is built as a long gun, so an unfamiliar type still yields a
// complete model.
Model GunModel(const std::string& name, const std::string& weaponType) {
  if (weaponType == "Pistol") return PistolOf(name);
  return LongGunOf(name, weaponType);
}

// Maps the name to a kind, builds the flat knife and wraps each of its path functions in a
// rotation. Unknown names are drawn as the Drift Knife.
Model KnifeModel(const std::string& name) {
  static const std::map<std::string, int> kinds{{"Crescent Knife", 0}, {"Lancet Knife", 1}, {"Ridgeback Knife", 2},
                                                {"Harpoon Knife", 3},  {"Sickle Knife", 4}, {"Drift Knife", 5},
                                                {"Twin Fangs", 6}};
  const auto it = kinds.find(name);
  // Shown point up and to the right, so the long thin shape fills more of its picture.
  Model flat = KnifeOf(it == kinds.end() ? 5 : it->second), m;
  auto turned = [](PathFn p) {
    return [p](cairo_t* cr) {
      cairo_save(cr);
      cairo_translate(cr, 50, 26);
      // With y pointing down a negative angle lifts the right-hand side. About the centre (50,
      // 26), the lancet's point at (99, 25.5) moves to about (96.4, 10.1).
      cairo_rotate(cr, -0.32);
      cairo_translate(cr, -50, -26);
      p(cr);
      cairo_restore(cr);
    };
  };
  for (auto& part : flat.parts) m.parts.push_back({part.layer, turned(std::move(part.path))});
  // Tested first because wrapping an empty function gives one that looks set, which would defeat
  // the same test in DrawModel and fail when called.
  if (flat.details) m.details = turned(std::move(flat.details));
  return m;
}

// Fills with whatever source the caller has set, which makes it usable for silhouettes; the fill
// rule is put back afterwards.
void FillModel(cairo_t* cr, const Model& m) {
  // Part by part: a part's holes are cut by the even-odd rule, which would also cut where two
  // parts overlap if they were filled as one path.
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const auto& part : m.parts) {
    cairo_new_path(cr);
    part.path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Measures the parts, centres and scales them into the rectangle at (x, y), then paints shadow,
// parts and details in that order.
void DrawModel(cairo_t* cr, const Model& m, const Finish& f, double x, double y, double w, double h, uint32_t seed) {
  // Fit the parts themselves, not their 100 by 50 box, so short guns fill the picture too.
  double x0 = 100, y0 = 50, x1 = 0, y1 = 0;
  for (const auto& part : m.parts) {
    cairo_new_path(cr);
    cairo_save(cr);
    // Measures in model units: under the identity matrix the extents do not depend on any scaling
    // the caller has applied.
    cairo_identity_matrix(cr);
    part.path(cr);
    double a, b, c, d;
    cairo_path_extents(cr, &a, &b, &c, &d);
    cairo_restore(cr);
    x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
  }
  cairo_new_path(cr);
  // Nothing measurable falls back to the whole box, so the scale below has a positive size to
  // divide by.
  if (x1 <= x0 || y1 <= y0) x0 = 0, y0 = 0, x1 = 100, y1 = 50;
  // Fits width and height with 2 units of margin on each side, but never beyond 1.45 times the
  // scale at which the full box fills the width. In a 200 by 100 picture, parts 96 by 30 get a
  // scale of 2; parts 40 by 20 would fit at 4.17 and are held to 2.9.
  const double scale = std::min({w / (x1 - x0 + 4), h / (y1 - y0 + 4), w / 100.0 * 1.45});
  cairo_save(cr);
  // Brings the middle of the measured parts to the middle of the rectangle.
  cairo_translate(cr, x + w / 2 - (x0 + x1) / 2 * scale, y + h / 2 - (y0 + y1) / 2 * scale);
  cairo_scale(cr, scale, scale);
  // DrawPart's clips and the fills in the details both inherit this rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // A soft shadow: the outline a few times, each further and fainter.
  for (int i = 0; i < 4; ++i) {
    // Each copy is built as a group and then blended once, so overlapping parts do not darken each
    // other. Popping the group also undoes the translate, so each offset counts from the model's
    // own place: 0.8, 1.4, 2.0 and 2.6 across. The alpha is the same for each copy; the shadow
    // thins outward because fewer copies overlap there, reaching about 0.43 where all four do.
    cairo_push_group(cr);
    cairo_translate(cr, 0.8 + i * 0.6, 1.6 + i * 0.7);
    cairo_set_source_rgb(cr, 0, 0, 0);
    FillModel(cr, m);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.13);
  }
  for (const auto& part : m.parts) DrawPart(cr, part, f, seed);
  if (m.details) {
    cairo_new_path(cr);
    m.details(cr);
    // The path is not part of the saved state, so anything the details left behind would otherwise
    // leak into the caller's next drawing.
    cairo_new_path(cr);
  }
  cairo_restore(cr);
}

}  // namespace artgen
