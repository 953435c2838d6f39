#pragma once
#include <cairo.h>

#include <string>

// Containers and keys drawn in a picture of w by h, in the colours and with the mark of the
// collection they open into.
namespace artgen {

void WeaponCase(cairo_t* cr, const std::string& collection, double w, double h);
// A map's souvenir package; `grand` is the golden one of the grand final.
void SouvenirPackage(cairo_t* cr, const std::string& collection, bool grand, double w, double h);
void StickerCapsule(cairo_t* cr, const std::string& collection, double w, double h);
void CaseKey(cairo_t* cr, const std::string& collection, double w, double h);

}  // namespace artgen
