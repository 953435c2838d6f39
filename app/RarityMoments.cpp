/*
 * Celebrates a rare item coming out of a case with one fanfare and an animated burst. Draw is
 * meant to run each frame: it asks Reveal how long the current item has been showing and hands
 * that time to DrawBurst, which derives the whole picture from it. The only state kept is the item
 * being celebrated and its start time.
 */
#include "app/RarityMoments.h"

#include <algorithm>
#include <cmath>

namespace app {

// Knives and gloves count at any rarity, weapons only when Covert. Other item types don't count,
// whatever their rarity.
bool IsRareReveal(const items::ItemsManager& items, const core::Item& item) {
  const auto type = items.GetItemType(item);
  if (type == core::ItemType::Knife || type == core::ItemType::Gloves) return true;
  return type == core::ItemType::Weapon && items.GetItemRarity(item) == core::ItemRarity::Covert;
}

double RarityMoments::Reveal(const items::ItemsManager& items, const inventory::ItemInspectionBehaviour& ins,
                             double now, platform::AudioPlayer& audio) {
  const auto& item = ins.inspectionItem;
  // The item is tested before it is dereferenced. Forgetting it here lets the same item start
  // over, fanfare included, when it is shown again.
  if (!ins.screen.visible || !ins.isCaseOpening || !item || !IsRareReveal(items, *item)) {
    revealed_.reset();
    return -1;
  }
  // The item is held weakly, so this doesn't keep it alive. An expired reference locks to null,
  // which can't equal the item tested above, and so counts as a new reveal.
  if (revealed_.lock() != item) {
    revealed_ = item;
    start_ = now;
    audio.PlaySound(kFanfare);
  }
  return now - start_;
}

void RarityMoments::DrawBurst(ImDrawList* dl, ImVec2 c, float radius, ImU32 colour, double seconds) {
  const float t = static_cast<float>(std::max(0.0, seconds));
  // Half way, at 0.35 seconds, it has reached 1 - 0.5^3 = 0.875, and from 0.7 seconds on it stays
  // at 1.
  const float open = 1 - std::pow(1 - std::min(t / 0.7f, 1.0f), 3.0f);  // eases out
  const ImVec4 col = ImGui::ColorConvertU32ToFloat4(colour);
  auto with = [&](float alpha) { return ImGui::ColorConvertFloat4ToU32({col.x, col.y, col.z, alpha}); };
  // A glow that swells with the burst and settles.
  for (int i = 14; i >= 1; --i) dl->AddCircleFilled(c, radius * open * 0.055f * i, with(0.035f), 64);
  // Rays, turning slowly, long and short in turn, fading towards their tips.
  constexpr int kRays = 18;
  // Eighteen rays stand 20 degrees apart. Half a ray is 4.5 degrees, so each is 9 wide with a gap
  // of 11.
  const float turn = t * 0.25f, half = static_cast<float>(M_PI) / kRays * 0.45f;
  // Raw triangles are textured too; the font atlas's white pixel leaves their colours unchanged.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  for (int i = 0; i < kRays; ++i) {
    const float a = turn + i * 2 * static_cast<float>(M_PI) / kRays;
    const float len = radius * open * (i % 2 ? 0.8f : 1.2f);
    dl->PrimReserve(3, 3);
    // Read after PrimReserve, which may restart the numbering, and before the vertices are
    // written, which advances it.
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    dl->PrimWriteVtx(c, uv, with(0.55f));
    dl->PrimWriteVtx({c.x + std::cos(a - half) * len, c.y + std::sin(a - half) * len}, uv, with(0));
    dl->PrimWriteVtx({c.x + std::cos(a + half) * len, c.y + std::sin(a + half) * len}, uv, with(0));
  }
  // A ring running out in the first second.
  if (t < 1.0f) dl->AddCircle(c, radius * (0.2f + 1.3f * t), with(0.7f * (1 - t)), 64, 6 * (1 - t) + 1);
}

void RarityMoments::Draw(ImDrawList* dl, const items::ItemsManager& items, const inventory::ItemInspectionBehaviour& ins,
                         double now, platform::AudioPlayer& audio, ImVec2 centre, float radius) {
  // Called even when nothing will be drawn, because this call also clears the last reveal.
  const double since = Reveal(items, ins, now, audio);
  if (since < 0) return;
  const auto type = items.GetItemType(*ins.inspectionItem);
  const bool special = type == core::ItemType::Knife || type == core::ItemType::Gloves;
  const platform::Color c = special ? platform::Color{1, 0.82f, 0.3f, 1} : items.GetRarityColor(*ins.inspectionItem);
  DrawBurst(dl, centre, radius, ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, 1}), since);
}

}  // namespace app
