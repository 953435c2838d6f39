#pragma once
#include <cairo.h>

#include <string>
#include <string_view>

#include "Paint.h"

namespace artgen {

// Weapons and knives are models of parts (Models.h); gloves are drawn here, as one outline.
enum class Silhouette { Gloves };

// Adds the outline of an object to the current path, in a 100 by 50 box. `variant` picks the cut.
void SilhouettePath(cairo_t* cr, Silhouette kind, uint32_t variant);

// How a finish is painted: colours and a motif, or one of the special finishes.
struct Finish {
  std::string name;   // "Vanilla" or empty: bare steel
  std::string phase;  // Doppler and Gamma Doppler phases, "" otherwise
  Rgb base, accent, dark;
  int motif = 0;
};

// A finish by its name: the first word picks the colours, the last the pattern.
Finish FinishFor(std::string_view skin, std::string_view phase = {});

// Paints an ordinary (not pattern-property) finish's motif over the box.
void PaintMotif(cairo_t* cr, const Finish& f, double x, double y, double w, double h, uint32_t seed);

// Fills the current clip with the finish over the box.
void PaintFinish(cairo_t* cr, const Finish& f, double x, double y, double w, double h, uint32_t seed);

// A whole object in a picture: finish inside the outline, shading, outline, small details.
void DrawObject(cairo_t* cr, Silhouette kind, uint32_t variant, const Finish& f, double x, double y, double w,
                double h, uint32_t seed);

}  // namespace artgen
