#include "app/MatchViews.h"

#include <algorithm>
#include <string>

#include "app/LoopViews.h"
#include "app/MatchMapView.h"
#include "app/RankViews.h"
#include "platform/Format.h"

namespace app {

using views::Add;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;
using views::kWhite;

namespace {

using Align = platform::ui::Align;

platform::ui::Text Label(std::string text, const platform::Color& color = kWhite, Align align = Align::MiddleLeft) {
  platform::ui::Text t;
  t.text = std::move(text);
  t.color = color;
  t.align = align;
  return t;
}

bool ButtonAt(FrontEnd& front, const std::string& label, ImVec2 at, ImVec2 size, const char* id, bool selected = false) {
  ImGui::SetCursorScreenPos(at);
  return front.painter.Button(label, size, id, selected);
}

void StartWatching(FrontEnd& front) {
  if (front.game.matchFlow.matchStarted) front.overlay = [](FrontEnd& f) { DrawMatchMap(f); };
}

void DrawHistory(FrontEnd& front, ImDrawList*, ImVec2 min, ImVec2 max) { DrawMatchHistoryPanel(front, min, max); }

void DrawMatchFound(FrontEnd& front) {
  auto& flow = front.game.matchFlow;
  if (!flow.matchFoundPanel) return;
  ImDrawList* dl = views::BeginOverlay("##matchfound", 0.6f);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 a{size.x / 2 - 220, size.y / 2 - 120}, b{size.x / 2 + 220, size.y / 2 + 120};
  auto& layout = front.painter.layout;
  layout.PushPanel("##matchfound", a, b);
  Painter::Panel(dl, a, b, kCard, 14);
  front.painter.Text(dl, Label("Match found", kGold, Align::MiddleCenter), Add(a, {20, 16}), {b.x - 20, a.y + 60},
                     front.window.large);
  front.painter.Text(dl, Label(flow.CountdownText(), kWhite, Align::MiddleCenter), Add(a, {20, 70}),
                     {b.x - 20, a.y + 120}, front.window.large);
  if (ButtonAt(front, "Accept", {a.x + 120, b.y - 80}, {200, 52}, "##accept")) {
    flow.AcceptMatch();
    StartWatching(front);
  }
  layout.PopPanel();
  ImGui::End();
}

// One participant's row: nickname, kills, deaths, score.
void StatRow(FrontEnd& front, ImDrawList* dl, const match::PlayerMatch& p, ImVec2 a, ImVec2 b, bool local) {
  Painter::Panel(dl, a, b, local ? kCardLight : kCard, 6);
  const float w = b.x - a.x;
  const auto side = match::SideColor(static_cast<core::Team>(p.side));
  front.painter.Text(dl, Label(p.profile ? p.profile->nickname : p.nickname, side), Add(a, {10, 0}),
                     {a.x + w * 0.55f, b.y}, front.window.regular);
  const int stats[3] = {p.kills, p.deaths, p.score};
  for (int i = 0; i < 3; ++i)
    front.painter.Text(dl, Label(std::to_string(stats[i]), kWhite, Align::MiddleCenter),
                       {a.x + w * (0.58f + 0.14f * static_cast<float>(i)), a.y},
                       {a.x + w * (0.70f + 0.14f * static_cast<float>(i)), b.y}, front.window.regular);
}

void StatList(FrontEnd& front, const char* id, const std::vector<const match::PlayerMatch*>& rows, ImVec2 min,
              ImVec2 max) {
  auto& flow = front.game.matchFlow;
  views::ScrollGrid(front, id, min, max, rows.size(), {max.x - min.x, 30}, 4,
                    [&](ImDrawList* dl, size_t k, ImVec2 a, ImVec2 b) {
                      StatRow(front, dl, *rows[k], a, b, flow.IsLocal(rows[k]->nickname));
                      return false;
                    });
}

void DrawBuyMenu(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& flow = front.game.matchFlow;
  auto& buy = front.game.buyMenu;
  if (buy.shown && !flow.buyWindowOpen) buy.ContinueButton();  // the window closed under it
  if (!buy.shown) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a{min.x + 60, min.y + 90}, b{max.x - 60, max.y - 70};
  Painter::Panel(dl, a, b, kCard, 14);
  auto& layout = front.painter.layout;
  layout.PushPanel("##buymenu", a, b);
  const auto side = buy.side == "T" ? core::Team::T : core::Team::CT;
  front.painter.Text(dl, Label("Buy menu  " + buy.side, match::SideColor(side)), Add(a, {18, 12}),
                     {b.x - 330, a.y + 50}, front.window.large);
  if (buy.backButton && ButtonAt(front, "Back", {b.x - 310, a.y + 12}, {140, 40}, "##buyback"))
    buy.SelectWeaponType("Back");
  if (ButtonAt(front, "Close", {b.x - 158, a.y + 12}, {140, 40}, "##buyclose")) buy.ContinueButton();
  const ImVec2 listMin{a.x + 18, a.y + 66}, listMax{b.x - 18, b.y - 18};
  if (buy.activePanel == "TypePanel") {
    std::vector<std::string> groups;
    for (const auto& slot : buy.weaponPanels) {
      const std::string g = match::BuyMenuBehaviour::GroupName(slot.group);
      if (slot.visible && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    views::ScrollGrid(front, "##buygroups", listMin, listMax, groups.size(), {220, 70}, 12,
                      [&](ImDrawList*, size_t k, ImVec2 ga, ImVec2 gb) {
                        if (ButtonAt(front, groups[k], ga, {gb.x - ga.x, gb.y - ga.y}, "##group"))
                          buy.SelectWeaponType(groups[k]);
                        return false;
                      });
  } else {
    std::vector<const match::BuyWeaponSlot*> slots;
    for (const auto& slot : buy.weaponPanels)
      if (slot.visible && buy.activePanel == match::BuyMenuBehaviour::GroupName(slot.group)) slots.push_back(&slot);
    views::ScrollGrid(front, "##buyslots", listMin, listMax, slots.size(), {220, 150}, 12,
                      [&](ImDrawList* gdl, size_t k, ImVec2 sa, ImVec2 sb) {
                        const auto& slot = *slots[k];
                        Painter::Panel(gdl, sa, sb, kCardLight, 10);
                        const float h = sb.y - sa.y;
                        platform::ui::Image pic;
                        pic.sprite = {"WeaponsHUD/", slot.weaponName};
                        front.painter.Image(gdl, pic, Add(sa, {16, 8}), {sb.x - 16, sa.y + h * 0.45f});
                        if (!slot.weaponCost.empty())
                          front.painter.Text(gdl,
                                             Label(slot.weaponCost, slot.affordable ? platform::Color{0, 1, 0, 1}
                                                                                    : platform::Color{1, 0, 0, 1},
                                                   Align::MiddleCenter),
                                             {sa.x + 8, sa.y + h * 0.47f}, {sb.x - 8, sa.y + h * 0.62f},
                                             front.window.bold);
                        ImGui::BeginDisabled(!slot.affordable);
                        if (ButtonAt(front, slot.weaponName, {sa.x + 8, sb.y - h * 0.32f}, {sb.x - sa.x - 16, h * 0.32f - 8},
                                     "##slot"))
                          buy.BuyWeapon(slot.weaponName);
                        ImGui::EndDisabled();
                        return false;
                      });
  }
  layout.PopPanel();
}

}  // namespace

void DrawMatchSearch(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& flow = front.game.matchFlow;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  const float gap = 12;
  float x = min.x + 20;
  const bool competitive = flow.findType == match::MatchType::competitive;
  struct Mode {
    const char* text;
    const char* label;
    bool selected;
  };
  const Mode modes[] = {{"Team Deathmatch", "Team Deathmatch", !competitive && !flow.historyPanel},
                        {"Competitive", "Competitive", competitive && !flow.historyPanel},
                        {"MatchHistory", "Match history", flow.historyPanel}};
  for (const auto& m : modes) {
    if (ButtonAt(front, m.label, {x, min.y + 18}, {190, 44}, m.text, m.selected)) flow.SelectType(m.text);
    x += 190 + gap;
  }
  front.painter.Text(dl, Label(flow.modeLabel, kGold), {x + 10, min.y + 18}, {max.x - 20, min.y + 62},
                     front.window.bold);
  const ImVec2 listMin{min.x + 20, min.y + 80};
  const ImVec2 listMax{max.x - 20, max.y - (flow.searchPanel ? 96 : 20)};
  if (flow.historyPanel) {
    DrawHistory(front, dl, listMin, listMax);
  } else {
    const auto& maps = flow.mapPool;
    views::ScrollGrid(front, "##maps", listMin, listMax, maps.size(), {240, 170}, 14,
                      [&](ImDrawList* gdl, size_t k, ImVec2 a, ImVec2 b) {
                        Painter::Panel(gdl, a, b, kCardLight, 10);
                        platform::ui::Image emblem;
                        emblem.sprite = {"Collections/", "The " + maps[k]};
                        const float h = b.y - a.y;
                        front.painter.Image(gdl, emblem, Add(a, {(b.x - a.x) / 2 - h * 0.28f, 10}),
                                            {a.x + (b.x - a.x) / 2 + h * 0.28f, a.y + 10 + h * 0.56f});
                        if (ButtonAt(front, maps[k], {a.x + 10, b.y - h * 0.3f}, {b.x - a.x - 20, h * 0.3f - 10},
                                     "##map")) {
                          flow.SelectMap(maps[k]);
                        }
                        return false;
                      });
  }
  if (flow.searchPanel) {
    const ImVec2 a{min.x + 20, max.y - 84}, b{max.x - 20, max.y - 20};
    Painter::Panel(dl, a, b, kCardLight, 10);
    const std::string what = std::string(flow.selectedType == match::MatchType::competitive ? "Competitive: "
                                                                                            : "Team Deathmatch: ") +
                             flow.searchedMap;
    front.painter.Text(dl, Label(what, kGold), Add(a, {16, 0}), {a.x + (b.x - a.x) * 0.4f, b.y}, front.window.bold);
    front.painter.Text(dl, Label(flow.SearchText()), {a.x + (b.x - a.x) * 0.42f, a.y}, {b.x - 200, b.y},
                       front.window.regular);
    if (ButtonAt(front, "Cancel", {b.x - 180, a.y + 10}, {164, 44}, "##cancel")) flow.CancelSearch();
  }
  DrawMatchFound(front);
}

void DrawMatchPanels(FrontEnd& front, ImVec2 min, ImVec2 max) {
  DrawRankScreen(front);
  auto& flow = front.game.matchFlow;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (ButtonAt(front, flow.statsOpen ? "Hide scoreboard" : "Scoreboard", {max.x - 200, max.y - 50}, {190, 40},
               "##stats"))
    flow.OpenStatsMenu();
  ImGui::BeginDisabled(!flow.buyWindowOpen);
  if (ButtonAt(front, "Buy", {max.x - 320, max.y - 50}, {110, 40}, "##buy")) front.game.buyMenu.OpenBuyMenu();
  ImGui::EndDisabled();
  if (flow.winnerPanel) {
    const ImVec2 c{(min.x + max.x) / 2, min.y + 60};
    const ImVec2 a{c.x - 260, c.y - 34}, b{c.x + 260, c.y + 34};
    Painter::Panel(dl, a, b, kCard, 12);
    front.painter.Text(dl, Label(flow.winnerText, match::SideColor(*flow.winnerPanel), Align::MiddleCenter),
                       Add(a, {12, 0}), {b.x - 12, b.y}, front.window.large);
  }
  DrawBuyMenu(front, min, max);
  if (!flow.statsOpen) return;
  const ImVec2 a{min.x + 40, min.y + 110}, b{max.x - 40, max.y - 70};
  Painter::Panel(dl, a, b, kCard, 14);
  auto& layout = front.painter.layout;
  layout.PushPanel("##scoreboard", a, b);
  const float w = b.x - a.x;
  const char* heads[3] = {"Kills", "Deaths", "Score"};
  for (int i = 0; i < 3; ++i)
    front.painter.Text(dl, Label(heads[i], kMuted, Align::MiddleCenter),
                       {a.x + 16 + (w - 32) * (0.58f + 0.14f * static_cast<float>(i)), a.y + 10},
                       {a.x + 16 + (w - 32) * (0.70f + 0.14f * static_cast<float>(i)), a.y + 36}, front.window.small);
  if (flow.selectedType == match::MatchType::competitive) {
    const float mid = (a.y + 46 + b.y - 16) / 2;
    front.painter.Text(dl, Label("Counter-Terrorists  " + std::to_string(flow.Data().score[0]), match::kCTColor),
                       {a.x + 16, a.y + 40}, {b.x - 16, a.y + 64}, front.window.bold);
    StatList(front, "##ctrows", flow.ByScore(0), {a.x + 16, a.y + 68}, {b.x - 16, mid - 6});
    front.painter.Text(dl, Label("Terrorists  " + std::to_string(flow.Data().score[1]), match::kTColor),
                       {a.x + 16, mid}, {b.x - 16, mid + 24}, front.window.bold);
    StatList(front, "##trows", flow.ByScore(1), {a.x + 16, mid + 28}, {b.x - 16, b.y - 16});
  } else {
    auto rows = flow.ByScore();
    if (rows.size() > 10) rows.resize(10);
    StatList(front, "##tdrows", rows, {a.x + 16, a.y + 44}, {b.x - 16, b.y - 16});
  }
  layout.PopPanel();
}

std::vector<ScreenShot> WithMatchScreenShots(std::vector<ScreenShot> shots) {
  auto search = [](FrontEnd& f, bool competitive) {
    MakeDemoProfile(f.game, f.muchContent);
    f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
    f.game.matchFlow.botsJoinWhileSearching = false;
    f.game.matchFlow.SelectType(competitive ? "Competitive" : "Team Deathmatch");
    f.game.matchFlow.SelectMap(f.game.matchFlow.mapPool.empty() ? "Saltworks" : f.game.matchFlow.mapPool.front());
  };
  shots.push_back({"FindMatchBehaviour", "the Play tab searching a Competitive match, a button per map",
                   [search](FrontEnd& f) {
                     search(f, true);
                     f.game.Advance(7.2);
                   }});
  shots.push_back({"MatchFoundPrompt", "the match-found prompt with its countdown", [search](FrontEnd& f) {
                     search(f, true);
                     for (const auto& p : f.game.players.playerList())
                       if (!p.isPlayer && !f.game.matchFlow.matchFound)
                         f.game.matchFlow.EnterTheMatch(p.nickname, match::MatchType::competitive);
                     f.game.Advance(2.1);
                   }});
  shots.push_back({"MatchmakingBehaviour", "a Competitive match in progress with the scoreboard open",
                   [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     std::string error;
                     if (!StartMapMatch(f.game, match::MatchType::competitive, "Canalside", error)) return;
                     f.overlay = [](FrontEnd& fe) { DrawMatchMap(fe); };
                     f.game.Advance(25);
                     f.game.matchFlow.OpenStatsMenu();
                   }});
  shots.push_back({"BuyMenuBehaviour", "the buy menu's pistols at the start of a Competitive round", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     std::string error;
                     if (!StartMapMatch(f.game, match::MatchType::competitive, "Saltworks", error)) return;
                     f.overlay = [](FrontEnd& fe) { DrawMatchMap(fe); };
                     f.game.Advance(0.5);
                     // The shot runs its frames after this: keep the buy window open for them.
                     f.game.matchFlow.SetBuyWindow(true);
                     f.game.buyMenu.OpenBuyMenu();
                     f.game.buyMenu.SelectWeaponType("Pistols");
                   }});
  shots.push_back({"MatchHistory", "the match history of the last five matches", [](FrontEnd& f) {
                     MakeDemoProfile(f.game, f.muchContent);
                     auto& history = f.game.gameState;
                     const char* maps[] = {"Saltworks", "Canalside", "Redcliff", "Lowtown", "Cinderyard"};
                     for (int i = 0; i < 5; ++i) {
                       core::MatchHistory m;
                       m.result = i % 3 == 0 ? core::MatchResult::Victory
                                  : i % 3 == 1 ? core::MatchResult::Loss
                                               : core::MatchResult::Abandoned;
                       m.mapName = maps[i];
                       m.score = {8, i + 2};
                       m.startTime = f.game.ctx.Now();
                       m.endTime = f.game.ctx.Now();
                       history.AddMatchHistory(m);
                     }
                     f.game.shell->mainMenu.EnterToMenu("MatchmakingPanel");
                     f.game.matchFlow.SelectType("MatchHistory");
                   }});
  return shots;
}

}  // namespace app
