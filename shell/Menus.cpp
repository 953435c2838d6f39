/*
 * Switches between the panels of the main, casino and services menus by name. Each menu hands a
 * fixed name list to a PanelSwitcher and opens on one starting panel. Entering a main or casino
 * panel changes visibility first and then runs the refresh hook for that name, if one is
 * registered. The services menu runs no hooks, and it closes by hiding a panel it only refers to,
 * which must outlive it.
 */
#include "shell/Menus.h"

namespace shell {

PanelSwitcher::PanelSwitcher(std::vector<std::string> panelNames) {
  for (auto& n : panelNames) {
    platform::ui::Panel p;
    // The names can be moved out because the parameter is the constructor's own copy; the static
    // lists behind PanelNames stay whole.
    p.name = std::move(n);
    // Widgets start visible, so without this the whole group would show until the first Show.
    p.visible = false;
    panels.push_back(std::move(p));
  }
}

void PanelSwitcher::Show(std::string_view name) {
  for (auto& p : panels) p.visible = p.name == name;
}

// The pointer leads into the panels vector, so adding or removing panels can leave it dangling.
const platform::ui::Panel* PanelSwitcher::Find(std::string_view name) const {
  for (const auto& p : panels)
    if (p.name == name) return &p;
  return nullptr;
}

bool PanelSwitcher::IsShown(std::string_view name) const {
  const auto* p = Find(name);
  return p && p->visible;
}

std::string PanelSwitcher::Current() const {
  for (const auto& p : panels)
    if (p.visible) return p.name;
  return {};
}

namespace {

// Goes by the requested name alone; an empty hook is skipped, since calling an empty std::function
// throws.
void AfterEntering(std::string_view name, const MenuHooks& hooks) {
  if (name == "ShopPanel" && hooks.updateShopKeys) hooks.updateShopKeys();
  if (name == "JackpotPanel" && hooks.relayoutJackpotBets) hooks.relayoutJackpotBets();
}

}  // namespace

const std::vector<std::string>& MainMenuBehaviour::PanelNames() {
  static const std::vector<std::string> names{"HomePanel",        "InventoryPanel", "ShopPanel",
                                              "CasinoPanel",      "MarketPanel",    "MatchmakingPanel",
                                              "OperationsPanel",  "LoadoutPanel"};
  return names;
}

MainMenuBehaviour::MainMenuBehaviour() : menus(PanelNames()) {
  servicesMenu.name = "ServicesMenu";
  servicesMenu.visible = false;
  menus.Show("HomePanel");
}

void MainMenuBehaviour::EnterToMenu(std::string_view menuName) {
  menus.Show(menuName);
  AfterEntering(menuName, hooks);
}

const std::vector<std::string>& CasinoMenuBehaviour::PanelNames() {
  static const std::vector<std::string> names{"TradeupPanel", "UpgraderPanel", "CrashPanel",
                                              "JackpotPanel", "LotteryPanel",  "MatchBettingPanel"};
  return names;
}

CasinoMenuBehaviour::CasinoMenuBehaviour() : menus(PanelNames()) { menus.Show("CrashPanel"); }

void CasinoMenuBehaviour::EnterTheMenu(std::string_view menuName) {
  menus.Show(menuName);
  AfterEntering(menuName, hooks);
}

const std::vector<std::string>& ServicesMenuBehaviour::PanelNames() {
  static const std::vector<std::string> names{"PlayersInspectorPanel", "FloatDatabasePanel", "TradingPanel",
                                              "DailyRewardPanel", "UnboxingStatsPanel", "EconomyPanel",
                                              "SettingsPanel"};
  return names;
}

ServicesMenuBehaviour::ServicesMenuBehaviour(platform::ui::Panel& servicesMenu)
    : menus(PanelNames()), servicesMenu_(servicesMenu) {
  menus.Show("PlayersInspectorPanel");
}

}  // namespace shell
