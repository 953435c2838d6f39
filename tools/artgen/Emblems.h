#pragma once
#include <cairo.h>

#include <string>

#include "Paint.h"

// Emblems: an animal, an object or a symbol drawn for a name, used by team logos, stickers,
// collection badges and containers.
namespace artgen {

struct Mark {
  int shape = 0;  // which drawing
  Rgb main, second;
};

// The mark of a team, sticker, collection, map or operation name: chosen by the words in it,
// with its colours; names no word matches get a star in colours of their own.
Mark MarkFor(const std::string& name);

// Draws the mark centred at (cx, cy), `size` across, outlined in dark ink.
void DrawMark(cairo_t* cr, const Mark& m, double cx, double cy, double size);

// A team's logo: the mark on a shield in the team's colours.
void TeamLogo(cairo_t* cr, const std::string& team, double size);

// A collection's badge: a many-sided plate in the collection's colours with its mark.
void CollectionBadge(cairo_t* cr, const std::string& name, double size);

// A sticker: die-cut with a white border, the team's or the doodle's mark, the tournament's
// badge in a corner, and its variant ("Holo", "Foil", "Gold" or plain) as a sheen.
void Sticker(cairo_t* cr, const std::string& name, const std::string& variant, double w, double h);

}  // namespace artgen
