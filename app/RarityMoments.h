#pragma once
#include <imgui.h>

#include <memory>

#include "core/Item.h"
#include "inventory/ItemInspectionBehaviour.h"
#include "items/ItemsManager.h"
#include "platform/AudioPlayer.h"

namespace app {

// Whether an item gets the rare reveal: a Covert weapon, a knife or gloves.
bool IsRareReveal(const items::ItemsManager& items, const core::Item& item);

// The moment a rare item is won: a burst of light behind it and a fanfare, once per item won.
class RarityMoments {
 public:
  static constexpr const char* kFanfare = "rareReveal";

  // The seconds since the inspected item was revealed as a won rare item, or a negative number
  // when there is nothing to show (not a win, not rare). Plays the fanfare on the first call for
  // each won item.
  double Reveal(const items::ItemsManager& items, const inventory::ItemInspectionBehaviour& ins, double now,
                platform::AudioPlayer& audio);
  // Rays opening from `centre`, a ring running out and a glow, in `colour`, `seconds` after the reveal.
  static void DrawBurst(ImDrawList* dl, ImVec2 centre, float radius, ImU32 colour, double seconds);
  // Both, behind the inspected item.
  void Draw(ImDrawList* dl, const items::ItemsManager& items, const inventory::ItemInspectionBehaviour& ins,
            double now, platform::AudioPlayer& audio, ImVec2 centre, float radius);

 private:
  std::weak_ptr<core::Item> revealed_;
  double start_ = 0;
};

}  // namespace app
