/*
 * Draws the trading pane and sets up its screenshots. Each frame, the visibility of the trade
 * panel picks one of two layouts: the running trade with both halves and an inventory grid, or the
 * start page with its list of offers. Both read the widgets of the game's trade objects and run
 * their actions through the shared button and toggle helpers, so no trade state is kept here. The
 * screenshot code starts a second game in the same process, points both games at one loopback
 * address and polls them in turn until the wanted state is reached. That partner is then handed to
 * the overlay callback, which keeps it answering while frames are drawn.
 */
#include "app/TradeView.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/LoopViews.h"

namespace app {
namespace {

using views::Add;
using views::ButtonAt;
using views::kCard;
using views::kCardLight;
using views::kGold;
using views::kMuted;
using views::kWhite;

// The grid steps by tile plus gap: 126 across and 120 down.
constexpr float kTileW = 118, kTileH = 112, kGap = 8;

// Paints back to front: panel, outline, picture, scratches, name, then the toggle, which overlaps
// the picture's top right corner. `id` must differ between the tiles of a grid, since the toggle's
// ImGui state hangs on it.
void DrawTradeTile(FrontEnd& front, ImDrawList* dl, trading::TradeItemBehaviour& tile, ImVec2 a, const char* id) {
  const ImVec2 b = Add(a, {kTileW, kTileH});
  Painter::Panel(dl, a, b, kCardLight, 8);
  dl->AddRect(a, b, Painter::Color(tile.outline.color), 8, 0, 2);
  const ImVec2 picMin = Add(a, {10, 6}), picMax = Add(a, {kTileW - 10, 70});
  front.painter.Image(dl, tile.itemImage, picMin, picMax);
  if (tile.scratches.visible) front.painter.Image(dl, tile.scratches, picMin, picMax);
  // Two lines at most, cut to the tile.
  dl->PushClipRect(Add(a, {4, 72}), Add(b, {-4, -2}), true);
  front.painter.RichText(dl, tile.itemName.text, Add(a, {6, 74}), kWhite, front.window.small, 1, kTileW - 12);
  dl->PopClipRect();
  if (tile.useToggle.visible) views::ToggleAt(front, tile.useToggle, Add(a, {kTileW - 28, 4}), id);
}

// A scrolling grid of tiles in [min, max].
void DrawTileGrid(FrontEnd& front, platform::ui::ScrollList<trading::TradeItemBehaviour>& list, ImVec2 min, ImVec2 max,
                  const char* id, const char* empty) {
  // The child window gives the grid its own clipping and scrolling. `origin` is read after
  // BeginChild, so it already includes the scroll offset and the tiles move with it.
  ImGui::SetCursorScreenPos(min);
  ImGui::BeginChild(id, {max.x - min.x, max.y - min.y}, false);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // The last column needs no gap after it, so one gap is added back before dividing, and 14 pixels
  // stay free at the right for a scroll bar. A width of 520 gives (520 - 14 + 8) / 126 = 4
  // columns. The floor of one column keeps the divisions below away from zero when the pane is
  // very narrow.
  const int cols = std::max(1, static_cast<int>((max.x - min.x - 14 + kGap) / (kTileW + kGap)));
  for (size_t k = 0; k < list.Count(); ++k) {
    const ImVec2 a{origin.x + static_cast<float>(k % static_cast<size_t>(cols)) * (kTileW + kGap),
                   origin.y + static_cast<float>(k / static_cast<size_t>(cols)) * (kTileH + kGap)};
    DrawTradeTile(front, dl, list[k], a, (std::string(id) + std::to_string(k)).c_str());
  }
  // Rounds up so a part-filled row counts: 9 tiles in 4 columns make (9 + 3) / 4 = 3 rows.
  const size_t rows = (list.Count() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
  ImGui::SetCursorScreenPos(origin);
  // Shapes put on a draw list do not add to the child's content size, so this blank item claims
  // the full height, 360 pixels for 3 rows. Without it ImGui would not know how far the grid has
  // to scroll.
  ImGui::Dummy({1, static_cast<float>(rows) * (kTileH + kGap)});
  if (list.Empty())
    dl->AddText(front.window.small, front.window.small->FontSize, Add(origin, {4, 6}), Painter::Color(kMuted), empty);
  ImGui::EndChild();
}

// One side of the trade: who it is, the reminder line and the items offered. `id` names the
// scrolling child, so the two halves need different ones to keep separate scroll positions.
void DrawHalf(FrontEnd& front, ImDrawList* dl, const platform::ui::Image& avatar, const platform::ui::Text& nickname,
              const platform::ui::Text& reminder, platform::ui::ScrollList<trading::TradeItemBehaviour>& items,
              ImVec2 min, ImVec2 max, const char* id) {
  Painter::Panel(dl, min, max, kCard, 12);
  front.painter.Image(dl, avatar, Add(min, {12, 10}), Add(min, {52, 50}));
  // A long nickname or reminder is cut at the panel's edge instead of running into the inventory
  // beside it.
  dl->PushClipRect(min, max, true);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(min, {62, 12}), Painter::Color(kWhite),
              nickname.text.c_str());
  dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {62, 34}), Painter::Color(kMuted),
              reminder.text.c_str());
  dl->PopClipRect();
  DrawTileGrid(front, items, Add(min, {10, 58}), Add(max, {-10, -8}), id, "Nothing offered yet.");
}

// Splits the area into the two halves on the left (48% of the width), the inventory on the right
// and a 50 pixel bar below. For an area of 1000 by 600 at the origin, `split` is 480, `barY` 550
// and `mid` 275, so the host half covers y 0 to 271 and the client half 279 to 542.
void DrawSession(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& t = front.game.trades;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float split = min.x + (max.x - min.x) * 0.48f;
  const float barY = max.y - 50;
  const float mid = (min.y + barY) / 2;
  DrawHalf(front, dl, t.HostAvatar, t.HostNickname, t.HostReminder, t.HostItemsContent, min, {split - 8, mid - 4},
           "##hosthalf");
  if (t.ClientPanel.visible) {
    DrawHalf(front, dl, t.ClientAvatar, t.ClientNickname, t.ClientReminder, t.ClientItemsContent, {min.x, mid + 4},
             {split - 8, barY - 8}, "##clienthalf");
  } else {
    Painter::Panel(dl, {min.x, mid + 4}, {split - 8, barY - 8}, kCard, 12);
    dl->AddText(front.window.regular, front.window.regular->FontSize, {min.x + 16, mid + 20}, Painter::Color(kMuted),
                "Waiting for a trader to join...");
  }

  const ImVec2 invMin{split + 8, min.y}, invMax{max.x, barY - 8};
  Painter::Panel(dl, invMin, invMax, kCard, 12);
  ButtonAt(front, t.playerInvButton, Add(invMin, {12, 10}), {150, 32}, "myinv");
  // A click runs the button's action inside ButtonAt, which could alter the flag just read.
  // EndDisabled is therefore called without a condition: BeginDisabled needs its match even when
  // passed false.
  ImGui::BeginDisabled(!t.clientInvButton.interactable);
  ButtonAt(front, t.clientInvButton, Add(invMin, {170, 10}), {150, 32}, "theirinv");
  ImGui::EndDisabled();
  DrawTileGrid(front, t.inventoriesContent, Add(invMin, {10, 52}), Add(invMax, {-10, -8}), "##tradeinv",
               "No tradeable items here.");

  ImGui::BeginDisabled(!t.readyButton.interactable);
  ButtonAt(front, t.readyButton, {max.x - 300, barY}, {140, 40}, "ready");
  ImGui::EndDisabled();
  ButtonAt(front, t.cancelButton, {max.x - 150, barY}, {140, 40}, "canceltrade");
  dl->AddText(front.window.small, front.window.small->FontSize, {min.x + 4, barY + 14}, Painter::Color(kMuted),
              t.GameVersionText.text.c_str());
}

// The start page: the two buttons and the notes first, then the offers over the lower part while
// their panel is visible.
void DrawOffers(FrontEnd& front, ImVec2 min, ImVec2 max) {
  auto& d = front.game.tradeDiscovery;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(min, {20, 18}), Painter::Color(kGold), "Trading");
  dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {20, 46}), Painter::Color(kMuted),
              "Trade items with a player on the same network.");
  ButtonAt(front, d.createOfferButton, Add(min, {20, 74}), {170, 38}, "createoffer");
  ButtonAt(front, d.findOffersButton, Add(min, {200, 74}), {170, 38}, "findoffers");
  float noteY = 120;
  // Items held for a trade its host has not settled yet: the player sees where they are.
  if (const auto& pending = front.game.trades.pendingText.text; !pending.empty()) {
    dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {20, noteY}), Painter::Color(kGold),
                pending.c_str());
    noteY += 16;
  }
  // The error goes under the pending note when there is one, at 136 instead of 120, so the two do
  // not overlap.
  if (!d.lastError.empty())
    front.painter.RichText(dl, d.lastError, Add(min, {20, noteY}), kMuted, front.window.small, 1, max.x - min.x - 40);
  dl->AddText(front.window.small, front.window.small->FontSize, {min.x + 20, max.y - 30}, Painter::Color(kMuted),
              front.game.trades.GameVersionText.text.c_str());
  if (!d.offersPanel.visible) return;

  // The panel starts at 150, below the notes, and ends 44 pixels above the bottom, which leaves
  // the version line at 30 uncovered.
  const ImVec2 pMin = Add(min, {20, 150}), pMax{max.x - 20, max.y - 44};
  Painter::Panel(dl, pMin, pMax, kCardLight, 12);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(pMin, {16, 12}), Painter::Color(kWhite), "Offers");
  ButtonAt(front, d.closeOffersButton, {pMax.x - 110, pMin.y + 8}, {96, 30}, "closeoffers");
  ImGui::SetCursorScreenPos(Add(pMin, {12, 48}));
  ImGui::BeginChild("##offers", {pMax.x - pMin.x - 24, pMax.y - pMin.y - 56}, false);
  ImDrawList* cl = ImGui::GetWindowDrawList();
  const ImVec2 o = ImGui::GetCursorScreenPos();
  // Rows are 16 pixels narrower than the child window, leaving room for its scroll bar.
  const float w = pMax.x - pMin.x - 40;
  for (size_t k = 0; k < d.offersContent.Count(); ++k) {
    auto& tile = d.offersContent[k];
    const ImVec2 a{o.x, o.y + static_cast<float>(k) * 86};
    Painter::Panel(cl, a, Add(a, {w, 78}), kCard, 10);
    // Until a profile is there, the row can only show the endpoint.
    if (tile.profile) {
      front.painter.Image(cl, tile.avatar, Add(a, {10, 9}), Add(a, {70, 69}));
      front.painter.Image(cl, tile.privateRank, Add(a, {80, 14}), Add(a, {130, 64}));
      front.painter.Image(cl, tile.skillGroup, Add(a, {136, 18}), Add(a, {216, 60}));
      // The name is cut at `w - 230`, 16 pixels before the button that starts at `w - 214`.
      cl->PushClipRect(Add(a, {224, 0}), Add(a, {w - 230, 78}), true);
      cl->AddText(front.window.bold, front.window.bold->FontSize, Add(a, {226, 27}), Painter::Color(kWhite),
                  tile.nickname.text.c_str());
      cl->PopClipRect();
    } else {
      cl->AddText(front.window.regular, front.window.regular->FontSize, Add(a, {14, 28}), Painter::Color(kMuted),
                  tile.endpoint.c_str());
    }
    ImGui::BeginDisabled(!tile.enterButton.interactable);
    // Nothing reads `tile` after this call, because a click runs the button's action at once and
    // the list may not be the same afterwards. The loop also asks for the count again on each
    // pass.
    ButtonAt(front, tile.enterButton, Add(a, {w - 214, 20}), {204, 38}, ("enter" + std::to_string(k)).c_str());
    ImGui::EndDisabled();
  }
  ImGui::SetCursorScreenPos(o);
  // Claims the height for scrolling, as in the tile grid: rows of 78 plus a gap of 8, so 3 offers
  // take 258 pixels.
  ImGui::Dummy({1, static_cast<float>(d.offersContent.Count()) * 86});
  if (d.offersContent.Empty())
    cl->AddText(front.window.regular, front.window.regular->FontSize, Add(o, {4, 6}), Painter::Color(kMuted),
                "Looking for offers...");
  ImGui::EndChild();
}

// --- screenshots: a second game on this machine trades with the one on screen

std::string ShotAddress() {
  // Spreads the process id over the last three parts of a loopback address, so that shots running
  // at once are unlikely to meet each other's offers. Process id 70000 gives 2, 17 and 1. The
  // second and last parts stay within 1 to 250, so the last is never 0 or 255.
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 16) % 250) + "." + std::to_string((pid >> 8) & 255) + "." +
         std::to_string(1 + pid % 250);
}

// Builds and starts the second game, or returns null when its start-up fails. It shares the assets
// but has its own data directory, so the player's saves are not touched. It also changes the
// on-screen game's trade settings, so call it before either game creates or looks for offers.
std::shared_ptr<game::Game> MakePartner(FrontEnd& f, const std::string& nickname) {
  core::GameOptions o;
  o.assetsDir = f.game.ctx.options.assetsDir;
  o.dataDir = std::filesystem::temp_directory_path() / ("caseworks-trade-partner-" + std::to_string(::getpid()));
  // Leftovers from an earlier process with the same id would be loaded in place of a new profile
  // with this nickname.
  std::filesystem::remove_all(o.dataDir);
  o.manualClock = true;
  o.seeded = true;
  o.seed = 9;
  o.newProfileNickname = nickname;
  o.logLine = [](const std::string&) {};
  auto partner = std::make_shared<game::Game>(o);
  // Has to be set before Start, whose last step starts the bots.
  partner->players.botsCount = 0;
  if (partner->Start()) return nullptr;
  partner->playerData.avatarID = 3;
  for (int i = 0; i < 8; ++i)
    if (auto item = partner->items.GenerateCaseDrop()) partner->playerData.items.push_back(*item);
  const std::string address = ShotAddress();
  // Both games need the same bind and broadcast address to find each other.
  for (auto* g : {&f.game, partner.get()}) {
    g->tradeSettings.bindAddress = address;
    g->tradeSettings.broadcastAddress = address;
  }
  return partner;
}

// Both games live on this thread, so neither answers unless polled here in turn. Gives up after
// 3000 rounds, about three seconds or more, without reporting it; callers that depend on the
// outcome must test it themselves.
void Pump(game::Game& a, game::Game& b, const std::function<bool()>& done) {
  for (int i = 0; i < 3000 && !done(); ++i) {
    a.trades.Poll();
    b.trades.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Switches on up to `count` tiles of the game's own inventory, which is loaded first so that there
// are tiles to toggle.
void Offer(game::Game& g, size_t count) {
  g.trades.LoadPlayerInventory();
  // Takes every second tile and wraps around: 4 out of 8 tiles picks 0, 2, 4 and 6, while 3 out of
  // 3 picks 0, 2 and 1. The loop's bound on the tile count also keeps the remainder from dividing
  // by zero.
  for (size_t i = 0; i < count && i < g.trades.inventoriesContent.Count(); ++i)
    g.trades.inventoriesContent[i * 2 % g.trades.inventoriesContent.Count()].useToggle.SetIsOn(true);
}

// `host` offers, `guest` joins, both offer some items and the guest is ready.
void TradeInProgress(game::Game& host, game::Game& guest, size_t hostOffers, size_t guestOffers) {
  host.tradeDiscovery.CreateOffer();
  guest.tradeDiscovery.FindOffers();
  Pump(host, guest, [&] { return guest.tradeDiscovery.offersContent.Count() > 0; });
  // The wait may have run out with no offer found; then there is nothing to connect to and no
  // trade is set up.
  if (guest.tradeDiscovery.offersContent.Empty()) return;
  guest.tradeDiscovery.offersContent[0].ConnectToOffer();
  Pump(host, guest, [&] { return host.trades.OtherProfileArrived() && guest.trades.OtherProfileArrived(); });
  Offer(host, hostOffers);
  Offer(guest, guestOffers);
  guest.trades.ReadyButton();
  // Waits for both directions: the guest's ready state has reached the host, and the guest shows
  // as many host items as the host selected.
  Pump(host, guest, [&] {
    return host.trades.readyStates[1] && guest.trades.HostItemsContent.Count() == host.trades.selectedItems.size();
  });
}

// The demo profile comes first, so the panel opens on a game that already has its content.
void OpenTrading(FrontEnd& f) {
  MakeDemoProfile(f.game);
  f.game.shell->mainMenu.EnterServicesMenu();
  f.game.shell->services.EnterTheMenu("TradingPanel");
}

// Keeps the partner alive and answering while the frames run.
void KeepPartner(FrontEnd& f, std::shared_ptr<game::Game> partner) {
  // The callback's copy of the pointer owns the partner from here on, until the overlay is
  // replaced or the front end goes. Any overlay set before is lost.
  f.overlay = [partner](FrontEnd&) { partner->trades.Poll(); };
}

}  // namespace

// Entry point of the pane. In a browser build it stops after the notice; elsewhere the visible
// trade panel decides between the session and the offers page.
void DrawTrading(FrontEnd& front, ImVec2 min, ImVec2 max) {
#ifdef __EMSCRIPTEN__
  // A browser sends no UDP: the trade screen says so instead of offering what cannot work.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  Painter::Panel(dl, min, max, kCard, 14);
  dl->AddText(front.window.bold, front.window.bold->FontSize, Add(min, {20, 18}), Painter::Color(kGold), "Trading");
  dl->AddText(front.window.small, front.window.small->FontSize, Add(min, {20, 46}), Painter::Color(kMuted),
              "Trading on the local network needs the desktop game: there is no UDP in a browser.");
  return;
#endif
  if (front.game.trades.tradePanel.visible) {
    DrawSession(front, min, max);
  } else {
    DrawOffers(front, min, max);
  }
}

std::vector<ScreenShot> WithTradeScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back(
      {"TradesNetworkManager", "a trade in progress on the host, with sixty items to choose from", [](FrontEnd& f) {
         OpenTrading(f);
         // Added before the trade starts, so that the inventory loaded for it includes them. A
         // drop that yields nothing is skipped, so 50 is the upper limit.
         for (int i = 0; i < 50; ++i)
           if (auto item = f.game.items.GenerateCaseDrop()) f.game.playerData.items.push_back(*item);
         auto partner = MakePartner(f, "Tomasz the Long-Named Trader");
         if (!partner) return;
         TradeInProgress(f.game, *partner, 2, 3);
         f.game.trades.LoadPlayerInventory();
         KeepPartner(f, partner);
       }});
  shots.push_back(
      {"TradesNetworkManagerClient", "the same trade on the client, ready, seeing the host's offer", [](FrontEnd& f) {
         OpenTrading(f);
         auto partner = MakePartner(f, "Tomek");
         if (!partner) return;
         // Roles are swapped here: the partner hosts and offers up to 4 items, and the on-screen
         // game joins with one and presses ready.
         TradeInProgress(*partner, f.game, 4, 1);
         KeepPartner(f, partner);
       }});
  shots.push_back({"TradesNetworkDiscovery", "the offers list with the host that answered", [](FrontEnd& f) {
                     OpenTrading(f);
                     auto partner = MakePartner(f, "Tomek");
                     if (!partner) return;
                     partner->tradeDiscovery.CreateOffer();
                     f.game.tradeDiscovery.FindOffers();
                     // Stops at the first offer without connecting, so the list stays on screen;
                     // the partner's later polls let it go on answering during the frames.
                     Pump(f.game, *partner, [&] { return f.game.tradeDiscovery.offersContent.Count() > 0; });
                     KeepPartner(f, partner);
                   }});
  return shots;
}

}  // namespace app
