#pragma once
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Shapes.h"

// Weapons and knives built of parts, each drawn in a 100 by 50 box, muzzle or point to the right.
namespace artgen {

// What a part is made of: the finish goes on painted parts; the rest keep their material.
enum class Layer { Paint, Metal, Polymer, Glass };

struct Part {
  Layer layer;
  std::function<void(cairo_t*)> path;
};

struct Model {
  std::vector<Part> parts;                   // back to front
  std::function<void(cairo_t*)> details;     // seams, slots and screws drawn over the parts
};

// The model of a catalog weapon by its name; an unknown name gets a model of its type.
Model GunModel(const std::string& name, const std::string& weaponType);
// The model of a knife type by its name; an unknown name gets a plain blade.
Model KnifeModel(const std::string& name);

// The whole outline filled with the current source, for flat pictures.
void FillModel(cairo_t* cr, const Model& m);

// The model fitted into the box: shadow, materials, the finish on painted parts, light and outline.
void DrawModel(cairo_t* cr, const Model& m, const Finish& f, double x, double y, double w, double h, uint32_t seed);

}  // namespace artgen
