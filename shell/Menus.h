#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Widgets.h"

namespace shell {

// A group of panels of which one shows at a time.
class PanelSwitcher {
 public:
  explicit PanelSwitcher(std::vector<std::string> panelNames);
  // Shows the panel of that name and hides every other; a name that matches none hides them all.
  void Show(std::string_view name);
  const platform::ui::Panel* Find(std::string_view name) const;
  bool IsShown(std::string_view name) const;
  // The shown panel's name, or empty.
  std::string Current() const;
  std::vector<platform::ui::Panel> panels;
};

// Hooks the menus call when a panel needs a refresh on entry; the owning screens register them.
struct MenuHooks {
  std::function<void()> updateShopKeys;       // ShopBehaviour.UpdateKeys
  std::function<void()> relayoutJackpotBets;  // each bet entry, then the list
};

class MainMenuBehaviour {
 public:
  MainMenuBehaviour();
  void EnterToMenu(std::string_view menuName);
  void EnterServicesMenu() { servicesMenu.visible = true; }

  static const std::vector<std::string>& PanelNames();
  PanelSwitcher menus;
  platform::ui::Panel servicesMenu;  // over the current panel
  MenuHooks hooks;
};

class CasinoMenuBehaviour {
 public:
  CasinoMenuBehaviour();
  void EnterTheMenu(std::string_view menuName);
  static const std::vector<std::string>& PanelNames();
  PanelSwitcher menus;
  MenuHooks hooks;
};

class ServicesMenuBehaviour {
 public:
  explicit ServicesMenuBehaviour(platform::ui::Panel& servicesMenu);
  void EnterTheMenu(std::string_view menuName) { menus.Show(menuName); }
  void CloseServices() { servicesMenu_.visible = false; }
  static const std::vector<std::string>& PanelNames();
  PanelSwitcher menus;

 private:
  platform::ui::Panel& servicesMenu_;
};

}  // namespace shell
