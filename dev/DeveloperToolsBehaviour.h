#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "market/PlayersInstructor.h"
#include "operations/OperationsBehaviour.h"
#include "platform/ui/Widgets.h"

namespace dev {

// The makers' panel: fills the local inventory with generated items, finishes a mission, grants
// a level and takes numbered screenshots while testing. No flow of the game calls it; the window
// opens it with Ctrl+Shift+D or `--dev-tools`.
class DeveloperToolsBehaviour {
 public:
  // Bounds of the panel's fields, so that a slip of the finger cannot ask for millions of items.
  static constexpr int kMaxCount = 1000;
  static constexpr float kMaxSum = 100000;
  static constexpr int32_t kLevelExperience = 4000;

  enum class Action {
    GenerateRandomDrop,
    GenerateRandomKnife,
    GenerateRandomContainer,
    GenerateCaseDrop,
    GenerateMatchDrop,
    GenerateItemsRange,
    GenerateItemByID,
    CompleteAnyMission,
    GrantNextXPLevel,
    TakeScreenshot,
  };
  static constexpr std::array<Action, 10> kActions{Action::GenerateRandomDrop,      Action::GenerateRandomKnife,
                                                   Action::GenerateRandomContainer, Action::GenerateCaseDrop,
                                                   Action::GenerateMatchDrop,       Action::GenerateItemsRange,
                                                   Action::GenerateItemByID,        Action::CompleteAnyMission,
                                                   Action::GrantNextXPLevel,        Action::TakeScreenshot};
  static std::string ActionName(Action a);
  // The actions that add items, and so empty the inventory first when clearInventory is set.
  static bool AddsItems(Action a);

  DeveloperToolsBehaviour(core::GameContext& ctx, items::ItemsManager& items, market::PlayersInstructor& players,
                          core::Data& profile, operations::OperationsBehaviour& operations);
  DeveloperToolsBehaviour(const DeveloperToolsBehaviour&) = delete;
  DeveloperToolsBehaviour& operator=(const DeveloperToolsBehaviour&) = delete;

  // --- settings
  int count = 1;
  // Starts set, so an action replaces what the inventory holds. Emptying it loses items, so a
  // button press asks first (Press): see confirmPanel.
  bool clearInventory = true;
  bool generateSouvenirs = true;
  float sum = 0;
  int32_t itemID = 0;
  float itemFloat = 0.01f;  // on the panel; no action reads it
  int screenshotID = 1;     // the number the next screenshot tries first

  // --- the actions, as they run once asked (no confirmation here)
  void GenerateRandomDrop();
  void GenerateRandomKnife();
  void GenerateRandomContainer();
  void GenerateCaseDrop();
  void GenerateMatchDrop();
  void GenerateItemsRange();
  void GenerateItemByID();
  void CompleteAnyMission();
  void GrantNextXPLevel();
  void TakeScreenshot();
  void Run(Action a);

  // A button of the panel: refuses while a field holds a bad value, asks before an action would
  // empty a non-empty inventory, and runs it otherwise.
  void Press(Action a);
  // The confirmation's answers.
  void Confirm();
  void Cancel();
  std::optional<Action> pendingAction() const { return pending_; }

  void Open();
  void Close();  // also answers a waiting confirmation with no
  void TogglePanel() { panel.visible ? Close() : Open(); }

  // The file the next screenshot would get: the first unused number from screenshotID on.
  int NextScreenshotNumber() const;
  std::filesystem::path NextScreenshotPath() const;
  // Set by the window: it serves screenshotRequest by capturing its next frame without the panel,
  // then calls ScreenshotDone. Without a window there is nothing to capture.
  bool captureAvailable = false;
  std::optional<std::filesystem::path> screenshotRequest;
  bool screenshotHanded = false;  // the window's: the request is in the frame being captured
  void ScreenshotDone(std::filesystem::path file, const std::optional<std::string>& error);

  // Refreshes the read-outs (inventory size, level, the item id's name, the next file).
  void UpdateInfo();

  // --- widgets
  platform::ui::Panel panel;
  platform::ui::Text title, keyHint;
  platform::ui::TextInput countField, sumField, itemIDField, itemFloatField;
  platform::ui::Toggle clearInventoryToggle, generateSouvenirsToggle;
  platform::ui::Text fieldError;  // the first field whose text is no value it takes
  platform::ui::Text itemIDName;  // the catalog entry the id names
  platform::ui::Text inventoryInfo, levelInfo, screenshotInfo;
  std::vector<platform::ui::Button> actionButtons;  // one per action, in kActions order
  platform::ui::Button closeButton;
  platform::ui::Text statusText;  // what the last action did
  struct AddedLine {
    std::string name;
    platform::Color color;
  };
  std::vector<AddedLine> lastAdded;  // what the last action added, in order
  platform::ui::Panel confirmPanel;
  platform::ui::Text confirmTitle, confirmText;
  platform::ui::Button confirmButton, cancelButton;

 private:
  // The local player, when it has a profile the registry knows; else the status says so.
  const std::string* LocalNickname();
  void GenerateCount(const std::function<std::optional<core::ItemPtr>()>& make);
  void EmptyIfAsked();
  void Added(const core::ItemList& list);
  void ReadCount(const std::string& text);
  void ReadSum(const std::string& text);
  void ReadItemID(const std::string& text);
  void ReadItemFloat(const std::string& text);
  void ShowFieldError();

  core::GameContext& ctx_;
  items::ItemsManager& items_;
  market::PlayersInstructor& players_;
  core::Data& profile_;
  operations::OperationsBehaviour& operations_;
  std::optional<Action> pending_;
  enum Field { kCount, kSum, kItemID, kItemFloat, kFields };
  std::array<std::string, kFields> fieldErrors_;
};

}  // namespace dev
