/*
 * Draws the lottery and match betting panes of the casino and fills both with content for
 * screenshots. DrawCasino2Pane picks the drawing function by pane name, and that function lays its
 * pane out anew each frame from the state of the game object behind it. Clicks, ticks and typed
 * numbers go straight back into that object, so no view state is kept here between frames. The
 * fill functions work on the same objects, buying tickets and placing bets for simulated players
 * once the demo profile is made and the pane is entered.
 */
#include "app/Casino2Views.h"

#include <algorithm>

#include "app/LoopViews.h"
#include "market/BotsBehaviour.h"

namespace app {
namespace {

using views::Add;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;
using views::kWhite;

// An item's rarity background with its picture on top.
void ItemPicture(FrontEnd& f, ImDrawList* dl, const core::Item& item, ImVec2 min, ImVec2 max) {
  // The background gives up its aspect ratio to fill the whole rectangle, while the picture is
  // inset by 4 px on each side so that a rim of the rarity stays visible.
  platform::ui::Image bg, pic;
  const auto rarity = f.game.items.GetRaritySprite(item);
  bg.sprite = {rarity.set, rarity.name};
  bg.preserveAspect = false;
  const auto picture = f.game.items.GetItemImage(item);
  pic.sprite = {picture.set, picture.name};
  f.painter.Image(dl, bg, min, max);
  f.painter.Image(dl, pic, Add(min, {4, 4}), Add(max, {-4, -4}));
}

// Passes no wrap width, so callers must leave enough room to the right of `at`.
void Line(FrontEnd& f, ImDrawList* dl, const std::string& text, ImVec2 at, const platform::Color& c, ImFont* font) {
  f.painter.RichText(dl, text, at, c, font);
}

// `right` is an absolute screen x, not a width. Tiles are 46 px wide and 50 px apart, so four need
// 3 * 50 + 46 = 196 px; with 195 px the fourth is left out.
void BetTiles(FrontEnd& f, ImDrawList* dl, const std::vector<games::BetItemTile>& tiles, ImVec2 at, float right) {
  const float s = 46;
  for (const auto& t : tiles) {
    if (at.x + s > right) break;  // the row shows what fits
    f.painter.Image(dl, t.background, at, Add(at, {s, s}));
    f.painter.Image(dl, t.image, Add(at, {3, 3}), Add(at, {s - 3, s - 3}));
    // A price row one small line tall, over the foot of the picture.
    if (!t.price.text.empty()) f.painter.Text(dl, t.price, Add(at, {0, s - 18}), Add(at, {s, s}), f.window.small);
    // `at` is a by-value copy, so moving it along the row does not affect the caller.
    at.x += s + 4;
  }
}

// Needs f.game.lotteryGame to be set; DrawCasino2Pane checks that. The list is drawn before the
// detail view, so a lottery clicked in this frame is already the one the detail view reads.
void DrawLottery(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& lottery = *f.game.lotteryGame;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  Line(f, dl, "Lottery", Add(min, {18, 14}), kGold, f.window.bold);
  f.painter.Text(dl, lottery.TimerText, {max.x - 320, min.y + 10}, {max.x - 18, min.y + 40}, f.window.bold);

  // The list takes half the pane up to 560 px: a pane 1000 px wide gives it 500 px, one of 1120 px
  // or more gives 560.
  const float listW = std::min(560.0f, (max.x - min.x) * 0.5f);
  const float resultsH = 150;
  // The set: one tile per lottery, scrolled.
  ImGui::SetCursorScreenPos(Add(min, {12, 48}));
  // The list starts 48 px down and is 60 px plus the results strip shorter than the pane, so it
  // ends 12 px above that strip, level with the bottom of the detail view.
  ImGui::BeginChild("##lotteries", {listW, max.y - min.y - 60 - resultsH}, false);
  // The tiles must go to the child's own draw list: that one is clipped to the scrolling region,
  // while `dl` would let them spill over the rest of the pane.
  ImDrawList* cl = ImGui::GetWindowDrawList();
  for (size_t i = 0; i < lottery.lotteryContent.Count(); ++i) {
    const auto& tile = lottery.lotteryContent[i];
    const ImVec2 t = ImGui::GetCursorScreenPos();
    const float w = listW - 16, h = 112;
    // The selection alone is not enough for the highlight; the detail panel must be visible too,
    // so a tile is not lit while no details are shown.
    const bool picked = lottery.lotteryPanel.visible && lottery.selectedLottery == tile.lottery;
    Painter::Panel(cl, t, Add(t, {w, h}), picked ? kCardLight : platform::Color{0.16f, 0.17f, 0.22f, 1}, 10);
    // A tile may have no item; its ticket lines and bar are drawn all the same.
    if (tile.itemObj) {
      ItemPicture(f, cl, *tile.itemObj, Add(t, {8, 8}), Add(t, {120, h - 8}));
      Line(f, cl, f.game.items.GetItemName(*tile.itemObj, true, true, true), Add(t, {132, 8}), kWhite, f.window.regular);
    }
    Line(f, cl, tile.TicketCost.text, Add(t, {132, 50}), kGold, f.window.small);
    Line(f, cl, tile.TicketRemaining.text, Add(t, {132, 70}), kMuted, f.window.small);
    if (!tile.LotteryInfo.text.empty()) Line(f, cl, tile.LotteryInfo.text, Add(t, {132, 90}), kWhite, f.window.small);
    // The track is 140 px wide, so a fraction of 0.25 fills 35 px. The value is not clamped here,
    // so the bar relies on Fraction() staying within 0 to 1.
    const float frac = tile.TicketRemainingSlider.Fraction();
    Painter::Panel(cl, Add(t, {w - 150, h - 18}), Add(t, {w - 10, h - 10}), {0.3f, 0.3f, 0.35f, 1}, 4);
    Painter::Panel(cl, Add(t, {w - 150, h - 18}), Add(t, {w - 150 + 140 * frac, h - 10}), kGold, 4);
    // Drawing on the draw list does not move ImGui's cursor, so the cursor is put back on the
    // tile's corner and one invisible button covers it all. The index in its id keeps the tiles
    // apart for ImGui.
    ImGui::SetCursorScreenPos(t);
    if (ImGui::InvisibleButton(("##lottery" + std::to_string(i)).c_str(), {w, h})) lottery.SelectLottery(tile.lottery);
    // Refers to ImGui's last item, so it has to follow the button directly.
    f.painter.focus.AddLastItem();
    ImGui::SetCursorScreenPos(Add(t, {0, h + 8}));
  }
  // A cursor move is not an item; this dummy makes the scroll range reach past the gap below the
  // last tile.
  ImGui::Dummy({1, 1});
  ImGui::EndChild();

  // The detail view of the chosen lottery.
  const ImVec2 dMin{min.x + listW + 28, min.y + 48}, dMax{max.x - 14, max.y - resultsH - 12};
  Painter::Panel(dl, dMin, dMax, {0.16f, 0.17f, 0.22f, 1}, 12);
  // Both tests are needed: the panel may be hidden, and lotteryItem is dereferenced in the other
  // branch.
  if (!lottery.lotteryPanel.visible || !lottery.lotteryItem) {
    Line(f, dl, "Pick a lottery to buy tickets.", Add(dMin, {16, 16}), kMuted, f.window.regular);
  } else {
    ItemPicture(f, dl, *lottery.lotteryItem, Add(dMin, {14, 14}), Add(dMin, {170, 124}));
    Line(f, dl, f.game.items.GetItemName(*lottery.lotteryItem, true, true, true), Add(dMin, {184, 16}), kWhite,
         f.window.bold);
    Line(f, dl, lottery.remainCountText.text, Add(dMin, {184, 64}), kMuted, f.window.regular);
    const float cw = dMax.x - dMin.x - 200;
    ImGui::SetCursorScreenPos(Add(dMin, {184, 92}));
    // ImGui reads a negative item width as a distance from the right edge, so the floor of 80 px
    // keeps a narrow pane from changing its meaning.
    ImGui::PushItemWidth(std::max(80.0f, cw * 0.6f));
    // ImGui edits an integer copy, which is written back only on a change; otherwise rounding the
    // value down each frame would overwrite what the game object holds.
    int amount = static_cast<int>(lottery.buySlider.Value());
    if (ImGui::SliderInt("##buySlider", &amount, 0, static_cast<int>(lottery.buySlider.maxValue)))
      lottery.buySlider.SetValue(static_cast<float>(amount));
    f.painter.focus.AddLastItem();
    ImGui::PopItemWidth();
    // The number is parsed from the field's text on each frame, and text that is empty or not a
    // number shows as 0.
    int typed = static_cast<int>(platform::ParseFloat(lottery.buyField.Value()).value_or(0));
    ImGui::SetCursorScreenPos(Add(dMin, {184, 126}));
    ImGui::PushItemWidth(100);
    // A negative entry is raised to 0, so -3 becomes "0". EndEdit follows SetText so that the
    // field handles the new text as a finished edit.
    if (ImGui::InputInt("##buyField", &typed, 0, 0)) {
      lottery.buyField.SetText(std::to_string(std::max(0, typed)));
      lottery.buyField.EndEdit();
    }
    ImGui::PopItemWidth();
    lottery.UpdateBuyButton();  // the wallet moves on other screens too
    // Reads the flag that UpdateBuyButton has just refreshed; in the other order the button would
    // lag one frame behind the wallet.
    ImGui::BeginDisabled(!lottery.buyButton.interactable);
    views::ButtonAt(f, lottery.buyButton, Add(dMin, {300, 122}), {std::min(180.0f, cw - 120), 34}, "buy");
    ImGui::EndDisabled();
    views::ButtonAt(f, lottery.BackButton, {dMax.x - 104, dMin.y + 12}, {90, 30}, "back");
    ImGui::SetCursorScreenPos(Add(dMin, {14, 170}));
    // The height is kept at 40 px or more because ImGui takes zero or a negative child size as an
    // instruction to use the remaining space.
    ImGui::BeginChild("##holders", {dMax.x - dMin.x - 28, std::max(40.0f, dMax.y - dMin.y - 182)}, false);
    // TextUnformatted prints the line as it is, so a percent sign in a nickname is not read as a
    // format.
    for (const auto& line : lottery.historyContent) ImGui::TextUnformatted(line->text.c_str());
    ImGui::EndChild();
  }

  // The results of the last draw.
  const ImVec2 rMin{min.x + 12, max.y - resultsH}, rMax{max.x - 12, max.y - 10};
  Line(f, dl, "Last draw", Add(rMin, {6, 0}), kGold, f.window.small);
  ImGui::SetCursorScreenPos(Add(rMin, {0, 20}));
  ImGui::BeginChild("##results", {rMax.x - rMin.x, rMax.y - rMin.y - 20}, false, ImGuiWindowFlags_HorizontalScrollbar);
  ImDrawList* rl = ImGui::GetWindowDrawList();
  if (lottery.lotteryHistoryContent.Empty()) ImGui::TextDisabled("No draw yet in this run.");
  for (const auto& r : lottery.lotteryHistoryContent) {
    const ImVec2 t = ImGui::GetCursorScreenPos();
    Painter::Panel(rl, t, Add(t, {320, 100}), {0.16f, 0.17f, 0.22f, 1}, 10);
    f.painter.Image(rl, r->background, Add(t, {6, 6}), Add(t, {94, 94}));
    f.painter.Image(rl, r->image, Add(t, {10, 10}), Add(t, {90, 90}));
    Line(f, rl, r->TicketInfo.text, Add(t, {102, 20}), kMuted, f.window.small);
    Line(f, rl, r->WinnerInfo.text, Add(t, {102, 48}), kWhite, f.window.small);
    // The card was only painted, so the dummy claims its 320 by 100 px in the layout. SameLine
    // then puts the next card beside it, which is what the horizontal scrollbar is for.
    ImGui::Dummy({320, 100});
    ImGui::SameLine();
  }
  ImGui::EndChild();
}

// Needs f.game.tournaments to be set. Without a match it draws the heading and one line and
// returns before any widget is submitted.
void DrawMatchBetting(FrontEnd& f, ImVec2 min, ImVec2 max) {
  auto& t = *f.game.tournaments;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  Line(f, dl, "Match Betting", Add(min, {18, 14}), kGold, f.window.bold);
  if (!t.HasMatch()) {
    Line(f, dl, "No match is announced.", Add(min, {18, 50}), kMuted, f.window.regular);
    return;
  }
  const float w = max.x - min.x;
  // Three columns share the width, with the cards capped at 300 px: a pane 680 px wide gives cards
  // of 200 px, and from 980 px on they stay at 300.
  const float cardW = std::min(300.0f, (w - 80) / 3);
  const float top = min.y + 48, cardH = 210;
  for (size_t i = 0; i < 2; ++i) {
    const float x = i == 0 ? min.x + 18 : max.x - 18 - cardW;
    const ImVec2 c0{x, top}, c1{x + cardW, top + cardH};
    Painter::Panel(dl, c0, c1, {0.16f, 0.17f, 0.22f, 1}, 12);
    f.painter.Image(dl, t.teamImages[i], Add(c0, {cardW / 2 - 50, 10}), Add(c0, {cardW / 2 + 50, 110}));
    f.painter.Text(dl, t.teamInfos[i], Add(c0, {0, 112}), Add(c0, {cardW, 156}), f.window.regular);
    f.painter.Text(dl, t.teamMultipliers[i], Add(c0, {0, 152}), Add(c0, {cardW, 176}), f.window.bold);
    views::ToggleAt(f, t.checks[i], Add(c0, {12, cardH - 32}), i == 0 ? "team1" : "team2");
  }
  const float mid = min.x + w / 2;
  // The countdown and the score share the same middle area, so just one of them is drawn.
  if (t.PreparingPanel.visible) {
    f.painter.Text(dl, t.StartingTimerText, {mid - 150, top + 20}, {mid + 150, top + 60}, f.window.large);
  } else {
    f.painter.Text(dl, t.FirstScore, {mid - 120, top + 20}, {mid - 20, top + 80}, f.window.large);
    Line(f, dl, ":", {mid - 4, top + 34}, kWhite, f.window.large);
    f.painter.Text(dl, t.SecondScore, {mid + 20, top + 20}, {mid + 120, top + 80}, f.window.large);
  }
  f.painter.Text(dl, t.SelectedTeamText, {mid - 150, top + 90}, {mid + 150, top + 120}, f.window.regular);
  ImGui::BeginDisabled(!t.BetButton.interactable);
  views::ButtonAt(f, t.BetButton, {mid - 90, top + 130}, {180, 38}, "matchbet");
  ImGui::EndDisabled();
  if (t.BetInfoPanel.visible) {
    // The text must fit between the cards. With w = 980 and cards of 300 px the gap is 344 px;
    // min(330, 320) gives 320, which leaves 12 px free on each side.
    const float bw = std::min(cardW * 1.1f, w - 2 * cardW - 60);
    f.painter.RichText(dl, t.BetInfoText.text, {mid - bw / 2, top + 176}, kWhite, f.window.small, 1, bw);
  }

  // The bets of this match, and the player's last five.
  const float listTop = top + cardH + 20, half = (w - 48) / 2;
  Line(f, dl, "Bets", {min.x + 18, listTop}, kGold, f.window.small);
  Line(f, dl, "Your last bets", {min.x + 30 + half, listTop}, kGold, f.window.small);
  // The lists start 20 px below listTop, so a height shortened by 34 ends them 14 px above the
  // pane's bottom. With w = 980 each is 466 px wide, and the right one ends 18 px from the edge.
  const ImVec2 listSize{half, max.y - listTop - 34};
  ImGui::SetCursorScreenPos({min.x + 18, listTop + 20});
  ImGui::BeginChild("##bets", listSize, false);
  ImDrawList* bl = ImGui::GetWindowDrawList();
  for (const auto& row : t.BetsContent) {
    const ImVec2 r = ImGui::GetCursorScreenPos();
    Painter::Panel(bl, r, Add(r, {half - 12, 78}), {0.16f, 0.17f, 0.22f, 1}, 8);
    Line(f, bl, row->Nickname.text, Add(r, {8, 4}), kWhite, f.window.small);
    // The row's panel ends at half - 12, so this limit keeps 8 px free inside it.
    BetTiles(f, bl, row->ItemsContent, Add(r, {8, 26}), r.x + half - 20);
    ImGui::Dummy({half - 12, 84});
  }
  ImGui::EndChild();
  ImGui::SetCursorScreenPos({min.x + 30 + half, listTop + 20});
  ImGui::BeginChild("##lastbets", listSize, false);
  ImDrawList* hl = ImGui::GetWindowDrawList();
  if (t.LastMatchContent.Empty()) ImGui::TextDisabled("No settled bet in this run.");
  for (const auto& row : t.LastMatchContent) {
    const ImVec2 r = ImGui::GetCursorScreenPos();
    // The outcome is read from the row's widgets: visible winnings mean a win, and the sprite name
    // "lastbetDraw" tells a draw from a loss. Renaming that sprite would tint draws red like
    // losses.
    const bool won = row->WinningsPanel.visible;
    const platform::Color tint = won ? platform::Color{0.14f, 0.3f, 0.18f, 1}
                                     : row->background.sprite.name == "lastbetDraw" ? platform::Color{0.25f, 0.25f, 0.3f, 1}
                                                                                   : platform::Color{0.32f, 0.14f, 0.14f, 1};
    // One tile row ends at 26 + 46 = 72 and a second at 78 + 46 = 124, so 80 and 132 both leave a
    // margin of 8 px.
    const float h = won ? 132 : 80;
    Painter::Panel(hl, r, Add(r, {half - 12, h}), tint, 8);
    Line(f, hl, row->LastMatchStatus.text, Add(r, {8, 4}), kWhite, f.window.small);
    BetTiles(f, hl, row->PlayerBetContent, Add(r, {8, 26}), r.x + half - 20);
    if (won) BetTiles(f, hl, row->WinningsContent, Add(r, {8, 78}), r.x + half - 20);
    ImGui::Dummy({half - 12, h + 6});
  }
  ImGui::EndChild();
}

// Live content for the shots: tickets and bets from the simulated players and the player.
void FillLottery(game::Game& g) {
  // The set must not be empty, because the loops below take the index modulo its size.
  auto& lottery = *g.lotteryGame;
  const auto& bots = g.players.Bots();
  // One set sold and drawn for the results row, then the running one.
  for (size_t i = 0; i < 40 && i < bots.size(); ++i)
    lottery.BuyTickets(static_cast<int>(i % lottery.Set().size()), 20, bots[i]->botData.nickname);
  lottery.DrawLotteries();
  // These tickets are bought after the draw, so they belong to the running set. The amounts cycle
  // from 3 to 9: bot 0 buys 3, bot 6 buys 9 and bot 7 buys 3 again.
  for (size_t i = 0; i < 24 && i < bots.size(); ++i) {
    const int index = static_cast<int>(i % lottery.Set().size());
    lottery.BuyTickets(index, 3 + static_cast<int>(i % 7), bots[i]->botData.nickname);
  }
  lottery.BuyTickets(0, 12, g.playerData.nickname);
  // The same call as a click on the first tile, here for the lottery in which the player has just
  // bought tickets.
  lottery.SelectLottery(0);
  lottery.buySlider.SetValue(5);
}

// Bots are taken in order, each staking up to three items that pass the access check; a bot
// without such an item places no bet.
void FillMatchBetting(game::Game& g) {
  auto& t = *g.tournaments;
  for (const auto& bot : g.players.Bots()) {
    // Counts the rows in the match rather than the bots tried, so a skipped bot does not use up
    // one of the eight places.
    if (t.BetsContent.Count() >= 8) break;
    core::ItemList stake;
    for (const auto& item : bot->botData.items) {
      if (stake.size() == 3) break;
      if (g.items.CheckItemInternalAccess(*item)) stake.push_back(item);
    }
    if (!stake.empty()) t.PlaceABet(stake, bot->botData.nickname, "");
  }
  // front() needs at least one item, so an empty inventory leaves the player without a bet.
  if (!g.playerData.items.empty()) {
    // The team is ticked before the bet is placed, so the choice is already made when PlaceABet
    // runs.
    t.checks[0].SetIsOn(true);
    t.PlaceABet({g.playerData.items.front()}, g.playerData.nickname, "");
  }
}

}  // namespace

// A known pane whose game object is not set also gives false, so a caller cannot tell it from an
// unknown name. The checks here are what lets the drawing functions dereference those objects
// freely.
bool DrawCasino2Pane(FrontEnd& front, const std::string& pane, ImVec2 min, ImVec2 max) {
  auto& g = front.game;
  if (pane == "LotteryPanel" && g.lotteryGame) {
    DrawLottery(front, min, max);
  } else if (pane == "MatchBettingPanel" && g.tournaments) {
    DrawMatchBetting(front, min, max);
  } else {
    return false;
  }
  return true;
}

// The entries are appended to the caller's list, so earlier shots keep their places. The lambdas
// capture nothing and work on the front end they are given; the profile comes first because the
// fill functions draw on its bots and items.
std::vector<ScreenShot> WithCasino2ScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back({"LotteryBehaviour", "the lottery: the running set, a lottery's tickets and the timer",
                   [](FrontEnd& f) {
                     MakeLoopDemoProfile(f.game);
                     f.game.shell->mainMenu.EnterToMenu("CasinoPanel");
                     f.game.shell->casinoMenu.EnterTheMenu("LotteryPanel");
                     FillLottery(f.game);
                   }});
  shots.push_back({"TournamentsBehaviour", "match betting: two teams, the countdown and the bets placed",
                   [](FrontEnd& f) {
                     MakeLoopDemoProfile(f.game);
                     f.game.shell->mainMenu.EnterToMenu("CasinoPanel");
                     f.game.shell->casinoMenu.EnterTheMenu("MatchBettingPanel");
                     FillMatchBetting(f.game);
                   }});
  return shots;
}

}  // namespace app
