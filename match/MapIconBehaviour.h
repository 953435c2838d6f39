#pragma once
#include "match/MapTypes.h"
#include "platform/ui/Widgets.h"

namespace match {

// A death marker: a side-coloured cross where a character fell, fading out.
struct MapIconBehaviour {
  platform::ui::Image icon;
  Vec3 position;
};

}  // namespace match
