#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Database.h"
#include "games/GameServices.h"
#include "inventory/ItemBehaviour.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "platform/ui/Widgets.h"

namespace games {

// The trade-up contract: ten weapon finishes of one rarity for one of the next rarity, from the
// collection of one input, its wear the inputs' average mapped into the output's range.
class TradeupContractBehaviour {
 public:
  TradeupContractBehaviour(GameServices services, inventory::ItemViewServices views);
  TradeupContractBehaviour(const TradeupContractBehaviour&) = delete;
  TradeupContractBehaviour& operator=(const TradeupContractBehaviour&) = delete;
  ~TradeupContractBehaviour();

  // Whether an entry below Covert, with a collection, has a weapon of the next rarity in it.
  static bool CheckCollection(const core::Database& db, int32_t id);
  // The output wear of an input average for an output range [lower, upper].
  static double OutputWear(double average, double lower, double upper) { return average * (upper - lower) + lower; }
  // The first field of a Wear text as a double; nothing when it is not a number.
  static std::optional<double> ReadWearDouble(const std::string& wearText);

  void OpenTradeUp(const core::ItemPtr& _item);
  void UpdateInfo();
  void Proceed();
  void SumbitContract();
  void CancelContract();
  void ClosePanel();
  bool Shown() const { return panel.visible; }

  MissionProgressHook requestMissionProgress;
  std::function<void(const std::string&)> playSound;      // a clip by name
  std::function<void(const core::ItemPtr&)> inspectItem;  // the inspection screen, just received

  static constexpr size_t kInputs = 10;

  platform::ui::Panel panel;
  platform::ui::ScrollList<inventory::ItemBehaviour> ExchangeListContent;  // exchangeListObjects
  platform::ui::Text SelectingText;
  platform::ui::Button ProceedButton;
  platform::ui::Button SumbitButton;
  platform::ui::Button CloseContractButton;
  platform::ui::Button CloseButton;
  platform::ui::Panel LetterPanel;
  platform::ui::Panel Letter;
  platform::ui::Panel LetterApprove;
  std::array<platform::ui::Text, 5> mainInfo;     // nickname, form number, rank, date, goods
  std::array<platform::ui::Text, 11> itemsTexts;  // 0-9 the inputs, 10 the output
  core::ItemList exchangeItems;
  core::ItemList selectedItems;
  std::vector<std::string> contractChars;
  // The output of the last signed contract.
  core::ItemPtr lastOutput;

 private:
  platform::Routine LetterRoutine(std::array<std::string, 5> lines);
  platform::Routine SubmitRoutine(core::ItemList inputs, core::ItemPtr output);
  platform::Routine TypeLine(platform::ui::Text& line, std::string text);
  core::ItemPtr Exchange(const core::ItemList& inputs);
  void PlayClick();
  void Hide();

  GameServices s_;
  platform::RoutineHandle letterAnim, sumbitingAnim;
  platform::Tweener tweens_;
  platform::RoutineGroup routines_;
};

}  // namespace games
