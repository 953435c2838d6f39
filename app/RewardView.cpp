/*
 * Draws the daily-reward pane: two reward cards side by side, a strip for the time-server message
 * and the clicker panel wherever room is left. Sizes come from the pane's corners on each call, so
 * nothing is kept between frames. The reward and clicker behaviours own the state. Their texts and
 * buttons are copied, restyled and handed to the painter, so the colours and labels chosen here do
 * not reach the game.
 */
#include <algorithm>

#include "app/LoopViews.h"
#include "app/OperationViews.h"

namespace app::views {

namespace {

constexpr const char* kNoInternet = "No answer from the time server. Check your connection and try again.";

// `slot` indexes five parallel arrays of the reward (range, shown flag, tile, button, button
// text), so it must be valid in each of them.
void DrawRewardCard(FrontEnd& front, ImDrawList* dl, containers::DailyRewardBehaviour& reward, size_t slot,
                    const char* title, ImVec2 a, ImVec2 b) {
  Painter::Panel(dl, a, b, kCardLight, 12);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(a, {16, 12}), Painter::Color(kWhite), title);
  platform::ui::Text range = reward.rangeTexts[slot];
  range.color = kGold;
  range.align = platform::ui::Align::MiddleLeft;
  front.painter.Text(dl, range, {b.x - 130, a.y + 10}, {b.x - 12, a.y + 34}, front.window.bold);
  // The square tile is at most 160 wide and leaves 16 on either side: a card 300 wide gets
  // min(160, 268) = 160, starting 70 from its left edge.
  const float tile = std::min(160.0f, b.x - a.x - 32);
  const ImVec2 t{(a.x + b.x - tile) / 2, a.y + 44};
  // The tile is dereferenced on the strength of this flag alone, so it must be set only when the
  // slot has a tile.
  if (reward.tileShown[slot]) {
    DrawItemTile(front, dl, *reward.rewardTiles[slot], t, Add(t, {tile, tile}));
  } else {
    Painter::Panel(dl, t, Add(t, {tile, tile}), kCard, 10);
    dl->AddText(front.window.large, front.window.large->FontSize, Add(t, {tile / 2 - 8, tile / 2 - 16}),
                Painter::Color(kMuted), "?");
  }
  platform::ui::Button button = reward.rewardButtons[slot];
  button.label = reward.buttonTexts[slot].text;
  ImGui::SetCursorScreenPos({a.x + 16, b.y - 54});
  front.painter.Button(button, {b.x - a.x - 32, 40}, slot == 0 ? "freereward" : "adreward");
}

}  // namespace

void DrawDailyReward(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& reward = *front.game.dailyReward;
  auto& clicker = *front.game.clicker;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(front.window.large, front.window.large->FontSize, Add(min, {24, 16}), Painter::Color(kWhite),
              "Daily Reward");
  const float gap = 18, top = min.y + 64;
  // The cards share what the margins and the gap leave: a pane 600 wide gives (600 - 48 - 18) / 2
  // = 267 each.
  const float cardW = std::min(300.0f, (max.x - min.x - 48 - gap) / 2), cardH = 300;
  const ImVec2 freeA{min.x + 24, top};
  DrawRewardCard(front, dl, reward, 0, "Free reward", freeA, Add(freeA, {cardW, cardH}));
  const ImVec2 adA{freeA.x + cardW + gap, top};
  DrawRewardCard(front, dl, reward, 1, "Advert reward", adA, Add(adA, {cardW, cardH}));
  if (reward.noInternetMessage.visible) {
    const ImVec2 a{min.x + 24, top + cardH + 12};
    Painter::Panel(dl, a, {adA.x + cardW, a.y + 44}, {0.45f, 0.16f, 0.16f, 1}, 8);
    front.painter.RichText(dl, kNoInternet, Add(a, {14, 12}), kWhite, front.window.regular, 1, 2 * cardW);
  }

  // The clicker beside the rewards, or below them in a narrow pane.
  ImVec2 c{adA.x + cardW + gap, top};
  // A pane 1000 wide leaves 316 beside the cards; one 900 wide leaves 216, so the clicker moves
  // below and takes 852. The 68 clears the message strip: 12 above it, 44 high, 12 below.
  float w = max.x - 24 - c.x;
  if (w < 260) {
    c = {min.x + 24, top + cardH + 68};
    w = max.x - min.x - 48;
  }
  const ImVec2 cMax{c.x + w, std::min(max.y - 20, c.y + cardH)};
  // The tap button gets the panel's height less 146, so this limit keeps it at least 54 high.
  if (cMax.y - c.y < 200) return;
  Painter::Panel(dl, c, cMax, kCardLight, 12);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(c, {16, 12}), Painter::Color(kWhite), "Clicker");
  const platform::ui::Text* lines[] = {&clicker.balanceText, &clicker.perClickText, &clicker.bonusText};
  for (int k = 0; k < 3; ++k) {
    const float y = c.y + 44 + 26 * static_cast<float>(k);
    platform::ui::Text text = *lines[k];
    text.align = platform::ui::Align::MiddleLeft;
    text.color = k == 0 ? kGold : kMuted;
    front.painter.Text(dl, text, {c.x + 16, y}, {cMax.x - 16, y + 24}, front.window.bold);
  }
  platform::ui::Button tap = clicker.tapArea;
  tap.label = "Tap";
  ImGui::SetCursorScreenPos({c.x + 16, c.y + 130});
  front.painter.Button(tap, {w - 32, cMax.y - c.y - 146}, "clickertap");
}

}  // namespace app::views
