#include <algorithm>
#include <string>

#include "app/DevViews.h"
#include "app/LoopViews.h"

namespace app {
namespace {

// The weapon finish with the longest name (with much content) or the first one, for the id field.
int32_t DemoItemID(const game::Game& g, bool much) {
  const core::DBItem* pick = nullptr;
  for (const auto& e : g.ctx.database.dbItems) {
    if (e.itemType != core::ItemType::Weapon || !e.internalAccess) continue;
    if (!pick || (much && e.itemName.size() + e.itemSkin.size() > pick->itemName.size() + pick->itemSkin.size()))
      pick = &e;
    if (!much) break;
  }
  return pick ? pick->id : 0;
}

// The panel after a few actions: kept items, a level granted, items by id and for a sum.
void OpenDemoPanel(FrontEnd& f) {
  auto& g = f.game;
  MakeLoopDemoProfile(g, f.muchContent);
  auto& dev = *g.developerTools;
  dev.Open();
  dev.clearInventoryToggle.SetIsOn(false);
  dev.countField.SetText(f.muchContent ? "12" : "3");
  dev.itemIDField.SetText(std::to_string(DemoItemID(g, f.muchContent)));
  dev.GenerateItemByID();
  dev.GrantNextXPLevel();
  dev.sumField.SetText(f.muchContent ? "25000" : "150");
  dev.GenerateItemsRange();
  if (f.muchContent) dev.countField.SetText("5000");  // the field's complaint shows too
}

}  // namespace

std::vector<ScreenShot> WithDevScreenShots(std::vector<ScreenShot> shots) {
  shots.push_back(
      {"DeveloperToolsBehaviour", "the developer panel after items by id, a level and items for a sum", OpenDemoPanel});
  shots.push_back(
      {"DeveloperToolsConfirm", "the developer panel asking before it empties the inventory", [](FrontEnd& f) {
         OpenDemoPanel(f);
         auto& dev = *f.game.developerTools;
         dev.countField.SetText("3");
         dev.clearInventoryToggle.SetIsOn(true);
         dev.Press(dev::DeveloperToolsBehaviour::Action::GenerateRandomDrop);
       }});
  return shots;
}

}  // namespace app
