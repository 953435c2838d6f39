/*
 * Draws the game's window with ImGui from the state kept in the game's shell and screens, and
 * hands presses back to those objects. RunStartup steps the loading sequence and paints its
 * progress; afterwards BuildFrame applies the UI scale, opens the frame, deals with Escape and
 * draws the main menu, then the overlays, the form, the inspection, the warning and the
 * notifications. That order settles what lies on top and which state a press meets. The name of
 * the current panel picks the pane to draw, and a placeholder stands in when no view takes the
 * name. The draw methods share the painter and the window's fonts.
 */
#include "app/FrontEnd.h"

#include <imgui_stdlib.h>

#include <algorithm>

#include "app/Casino2Views.h"
#include "app/LoadingSequence.h"
#include "app/CasinoViews.h"
#include "app/DevViews.h"
#include "app/LoopViews.h"
#include "app/StatsView.h"
#include "app/EconomyView.h"
#include "app/MatchViews.h"
#include "app/TradeView.h"
#include "app/OperationViews.h"
#include "platform/Format.h"

namespace app {
namespace {

const platform::Color kCard{0.12f, 0.13f, 0.17f, 0.96f};
const platform::Color kGold{0.98f, 0.76f, 0.25f, 1};
const platform::Color kMuted{0.62f, 0.66f, 0.74f, 1};
const platform::Color kWhite{1, 1, 1, 1};

// Friendly names for the menus' panels.
std::string Title(const std::string& panel) {
  static const std::pair<const char*, const char*> names[] = {
      {"HomePanel", "Home"},           {"InventoryPanel", "Inventory"},     {"ShopPanel", "Shop"},
      {"CasinoPanel", "Casino"},       {"MarketPanel", "Market"},           {"MatchmakingPanel", "Play"},
      {"OperationsPanel", "Operations"}, {"LoadoutPanel", "Loadout"},       {"TradeupPanel", "Trade Up"},
      {"UpgraderPanel", "Upgrader"},   {"CrashPanel", "Crash"},             {"JackpotPanel", "Jackpot"},
      {"LotteryPanel", "Lottery"},     {"MatchBettingPanel", "Match Betting"},
      {"PlayersInspectorPanel", "Players"}, {"FloatDatabasePanel", "Float Database"},
      {"TradingPanel", "Trading"},     {"DailyRewardPanel", "Daily Reward"}, {"SettingsPanel", "Settings"},
      {"UnboxingStatsPanel", "Unboxing Stats"}, {"EconomyPanel", "Economy"},
  };
  for (const auto& [k, v] : names)
    if (panel == k) return v;
  // A name outside the table comes back unchanged, so a panel without an entry still gets a label.
  // An empty name stays empty, which is why DrawMainMenu and DrawServices test for it before they
  // call.
  return panel;
}

ImVec2 Add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// DrawAuthForm sets this height aside when it sizes the avatar list, and DrawUiScaleRow draws with
// it, so both have to use the same constant.
constexpr float kScaleRowH = 36;  // the settings form's UI scale row

}  // namespace

// Members are initialised in the order the class declares them, not the order written here; the
// painter is handed the textures, so they have to be declared before it.
FrontEnd::FrontEnd(game::Game& g, Window& w)
    : game(g), window(w), textures(w.Renderer(), g.ctx.resources), painter{w, textures} {}

// Shows framesPerStep frames before the first step and after each step that ran, so the bar is
// seen to move. The result is Quit when the window closes or quitAsked says so, Failed with
// `error` filled in, or Ready. Events are polled only while frames are shown, so with 0 frames per
// step a quit is not noticed here.
FrontEnd::Startup FrontEnd::RunStartup(std::string& error, int framesPerStep, const std::function<bool()>& quitAsked) {
  loading = true;
  LoadingSequence sequence(game);
  bool quit = false;
  // The label and progress are read once per call, so the frames of one batch show the same step.
  auto show = [&](int frames) {
    loadingLabel = sequence.Label();
    loadingProgress = sequence.Progress();
    for (int f = 0; f < frames && !quit; ++f) {
      // A quit noticed here still lets this frame finish, which keeps BeginFrame and EndFrame
      // paired; the loop's condition stops the next one. quitAsked may be empty, and it is asked
      // only while the window itself wants to go on.
      quit = !window.PollEvents() || (quitAsked && quitAsked());
      ApplyUiScale();
      window.BeginFrame();
      DrawLoading();
      window.EndFrame();
    }
  };
  show(framesPerStep);
  // A catch-up slice is a frame's work already: one frame each.
  while (!quit && sequence.RunNext()) show(sequence.CatchingUp() ? std::min(framesPerStep, 1) : framesPerStep);
  loading = false;
  if (quit) {
    sequence.Quit();
    return Startup::Quit;
  }
  if (sequence.Failure()) {
    error = *sequence.Failure();
    return Startup::Failed;
  }
  return Startup::Ready;
}

// The mixer belongs to the shell, so without a shell there is nothing to open. A failed open is
// logged and goes no further: sound is optional and the caller gets no result to check.
void FrontEnd::StartSound() {
  if (!game.shell) return;
  std::string error;
  if (!sound.Open(game.shell->mixer, error)) {
    game.ctx.Log("No sound (" + error + "); the game plays silent.");
  } else if (sound.Driver() == "dummy" || sound.Driver() == "disk") {
    // SDL's dummy driver discards the sound and its disk driver writes it to a file. Both open
    // without an error, so only the driver's name tells that the game will be silent.
    game.ctx.Log("Sound goes to SDL's " + sound.Driver() + " driver; nothing will be heard.");
  }
}

// Paints straight onto ImGui's foreground list, so it needs no window of its own, only a frame
// that has begun. RunStartup and BuildFrame both use it while `loading` is set.
void FrontEnd::DrawLoading() {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddRectFilledMultiColor({0, 0}, size, IM_COL32(16, 18, 26, 255), IM_COL32(16, 18, 26, 255),
                              IM_COL32(34, 26, 48, 255), IM_COL32(34, 26, 48, 255));
  const char* title = "CASEWORKS";
  // The huge width limit and the wrap width of 0 measure the title as one unbroken line; half of
  // what the display has left over then centres it.
  const ImVec2 ts = window.large->CalcTextSizeA(window.large->FontSize * 1.6f, 1e9f, 0, title);
  dl->AddText(window.large, window.large->FontSize * 1.6f, {(size.x - ts.x) / 2, size.y * 0.36f},
              Painter::Color(kGold), title);
  const float barW = std::min(560.0f, size.x * 0.6f), barH = 14;
  const ImVec2 bar{(size.x - barW) / 2, size.y * 0.56f};
  dl->AddRectFilled(bar, Add(bar, {barW, barH}), IM_COL32(50, 54, 66, 255), 7);
  // The fill is at least as wide as the bar is high, so its rounded ends keep their shape: on a
  // 560 wide bar, progress 0.01 would be 5.6 wide and is drawn 14 wide.
  dl->AddRectFilled(bar, Add(bar, {std::max(barH, barW * loadingProgress), barH}), Painter::Color(kGold), 7);
  platform::ui::Text line;
  line.text = loadingLabel.empty() ? "Starting…" : loadingLabel;
  line.color = kMuted;
  line.align = platform::ui::Align::UpperCenter;
  // The text box reaches 100 past the bar on both sides, which leaves a long label more room than
  // the bar's own width.
  painter.Text(dl, line, {bar.x - 100, bar.y + 28}, {bar.x + barW + 100, bar.y + 78}, window.regular);
}

// Passes the window's two scales to the setting, then asks the window for the scale the setting
// arrives at. This runs every frame, so a failure is logged only when its message differs from the
// last one kept in uiScaleError_; otherwise the log would fill at the frame rate.
void FrontEnd::ApplyUiScale() {
  auto& setting = game.uiScaleSetting;
  setting.SetDisplay(window.DisplayScale(), window.FittingScale());
  std::string error;
  if (window.SetUiScale(setting.Effective(), error)) return;
  if (error != uiScaleError_) game.ctx.Log("The UI keeps its scale: " + error);
  uiScaleError_ = error;
}

// BuildFrame stops short of presenting, so a caller can also build a frame, look at it and decide
// about Present separately.
void FrontEnd::DrawFrame() {
  BuildFrame();
  window.Present();
}

void FrontEnd::BuildFrame() {
  // The scale changes before the frame begins, as in RunStartup, so a whole frame is laid out with
  // one scale.
  ApplyUiScale();
  window.BeginFrame();
  painter.layout.BeginFrame();
  // The layout and focus records are opened for this frame before anything is drawn, because the
  // widgets below add themselves to both as they go.
  painter.focus.BeginFrame(window.TakeTab());
  // While loading, nothing else is touched: TrackPanels, HandleEscape and the draw methods use
  // game.shell without testing it, so it has to exist by the time `loading` is cleared.
  if (loading) {
    DrawLoading();
  } else {
    // This comes before HandleEscape, which compares the history with panelShown_ and needs it to
    // name the panel on show now. A tab pressed later in this frame is picked up here on the next
    // one.
    TrackPanels();
    // When the developer tools report that they used the keys, Escape is not looked at, so one
    // press does not act in two places.
    if (!DeveloperToolsKeys(*this)) HandleEscape();
    DrawMainMenu();
    DrawLoopOverlays(*this);
    DrawCasinoOverlays(*this);
    DrawMatchOverlays(*this);
    // An optional hook, empty unless someone sets it. It draws after the game's own overlays and
    // before the form, the inspection and the warning.
    if (overlay) overlay(*this);
    DrawAuthForm();
    DrawInspection();
    DrawWarning();
    DrawNotifications();
    DrawDeveloperTools(*this);
  }
  window.FinishFrame();
}

// Finds a change of panel by comparing names once a frame, whichever code made the change, and
// stores the panel that was left. Going from Home to Shop to Market leaves Home and Shop in
// panelsBefore_ and Market in panelShown_.
void FrontEnd::TrackPanels() {
  const std::string now = game.shell->mainMenu.menus.Current();
  if (now == panelShown_) return;
  // A long walk keeps only its latest steps.
  constexpr size_t kRemembered = 32;
  // On the first call panelShown_ is still empty, and an empty name must not become a step to go
  // back to.
  if (!panelShown_.empty()) panelsBefore_.push_back(panelShown_);
  // At most one name is added per call, so removing one is enough: at 33 the oldest goes and 32
  // stay.
  if (panelsBefore_.size() > kRemembered) panelsBefore_.erase(panelsBefore_.begin());
  panelShown_ = now;
}

// Gives one Escape press to the first open layer it finds and returns, so a press closes one thing
// at most. The tests run from the topmost layer down to the panels, so a new layer has to be
// tested at the place where it lies on the screen. Some layers use the press up without closing,
// such as the warning or the form for a first profile.
void FrontEnd::HandleEscape() {
  // The `false` turns key repeat off: holding Escape down would otherwise close layer after layer.
  if (!ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return;
  if (ImGui::GetIO().WantTextInput) return;  // the field lets go of the keyboard, nothing more
  auto& sh = *game.shell;
  if (sh.warning.panel.visible) return;  // read once, closed by its button
  if (sh.auth.form.visible) {
    if (sh.auth.changingSettings) sh.auth.Cancel();
    return;  // a first profile has to be made
  }
  if (sh.inspection.screen.visible) {
    sh.inspection.CloseInspectMenu();
    return;
  }
  // The match covers the menus: Escape closes its buy menu and leaves the tab behind it alone.
  if (game.matchFlow.matchStarted) {
    if (game.buyMenu.shown) game.buyMenu.ContinueButton();
    return;
  }
  // Only itemsInteraction is tested here, yet tradeupContract is used as well, so the two have to
  // be set up together.
  if (game.itemsInteraction) {
    // The casino's pop-ups lie over the loop's: the trade-up letter, the stake panel.
    if (game.tradeupContract->LetterPanel.visible) return game.tradeupContract->CloseContractButton.Click();
    if (game.itemsInteraction->Shown()) return game.itemsInteraction->CloseButton.Click();
  }
  // One test stands for the whole group: the item menus, the opening screens and the marketplace
  // screen are used below without tests of their own, so they have to exist whenever the inventory
  // does.
  if (game.inventory) {
    if (game.itemActions->panel.visible) return game.itemActions->CloseMenu();
    if (game.itemOptions->menu.visible) return game.itemOptions->CloseOptions();
    if (game.openingPackages->panel.visible) {
      if (game.openingPackages->CloseButton.visible) game.openingPackages->CloseButton.Click();
      return;
    }
    // While this screen is shown the press ends here even if neither button is visible. Falling
    // through would change the panel behind a roll that is still running.
    if (game.openingMenu->Shown()) {
      if (game.openingMenu->SkipButton.visible) return game.openingMenu->SkipRoll();
      if (game.openingMenu->CloseButton.visible) game.openingMenu->CloseButton.Click();  // not mid-roll
      return;
    }
    if (game.marketplaceScreen->PlayerListingsPanel.visible) return game.marketplaceScreen->ShowPlayerListingsPanel();
    if (game.marketplaceScreen->ListingInspectionPanel.visible) return game.marketplaceScreen->CloseListing();
  }
  if (sh.mainMenu.servicesMenu.visible) return sh.services.CloseServices();
  // Back along the panels shown before; from the first one, home.
  auto& menu = sh.mainMenu;
  std::string back = "HomePanel";
  // Takes names off the end until one differs from the panel on show. With Home and Shop stored
  // and Market shown, the first press goes to Shop and the second to Home; a third finds the list
  // empty, `back` is still HomePanel, and the test after the loop returns without doing anything.
  while (!panelsBefore_.empty()) {
    std::string before = std::move(panelsBefore_.back());
    panelsBefore_.pop_back();
    if (before != panelShown_) {
      back = std::move(before);
      break;
    }
  }
  if (back == panelShown_) return;
  menu.EnterToMenu(back);
  // Without this, TrackPanels would see a change on the next frame and store the panel just left,
  // and Escape would swing between two panels. Reading Current() instead of copying `back` records
  // where the menu really is.
  panelShown_ = menu.menus.Current();  // going back is no step forward
}

// Darkens everything the current ImGui window has drawn so far, so it is called between Begin and
// End, before the content that should stay bright. An alpha of 0 to 1 becomes 0 to 255, cut to a
// whole number: 0.5 gives 127.
void FrontEnd::Backdrop(float alpha) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::GetBackgroundDrawList();
  ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, size, IM_COL32(0, 0, 0, static_cast<int>(alpha * 255)));
}

// Mixes two kinds of coordinates: the draw list takes screen positions, while SetCursorPos counts
// from the window's corner. They agree because DrawMainMenu puts its window at 0, 0; in a window
// elsewhere the buttons would come apart from the bar.
void FrontEnd::DrawTopBar(ImDrawList* dl, ImVec2 size) {
  auto& profile = game.playerData;
  dl->AddRectFilledMultiColor({0, 0}, {size.x, 72}, IM_COL32(24, 27, 36, 255), IM_COL32(30, 26, 42, 255),
                              IM_COL32(30, 26, 42, 255), IM_COL32(24, 27, 36, 255));
  dl->AddLine({0, 72}, {size.x, 72}, IM_COL32(250, 190, 60, 120), 2);
  platform::ui::Image avatar;
  // Avatars are found by number: an avatarID of 7 asks for the sprite "7" in the set "Avatars/".
  avatar.sprite = {"Avatars/", std::to_string(profile.avatarID)};
  painter.Image(dl, avatar, {14, 9}, {68, 63});
  // A long name ends in an ellipsis before the first tab.
  painter.Text(dl, views::Label(profile.nickname.empty() ? "New player" : profile.nickname), {80, 12}, {292, 36},
               window.bold);
  const std::string money = platform::Format("${0:0.00}", profile.dollars);
  dl->AddText(window.bold, window.bold->FontSize, {80, 40}, Painter::Color(kGold), money.c_str());

  auto& menu = game.shell->mainMenu;
  ImGui::SetCursorPos({300, 16});
  for (const auto& panel : shell::MainMenuBehaviour::PanelNames()) {
    const bool current = menu.menus.IsShown(panel);
    // The label is the friendly title, but the menu is entered by the panel's own name, which is
    // the key the rest of the code compares.
    if (painter.Button(Title(panel), {0, 40}, "menu", current)) menu.EnterToMenu(panel);
    ImGui::SameLine();
  }
  // Placed from the right edge so that it follows the display's width: two buttons of 90 in a
  // strip of 200 leave 20 for the gap and the margin.
  ImGui::SetCursorPos({size.x - 200, 16});
  if (painter.Button("Services", {90, 40}, "services")) menu.EnterServicesMenu();
  ImGui::SameLine();
  if (painter.Button("Settings", {90, 40}, "settings")) game.shell->auth.ChangeSettings();
}

// Fills a pane with a title and one line for panels that no view draws. It uses the current
// window's list, so it has to be called inside a window.
void FrontEnd::DrawPlaceholder(ImVec2 min, ImVec2 max, const std::string& title, const std::string& line) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(window.large, window.large->FontSize, Add(min, {28, 24}), Painter::Color(kWhite), title.c_str());
  dl->AddText(window.regular, window.regular->FontSize, Add(min, {28, 70}), Painter::Color(kMuted), line.c_str());
}

// The welcome card takes 62% of the width and 220 of the height, the player panel stands beside it
// after a gap of 20, and the market cards fill the area from 240 down.
void FrontEnd::DrawHome(ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto& profile = game.playerData;
  // Welcome card.
  const ImVec2 cardMax{min.x + (max.x - min.x) * 0.62f, min.y + 220};
  dl->AddRectFilledMultiColor(min, cardMax, IM_COL32(44, 36, 70, 255), IM_COL32(70, 44, 60, 255),
                              IM_COL32(40, 30, 40, 255), IM_COL32(26, 28, 44, 255));
  const std::string hello = profile.nickname.empty() ? "Welcome to Caseworks" : "Welcome back, " + profile.nickname;
  dl->AddText(window.large, window.large->FontSize, Add(min, {30, 28}), Painter::Color(kWhite), hello.c_str());
  painter.RichText(dl,
                   "Open containers, trade on the <b>Market</b>, stake your items in the <color=#F5C040FF>Casino</color> "
                   "and climb the ranks in matches against the other players.",
                   Add(min, {30, 80}), kMuted, window.regular, 1, cardMax.x - min.x - 60);
  const std::string level = platform::Format("Profile level {0}", profile.rank[1]);
  dl->AddText(window.bold, window.bold->FontSize, Add(min, {30, 170}), Painter::Color(kGold), level.c_str());

  // The player panel.
  DrawPlayerPanel({cardMax.x + 20, min.y}, {max.x, min.y + 220});

  // The newest items on the market, as small cards.
  const ImVec2 lMin{min.x, min.y + 240};
  Painter::Panel(dl, lMin, max, kCard, 14);
  dl->AddText(window.bold, window.bold->FontSize, Add(lMin, {24, 18}), Painter::Color(kWhite), "Fresh on the Market");
  // These point into the marketplace's own list, so they hold only as long as that list is not
  // changed; nothing in this method changes it.
  std::vector<const core::ItemLot*> newest;
  const auto& lotList = game.marketplace.MarketItems;
  // Runs from the end of the list, so the latest entry comes first. k stays one above the index
  // because an unsigned count cannot go below zero: with 30 lots the indexes run from 29 down to
  // 6, which makes 24.
  for (size_t k = lotList.Size(); k > 0 && newest.size() < 24; --k) newest.push_back(&lotList.At(k - 1));
  const float tileW = 150, tileH = 150, gap = 14;
  // At least one card per row, however narrow the area. For a width of 1232, 1192 divided by 164
  // is 7.27, so 7 cards stand side by side.
  const int perRow = std::max(1, static_cast<int>((max.x - lMin.x - 40) / (tileW + gap)));
  // Each row is 30 taller than its tile to hold the price line under it.
  const int rows = std::max(1, static_cast<int>((max.y - lMin.y - 60) / (tileH + 30)));
  // Cards beyond the rows that fit are left out, as this area does not scroll.
  for (int i = 0; i < std::min<int>(static_cast<int>(newest.size()), perRow * rows); ++i) {
    const auto& lot = *newest[static_cast<size_t>(i)];
    const core::Item& item = *lot.sellingItem;
    // The remainder gives the column and the division the row: with 7 per row, card 9 is in column
    // 2 of row 1, which is 352 right of and 236 below the panel's corner.
    const ImVec2 t{lMin.x + 24 + (i % perRow) * (tileW + gap), lMin.y + 56 + (i / perRow) * (tileH + 30)};
    platform::ui::Image bg, pic;
    const auto rarity = game.items.GetRaritySprite(item);
    bg.sprite = {"Rarities/", std::string(core::EnumName(game.items.GetItemRarity(item)))};
    (void)rarity;
    // The rarity picture is a background, so it is stretched over the whole tile instead of
    // keeping its proportions.
    bg.preserveAspect = false;
    painter.Image(dl, bg, t, Add(t, {tileW, tileH}));
    const auto image = game.items.GetItemImage(item);
    pic.sprite = {image.set, image.name};
    painter.Image(dl, pic, Add(t, {8, 14}), Add(t, {tileW - 8, tileH - 44}));
    platform::ui::Text name;
    name.text = game.items.GetItemName(item, true, true, true);
    // The foot of the tile, a share of kRarityBar of its height, is kept free of text; the name's
    // box ends 2 above it.
    const float bar = tileH * kRarityBar;
    painter.Text(dl, name, Add(t, {6, tileH - bar - 38}), Add(t, {tileW - 6, tileH - bar - 2}), window.small);
    const std::string price = platform::Format("${0:0.00}", lot.Price);
    dl->AddText(window.bold, window.bold->FontSize, Add(t, {6, tileH + 4}), Painter::Color(kGold), price.c_str());
  }
}

void FrontEnd::DrawCasino(ImVec2 min, ImVec2 max) {
  auto& casino = game.shell->casinoMenu;
  ImGui::SetCursorScreenPos(min);
  for (const auto& panel : shell::CasinoMenuBehaviour::PanelNames()) {
    const bool current = casino.menus.IsShown(panel);
    if (painter.Button(Title(panel), {0, 36}, "casino", current)) casino.EnterTheMenu(panel);
    ImGui::SameLine();
  }
  // Read after the tabs are drawn, so a tab pressed in this frame already shows its own pane.
  const std::string current = casino.menus.Current();
  // Each of these two draws the pane and returns true if it knows the name, so at most one view
  // fills the area and the placeholder is left for a name neither takes.
  if (DrawCasinoGame(*this, current, {min.x, min.y + 56}, max)) return;
  if (DrawCasino2Pane(*this, current, {min.x, min.y + 56}, max)) return;
  DrawPlaceholder({min.x, min.y + 56}, max, Title(current),
                  "Bets, rounds and their history appear here as the casino opens its tables.");
}

void FrontEnd::DrawServices() {
  auto& menu = game.shell->mainMenu;
  auto& services = game.shell->services;
  // Told every frame and ahead of the early return. Placed after it, the inspector would never
  // hear that the services had been closed and would go on counting as shown.
  game.shell->playersInspector.SetShown(menu.servicesMenu.visible && services.menus.IsShown("PlayersInspectorPanel"));
  if (!menu.servicesMenu.visible) return;
  // The services cover the menu's panel: their list on the left, the chosen service beside it.
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const ImVec2 min{24, 96}, max{size.x - 24, size.y - 24};
  ImGui::SetNextWindowPos(min);
  ImGui::SetNextWindowSize({max.x - min.x, max.y - min.y});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.08f, 0.09f, 0.11f, 1));
  ImGui::Begin("##services", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar);
  // Begin has already painted the background, so the colour can go at once; left on the stack it
  // would tint windows opened later.
  ImGui::PopStyleColor();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float listW = 230;
  Painter::Panel(dl, min, {min.x + listW, max.y}, kCard, 14);
  dl->AddText(window.bold, window.bold->FontSize, Add(min, {20, 18}), Painter::Color(kGold), "Services");
  float y = min.y + 56;
  for (const auto& panel : shell::ServicesMenuBehaviour::PanelNames()) {
    const bool current = services.menus.IsShown(panel);
    ImGui::SetCursorScreenPos({min.x + 16, y});
    if (painter.Button(Title(panel), {listW - 32, 38}, "svc", current)) {
      // Settings is a form over the services: the pane under it stays the one the player chose.
      if (panel == "SettingsPanel") {
        game.shell->auth.ChangeSettings();
      } else {
        services.EnterTheMenu(panel);
      }
    }
    // A button of 38 and a gap of 10.
    y += 48;
  }
  ImGui::SetCursorScreenPos({min.x + 16, max.y - 58});
  // Visibility was tested at the top, so the rest of this frame still draws the pane and the
  // window goes on the next one.
  if (painter.Button("Close", {listW - 32, 38}, "svc")) services.CloseServices();
  const ImVec2 pMin{min.x + listW + 16, min.y};
  const std::string current = services.menus.Current();
  // The names are compared in turn, but DrawOperationService draws while it is being tested and
  // returns whether it took the name, which is why its branch is empty. A new service needs its
  // own branch before the placeholder.
  if (current == "PlayersInspectorPanel") {
    DrawPlayersInspector(pMin, max);
  } else if (current == "TradingPanel") {
    DrawTrading(*this, pMin, max);
  } else if (DrawOperationService(*this, current, pMin, max)) {
  } else if (current == "UnboxingStatsPanel") {
    views::DrawUnboxingStats(*this, pMin, max);
  } else if (current == "EconomyPanel") {
    views::DrawEconomy(*this, pMin, max);
  } else {
    DrawPlaceholder(pMin, max, current.empty() ? "Services" : Title(current),
                    "This service opens in a coming update.");
  }
  ImGui::End();
}

void FrontEnd::DrawMainMenu() {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
  // This window covers the display, so it must not come to the front when clicked; it would then
  // hide the windows that are drawn over it.
  ImGui::Begin("##main", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoSavedSettings);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  DrawTopBar(dl, size);
  const ImVec2 min{24, 96}, max{size.x - 24, size.y - 24};
  // Read after the top bar, so a tab pressed there changes the pane in the same frame.
  const std::string panel = game.shell->mainMenu.menus.Current();
  // Both functions draw the panel if they know its name and return true. They are asked before the
  // names below, so a branch such as InventoryPanel is reached only when neither of them takes it.
  if (DrawOperationPanel(*this, panel, min, max) || DrawLoopPanel(*this, panel, min, max)) {
    // the inventory, the shop and the market draw themselves
  } else if (panel == "HomePanel") {
    DrawHome(min, max);
  } else if (panel == "InventoryPanel") {
    DrawPlayersInspector(min, max);
  } else if (panel == "CasinoPanel") {
    DrawCasino(min, max);
  } else if (panel == "MatchmakingPanel") {
    DrawMatchSearch(*this, min, max);
  } else {
    DrawPlaceholder(min, max, panel.empty() ? "Caseworks" : Title(panel),
                    "This part of the game opens in a coming update.");
  }
  ImGui::End();
  // The services open an ImGui window of their own, so the main window is ended first.
  DrawServices();
}

// Draws on the foreground list, which ImGui renders above its windows, so notices stay readable
// over the form, the inspection and the warning.
void FrontEnd::DrawNotifications() {
  auto& service = game.shell->notifications;
  if (service.notifyContent.Empty()) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // The container sits just past the right edge; pop-ups slide 500 units in and out again.
  const float w = 440, h = 86, x0 = size.x + 20;
  float y = 88;
  for (const auto& p : service.notifyContent) {
    // Those that do not fit wait below the window and come up as the ones above them leave.
    if (y + h > size.y) break;
    // The sliding lives in the notice's own position. On a 1280 wide display x0 is 1300, so a
    // position of -500 puts the card from 800 to 1240.
    const float x = x0 + p->root.position.x;
    const ImVec2 a{x, y}, b{x + w, y + h};
    // The shadow goes in first, 3 right and 5 down, so the card covers all but its edge.
    dl->AddRectFilled({a.x + 3, a.y + 5}, {b.x + 3, b.y + 5}, IM_COL32(0, 0, 0, 90), 14);
    dl->AddRectFilledMultiColor(a, b, IM_COL32(34, 38, 52, 250), IM_COL32(46, 40, 62, 250),
                                IM_COL32(46, 40, 62, 250), IM_COL32(34, 38, 52, 250));
    dl->AddRect(a, b, IM_COL32(250, 190, 60, 160), 14, 0, 2);
    painter.Image(dl, p->Icon, {a.x + 12, a.y + 11}, {a.x + 76, a.y + 75});
    // A one-line title and a body of two lines at most, ending in an ellipsis inside the card.
    painter.Text(dl, views::Label(p->MainText.text), {a.x + 90, a.y + 8}, {b.x - 14, a.y + 32}, window.bold);
    painter.Text(dl, views::Label(p->AdditionalText.text, kMuted, platform::ui::Align::UpperLeft),
                 {a.x + 90, a.y + 36}, {b.x - 14, b.y - 6},
                 window.regular);
    // Cards are 98 apart: on a 720 high display they start at 88, 186, 284, 382, 480 and 578, and
    // a seventh at 676 would pass the bottom.
    y += h + 12;
  }
  (void)dl;
}

// One form serves two cases, told apart by changingSettings: making the first profile, and
// changing the settings, which adds the volume, the UI scale and Cancel. Values stay in the auth
// object; this method shows them and passes edits and presses back.
void FrontEnd::DrawAuthForm() {
  auto& auth = game.shell->auth;
  if (!auth.form.visible) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::GetForegroundDrawList();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
  // For a first profile the backdrop is opaque and hides the menu; for the settings it takes the
  // form's own alpha, so the menu can show through.
  ImGui::PushStyleColor(ImGuiCol_WindowBg,
                        auth.changingSettings ? ImVec4(0, 0, 0, auth.form.background.a) : ImVec4(0.05f, 0.06f, 0.08f, 1));
  // The backdrop is a real window instead of a painted rectangle, so it also catches the mouse and
  // the controls behind it cannot be pressed.
  ImGui::Begin("##authback", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImGui::End();
  ImGui::PopStyleColor();

  const ImVec2 formSize{640, auth.changingSettings ? 620.0f : 500.0f};
  ImGui::SetNextWindowPos({(size.x - formSize.x) / 2, (size.y - formSize.y) / 2});
  ImGui::SetNextWindowSize(formSize);
  // Not from the match-found prompt above it: taking the focus would cancel a press on Accept.
  if (!game.shell->warning.panel.visible && !game.matchFlow.matchFoundPanel) TakeKeyboard("##auth");
  ImGui::Begin("##auth", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImGui::PushFont(window.large);
  ImGui::TextUnformatted(auth.title.text.c_str());
  ImGui::PopFont();
  ImGui::TextColored({0.62f, 0.66f, 0.74f, 1}, "%s",
                     auth.changingSettings ? "Change your nickname, avatar, sound volume and UI scale."
                                           : "Pick a nickname and an avatar. Other players will see both.");
  ImGui::Spacing();
  // The auth object's field holds the text. The buffer is filled from it every frame and written
  // back only when ImGui reports an edit.
  nicknameBuffer_ = auth.nicknameField.Value();
  ImGui::SetNextItemWidth(-1);
  if (ImGui::InputTextWithHint("##nick", auth.nicknameField.placeholder.c_str(), &nicknameBuffer_))
    auth.nicknameField.SetText(nicknameBuffer_);
  // Both calls describe the last ImGui item, so they have to follow the field directly, before
  // another item is submitted.
  painter.focus.AddLastItem(true);
  painter.layout.AddLastItem(LayoutItem::Kind::Field, "nickname");
  // The hint goes through "%s", so a percent sign in it is shown and not read as a format.
  if (auth.nicknameHint.visible) ImGui::TextColored({1, 0.45f, 0.4f, 1}, "%s", auth.nicknameHint.text.c_str());
  ImGui::Spacing();
  ImGui::TextUnformatted("Avatar");
  // The buttons keep the foot of the form; the avatars take what the hint and the volume leave.
  const ImGuiStyle& style = ImGui::GetStyle();
  // Measured up from the form's foot, so the buttons stay put whatever stands above them. With a
  // padding of 8, a form of 500 puts them at 448.
  const float buttonH = 44, buttonsY = formSize.y - style.WindowPadding.y - buttonH;
  float below = style.ItemSpacing.y * 2;
  if (auth.changingSettings)
    below += ImGui::GetTextLineHeight() + ImGui::GetFrameHeight() + kScaleRowH + style.ItemSpacing.y * 3;
  // The cursor has already passed the title, the field and the hint, so a visible hint makes the
  // list shorter instead of pushing the buttons down. Below 80 it shrinks no further.
  const float avatarsH = std::max(80.0f, buttonsY - below - ImGui::GetCursorPosY());
  ImGui::BeginChild("##avatars", {0, avatarsH}, false);
  const float tile = 76;
  // n tiles need only n - 1 gaps, so one gap is added to the width before dividing: 616 wide gives
  // 624 / 84, which is 7 per row.
  const int perRow = std::max(1, static_cast<int>((ImGui::GetContentRegionAvail().x + 8) / (tile + 8)));
  int i = 0;
  painter.layout.BeginList("avatars", auth.avatarList.Count());
  for (auto& a : auth.avatarList) {
    // The first tile of a row gets no SameLine and so drops to a new line; with 7 per row those
    // are tiles 0, 7 and 14.
    if (i % perRow) ImGui::SameLine();
    // The tiles share the label "##a", and the pushed index is what gives each its own ImGui id.
    ImGui::PushID(i++);
    // Kept before the button is submitted, because submitting it moves the cursor and the picture
    // has to land on the button's own place.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##a", {tile, tile})) a->tile.Click();
    painter.focus.AddLastItem();
    painter.layout.AddLastItem(LayoutItem::Kind::Tile, "avatar " + a->tile.name);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The choice is stored only as the tile's tint, so this compares colours; changing how
    // AuthBehaviour marks a tile changes this test too.
    const bool chosen = a->tile.image.color == shell::AuthBehaviour::kSelected;
    dl->AddRectFilled(at, Add(at, {tile, tile}), chosen ? IM_COL32(40, 200, 90, 255) : IM_COL32(30, 32, 40, 255), 12);
    // Works on a copy, since the tile's own colour has to survive as the mark of the choice.
    platform::ui::Image pic = a->tile.image;
    pic.color = {1, 1, 1, 1};  // the tint marks the choice; draw the face itself untinted
    painter.Image(dl, pic, Add(at, {5, 5}), Add(at, {tile - 5, tile - 5}));
    ImGui::PopID();
  }
  painter.layout.EndList();
  ImGui::EndChild();
  if (auth.changingSettings) {
    float v = auth.volumeSlider.Value();
    ImGui::TextUnformatted(auth.volumeText.text.c_str());
    ImGui::SetNextItemWidth(-1);
    // The empty format hides ImGui's number, as the text above already tells the volume. The
    // slider is written only when moved.
    if (ImGui::SliderFloat("##volume", &v, 0, 1, "")) auth.volumeSlider.SetValue(v);
    painter.focus.AddLastItem();
    painter.layout.AddLastItem(LayoutItem::Kind::Field, "volume");
    DrawUiScaleRow();
  }
  ImGui::SetCursorPosY(buttonsY);
  // Cancel needs both conditions: a first profile has nothing to go back to, the same rule
  // HandleEscape follows.
  if (auth.cancelButton.visible && auth.changingSettings) {
    const float half = (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x) / 2;
    painter.Button(auth.cancelButton, {half, buttonH}, "cancel");
    ImGui::SameLine();
    painter.Button(auth.submitButton, {half, buttonH}, "submit");
  } else {
    painter.Button(auth.submitButton, {-1, buttonH}, "submit");
  }
  ImGui::End();
}

// Lays the row out by hand: the caption takes what the three buttons leave, and each button is
// placed from a running x.
void FrontEnd::DrawUiScaleRow() {
  auto& setting = game.uiScaleSetting;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float buttonW = 44, displayW = 120;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Four pieces have three gaps between them: at a width of 624 and a spacing of 8, the caption
  // gets 624 - 88 - 120 - 24 = 392.
  const float captionW = width - 2 * buttonW - displayW - 3 * style.ItemSpacing.x;
  // A copy, so that the colour and alignment set here do not reach the setting.
  platform::ui::Text caption = setting.caption;
  caption.color = kWhite;
  caption.align = platform::ui::Align::MiddleLeft;
  painter.Text(ImGui::GetWindowDrawList(), caption, at, {at.x + captionW, at.y + kScaleRowH}, window.regular);
  float x = at.x + captionW + style.ItemSpacing.x;
  for (const auto* b : {&setting.smaller, &setting.larger, &setting.fromDisplay}) {
    // The buttons are told apart by address, and fromDisplay is the one that gets the wider size.
    const float w = b == &setting.fromDisplay ? displayW : buttonW;
    ImGui::SetCursorScreenPos({x, at.y});
    painter.Button(*b, {w, kScaleRowH}, b->name.c_str());
    x += w + style.ItemSpacing.x;
  }
}

// A full-size backdrop window dims the screen and catches clicks, and the box follows it. The
// continue button is the only way on, since HandleEscape ignores the key while this panel is
// visible.
void FrontEnd::DrawWarning() {
  auto& warning = game.shell->warning;
  if (!warning.panel.visible) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0.7f));
  ImGui::Begin("##warnback", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImGui::End();
  ImGui::PopStyleColor();
  const ImVec2 box{560, 330};
  ImGui::SetNextWindowPos({(size.x - box.x) / 2, (size.y - box.y) / 2});
  ImGui::SetNextWindowSize(box);
  // DrawAuthForm does not ask for the keyboard while this panel is visible, so the two do not take
  // it from each other every frame.
  TakeKeyboard("##warning");
  ImGui::Begin("##warning", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImGui::PushFont(window.large);
  ImGui::TextColored({0.98f, 0.76f, 0.25f, 1}, "Before you start");
  ImGui::PopFont();
  ImGui::Spacing();
  ImGui::PushTextWrapPos(box.x - 24);
  ImGui::TextUnformatted(warning.message.text.c_str());
  ImGui::PopTextWrapPos();
  // The button starts 64 above the box's foot and is 44 high, which leaves 20 under it however
  // short the message is.
  ImGui::SetCursorPosY(box.y - 64);
  painter.Button(warning.continueButton, {-1, 44}, "continue");
  ImGui::End();
}

void FrontEnd::DrawPlayerPanel(ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  auto& p = game.shell->playerPanel;
  Painter::Panel(dl, min, max, kCard, 14);
  painter.Image(dl, p.Avatar, Add(min, {20, 20}), Add(min, {100, 100}));
  // A long name ends in an ellipsis before the service medal's button.
  const float nameEnd = p.GetServiceButton.visible ? max.x - 210 : max.x - 20;
  // The service button begins 200 before the panel's right edge, so a name ending at 210 stops 10
  // short of it.
  painter.Text(dl, views::Label(p.Name.text), Add(min, {116, 22}), {nameEnd, min.y + 46}, window.bold);
  painter.Image(dl, p.RankImage, Add(min, {116, 50}), Add(min, {156, 90}));
  dl->AddText(window.regular, window.regular->FontSize, Add(min, {164, 60}), Painter::Color(kGold), p.Rank.text.c_str());
  const ImVec2 bar = Add(min, {20, 116});
  const float barW = max.x - min.x - 40;
  dl->AddRectFilled(bar, Add(bar, {barW, 10}), IM_COL32(50, 54, 66, 255), 5);
  // Never narrower than the bar's height of 10, so that an almost empty bar keeps its round ends.
  dl->AddRectFilled(bar, Add(bar, {std::max(10.0f, barW * p.RankSlider.Fraction()), 10}), Painter::Color(kGold), 5);
  // The casts cut off fractions, so 1250.7 reads as 1250.
  const std::string xp = platform::Format("{0} / {1} XP", static_cast<int64_t>(p.RankSlider.Value()),
                                          static_cast<int64_t>(p.RankSlider.maxValue));
  dl->AddText(window.small, window.small->FontSize, Add(bar, {0, 16}), Painter::Color(kMuted), xp.c_str());
  painter.Image(dl, p.SkillGroupImage, Add(min, {20, 156}), Add(min, {120, 196}));
  dl->AddText(window.regular, window.regular->FontSize, Add(min, {130, 166}), Painter::Color(kWhite),
              p.SkillGroup.text.c_str());
  // Medals are laid from the right edge towards the left, 44 wide with gaps of 6, so the first one
  // in the list stands furthest right.
  float mx = max.x - 24 - 44;
  for (const auto& medal : p.MedalsContent) {
    painter.Image(dl, medal, {mx, min.y + 156}, {mx + 44, min.y + 200});
    mx -= 50;
  }
  if (p.GetServiceButton.visible) {
    ImGui::SetCursorScreenPos({max.x - 200, min.y + 20});
    painter.Button(p.GetServiceButton, {180, 36}, "service");
  }
}

// Draws an item's tile in layers: rarity, picture, scratches, glare, stickers, team marks and
// name. It takes the list to draw on, so that a scrolling grid can pass its own.
void FrontEnd::DrawTile(ImDrawList* dl, const inventory::ItemBehaviour& tile, ImVec2 min, ImVec2 max) {
  painter.layout.Add(LayoutItem::Kind::Tile, tile.objectName, min, max);
  // The region recorded for the contents leaves out the rarity bar at the foot. Each PushPanel
  // needs its PopPanel, so a return added in between would leave the region open.
  painter.layout.PushPanel(tile.objectName, min, {max.x, max.y - (max.y - min.y) * kRarityBar});
  platform::ui::Image bg = tile.itemRarity;
  bg.preserveAspect = false;
  painter.Image(dl, bg, min, max);
  const float w = max.x - min.x;
  const float k = w / 200.0f;  // the tile's units to pixels
  // A 168 wide tile has k = 0.84, so a picture of 180 units is drawn about 136 wide, and half of
  // the remaining width is put on its left.
  const ImVec2 picMin{min.x + (w - tile.itemImage.size.x * k * 0.9f) / 2, min.y + 8};
  const ImVec2 picMax{picMin.x + tile.itemImage.size.x * k * 0.9f, picMin.y + tile.itemImage.size.y * k * 0.62f};
  painter.Image(dl, tile.itemImage, picMin, picMax);
  // The scratches use the picture's own corners and are stretched to them, so that they line up
  // with the item.
  if (tile.itemScratches.visible) {
    platform::ui::Image s = tile.itemScratches;
    s.preserveAspect = false;
    painter.Image(dl, s, picMin, picMax);
  }
  painter.Glare(dl, tile.glare, min, max);
  float sx = min.x + 6;
  for (const auto& st : tile.stickers) {
    painter.Image(dl, st, {sx, picMax.y - 26}, {sx + 24, picMax.y - 2});
    sx += 26;
  }
  if (tile.CTEquip.visible) dl->AddText(window.small, window.small->FontSize, Add(min, {w - 26, 4}), IM_COL32(140, 170, 230, 255), "CT");
  if (tile.TEquip.visible) dl->AddText(window.small, window.small->FontSize, Add(min, {w - 16, 18}), IM_COL32(230, 200, 120, 255), "T");
  const float bar = (max.y - min.y) * kRarityBar;
  // The box is 36 high and ends above the rarity bar.
  painter.Text(dl, tile.itemName, {min.x + 4, max.y - bar - 38}, {max.x - 4, max.y - bar - 2}, window.small);
  painter.layout.PopPanel();
}

// DrawMainMenu and DrawServices both call this with their own rectangle, so positions are taken
// from the corners passed in and not from the display.
void FrontEnd::DrawPlayersInspector(ImVec2 min, ImVec2 max) {
  auto& insp = game.shell->playersInspector;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  ImGui::SetCursorScreenPos(Add(min, {24, 20}));
  ImGui::SetNextItemWidth(320);
  // Null when nothing is selected; the box then shows an empty text.
  const auto* sel = insp.playerList.Selected();
  if (ImGui::BeginCombo("##players", sel ? sel->text.c_str() : "")) {
    for (size_t i = 0; i < insp.playerList.options.size(); ++i) {
      if (ImGui::Selectable(insp.playerList.options[i].text.c_str(), static_cast<int>(i) == insp.playerList.Value()))
        insp.playerList.SetValue(static_cast<int>(i));
    }
    ImGui::EndCombo();
  }
  painter.focus.AddLastItem();
  painter.layout.AddLastItem(LayoutItem::Kind::Field, "players");
  painter.Image(dl, insp.PlayerAvatar, Add(min, {370, 12}), Add(min, {426, 68}));
  dl->AddText(window.bold, window.bold->FontSize, Add(min, {440, 18}), Painter::Color(kWhite), insp.PlayerName.text.c_str());
  dl->AddText(window.bold, window.bold->FontSize, Add(min, {440, 42}), Painter::Color(kGold), insp.PlayerBalance.text.c_str());
  painter.layout.PushPanel("players inspector", min, max);
  painter.layout.BeginList("player's items", insp.ItemsContent.Count());
  // The grid asks for one cell at a time by index and corners. Cells are drawn on the list it
  // hands over, not on the panel's, and their count matches the one given to BeginList.
  views::ScrollGrid(*this, "##playeritems", Add(min, {24, 90}), {max.x - 24, max.y - 16}, insp.ItemsContent.Count(),
                    {168, 168}, 14, [&](ImDrawList* gl, size_t k, ImVec2 a, ImVec2 b) {
                      DrawTile(gl, insp.ItemsContent[k], a, b);
                      return false;
                    });
  painter.layout.EndList();
  painter.layout.PopPanel();
}

// Lays the cards in one centred row on the foreground list, over a dimmed screen. The pointers are
// only read here, and none may be null.
void FrontEnd::DrawPreviews(const std::vector<inventory::ItemPreviewBehaviour*>& previews) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddRectFilled({0, 0}, size, IM_COL32(0, 0, 0, 170));
  const char* title = "New items";
  dl->AddText(window.large, window.large->FontSize, {48, 110}, Painter::Color(kWhite), title);
  const float w = 220, h = 275, gap = 24;
  // n cards have n - 1 gaps between them: two cards take 464, so on a 1280 wide display the first
  // starts at 408.
  float x = (size.x - (w * previews.size() + gap * (previews.size() - 1))) / 2;
  for (const auto* p : previews) {
    const ImVec2 a{x, 190}, b{x + w, 190 + h};
    painter.layout.Add(LayoutItem::Kind::Tile, p->itemName.text, a, b);
    // The region for the card's contents ends above the bar at its foot, the same bar the name is
    // kept clear of further down.
    painter.layout.PushPanel("new item card", a, {b.x, b.y - h * kPreviewBar});
    platform::ui::Image frame = p->itemRarity;
    frame.preserveAspect = false;
    painter.Image(dl, frame, a, b);
    painter.Image(dl, p->itemImage, Add(a, {14, 30}), {b.x - 14, a.y + 180});
    if (p->itemScratches.visible) {
      platform::ui::Image s = p->itemScratches;
      s.preserveAspect = false;
      painter.Image(dl, s, Add(a, {14, 30}), {b.x - 14, a.y + 180});
    }
    if (p->operationIcon.visible) painter.Image(dl, p->operationIcon, Add(a, {10, 10}), Add(a, {50, 50}));
    const float bar = h * kPreviewBar;
    painter.Text(dl, p->itemName, {a.x + 8, b.y - bar - 50}, {b.x - 8, b.y - bar - 4}, window.bold);
    painter.layout.PopPanel();
    x += w + gap;
  }
}

// Covers the display with one item: its rarity as the background, the picture in the middle, and a
// column on the right for the stats and the collection. Heights in the column are carried in y, so
// a panel that is hidden takes no room.
void FrontEnd::DrawInspection() {
  auto& ins = game.shell->inspection;
  if (!ins.screen.visible) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(size);
  ImGui::Begin("##inspect", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  platform::ui::Image bg = ins.ItemRarity;
  bg.preserveAspect = false;
  painter.Image(dl, bg, {0, 0}, size);
  const ImVec2 ts = window.large->CalcTextSizeA(window.large->FontSize, 1e9f, 0, ins.ItemName.text.c_str());
  dl->AddText(window.large, window.large->FontSize, {(size.x - ts.x) / 2, 36}, Painter::Color(kWhite),
              ins.ItemName.text.c_str());
  // The picture in the 935 by 665 units of the screen, scaled to the window.
  const float k = std::min((size.x - 380) / 935.0f, (size.y - 200) / 665.0f);
  // Shifted 80 to the left of the middle to make room for the column on the right.
  const ImVec2 c{size.x / 2 - 80, size.y / 2};
  const ImVec2 picMin{c.x - ins.ItemImage.size.x * k / 2, c.y - ins.ItemImage.size.y * k / 2};
  const ImVec2 picMax{c.x + ins.ItemImage.size.x * k / 2, c.y + ins.ItemImage.size.y * k / 2};
  // Called between the background and the picture, so what it draws lies behind the item.
  moments.Draw(dl, game.items, ins, game.ctx.scheduler.Now(), game.shell->audio, c, std::min(size.x, size.y) * 0.5f);
  painter.Image(dl, ins.ItemImage, picMin, picMax);
  if (ins.itemScratches.visible) {
    platform::ui::Image s = ins.itemScratches;
    s.preserveAspect = false;
    painter.Image(dl, s, picMin, picMax);
  }
  float sx = picMin.x;
  for (const auto& st : ins.stickers) {
    painter.Image(dl, st, {sx, picMax.y - 70}, {sx + 64, picMax.y - 6});
    sx += 70;
  }
  // Side column: stats and collection.
  const ImVec2 col{size.x - 340, 110};
  ImGui::SetCursorScreenPos(col);
  if (ins.InspectStatsButton.visible) painter.Button(ins.InspectStatsButton, {150, 40}, "stats");
  if (ins.colButton.visible) {
    ImGui::SameLine();
    if (painter.Button("Collection", {150, 40}, "col")) ins.colButton.Click();
  }
  float y = col.y + 60;
  if (ins.ItemStatsMenu.visible) {
    Painter::Panel(dl, {col.x, y}, {col.x + 310, y + 20 + 28.0f * ins.statRows.size()}, {0, 0, 0, 0.45f});
    for (const auto& row : ins.statRows) {
      dl->AddText(window.regular, window.regular->FontSize, {col.x + 14, y + 12}, Painter::Color(kWhite), row.text.c_str());
      y += 28;
    }
    // The panel above was 20 taller than its rows, so adding 36 leaves a gap of 16: three rows
    // make it 104 high and the next panel starts 120 below its top.
    y += 36;
  }
  if (ins.CollectionMenu.visible) {
    // A long collection name wraps beside the emblem and pushes the rest down.
    const float titleW = 310 - 70 - 14;
    const float titleH = window.bold->CalcTextSizeA(window.bold->FontSize, 1e9f, titleW, ins.colName.text.c_str()).y;
    // Only the height beyond one line counts: with a font size of 20, a title wrapped onto two
    // lines measures 40 and moves the rest down by 20.
    const float below = std::max(0.0f, titleH - window.bold->FontSize);
    const float h = 150 + below + 24.0f * ins.collectionRows.size();
    // The foot is held at 90 above the display's edge, clear of the close button, which starts at
    // 76. The clip below cuts off what would pass it.
    const ImVec2 panelMin{col.x, y}, panelMax{col.x + 310, std::min(size.y - 90, y + h)};
    Painter::Panel(dl, panelMin, panelMax, {0, 0, 0, 0.55f});
    dl->PushClipRect(panelMin, panelMax, true);
    painter.Image(dl, ins.colImage, {col.x + 12, y + 12}, {col.x + 60, y + 60});
    dl->AddText(window.bold, window.bold->FontSize, {col.x + 70, y + 14}, Painter::Color(kWhite),
                ins.colName.text.c_str(), nullptr, titleW);
    dl->AddText(window.small, window.small->FontSize, {col.x + 70, y + 38 + below},
                Painter::Color(ins.colRarityImage.color), ins.colRarity.text.c_str());
    float ry = y + 70 + below;
    for (const auto* t : {&ins.colTeam, &ins.colType, &ins.colExterior}) {
      dl->AddText(window.small, window.small->FontSize, {col.x + 14, ry}, Painter::Color(kMuted), t->text.c_str());
      ry += 20;
    }
    ry += 6;
    // The rows close up a little rather than lose the last ones to a wrapped title.
    const float last = size.y - 110;
    const size_t n = ins.collectionRows.size();
    // Spreads the rows over the room left, between 18 and 22 apart. With 310 to fill and 16 rows
    // the step is 310 / 15, about 20.7. A single row takes 22, which also avoids dividing by zero.
    const float step = n > 1 ? std::clamp((last - ry) / static_cast<float>(n - 1), 18.0f, 22.0f) : 22.0f;
    for (size_t i = 0; i < n; ++i) {
      const auto& row = ins.collectionRows[i];
      const float at = ry + step * static_cast<float>(i);
      // Reached when even 18 apart is too much, and the remaining rows are dropped. The half pixel
      // keeps a last row that lands on the limit from being lost to rounding.
      if (at > last + 0.5f) break;
      painter.RichText(dl, row.bold ? "<b>" + row.text + "</b>" : row.text, {col.x + 14, at}, row.color, window.small);
    }
    dl->PopClipRect();
  }
  ImGui::SetCursorScreenPos({(size.x - 220) / 2, size.y - 76});
  if (painter.Button(ins.ButtonText.text, {220, 48}, "close")) ins.CloseInspectMenu();
  ImGui::End();
}

}  // namespace app
