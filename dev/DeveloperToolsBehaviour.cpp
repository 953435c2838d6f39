/*
 * Runs a testing panel whose widgets the constructor ties to the methods here. Typed text goes
 * through the Read methods, which either change a setting or store an error; a button goes through
 * Press, which runs the action at once or parks it in pending_ until Confirm or Cancel. The item
 * actions build a list, empty the inventory if asked, hand the list to the players' registry and
 * report through Added. A screenshot is only requested here: the request stays set until
 * ScreenshotDone clears it.
 */
#include "dev/DeveloperToolsBehaviour.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/Format.h"

namespace dev {

namespace {

constexpr platform::Color kErrorColor{1, 0.45f, 0.4f, 1};
constexpr platform::Color kOkColor{1, 1, 1, 1};

// Four digits are a minimum width: 7 gives "screenshot-0007.png" and 12345 keeps all five digits.
// The longest int still fits the buffer.
std::string ScreenshotName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "screenshot-%04d.png", n);
  return name;
}

}  // namespace

// The name is the button's label and also opens the confirmation's question, so a change here
// shows in both places.
std::string DeveloperToolsBehaviour::ActionName(Action a) {
  switch (a) {
    case Action::GenerateRandomDrop:
      return "GenerateRandomDrop";
    case Action::GenerateRandomKnife:
      return "GenerateRandomKnife";
    case Action::GenerateRandomContainer:
      return "GenerateRandomContainer";
    case Action::GenerateCaseDrop:
      return "GenerateCaseDrop";
    case Action::GenerateMatchDrop:
      return "GenerateMatchDrop";
    case Action::GenerateItemsRange:
      return "GenerateItemsRange";
    case Action::GenerateItemByID:
      return "GenerateItemByID";
    case Action::CompleteAnyMission:
      return "CompleteAnyMission";
    case Action::GrantNextXPLevel:
      return "GrantNextXPLevel";
    case Action::TakeScreenshot:
      return "TakeScreenshot";
  }
  // Reached only by a value that is none of the enumerators; the name is then empty.
  return {};
}

// Works by exclusion: a new action counts as adding items, and so asks before emptying, until it
// is listed here.
bool DeveloperToolsBehaviour::AddsItems(Action a) {
  return a != Action::CompleteAnyMission && a != Action::GrantNextXPLevel && a != Action::TakeScreenshot;
}

// Keeps references to all five arguments, so they must outlive the panel. The callbacks capture
// this, which ties them to the object's address; a copied or moved panel would leave them pointing
// at the old one.
DeveloperToolsBehaviour::DeveloperToolsBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                                 market::PlayersInstructor& players, core::Data& profile,
                                                 operations::OperationsBehaviour& operations)
    : ctx_(ctx), items_(items), players_(players), profile_(profile), operations_(operations) {
  panel.visible = false;
  confirmPanel.visible = false;
  title.text = "Developer Tools";
  keyHint.text = "Ctrl+Shift+D opens and closes this panel; F12 takes a screenshot.";

  countField.numeric = true;
  countField.placeholder = "items per action";
  // Each field shows its member's default before its handler subscribes, so no Read method runs
  // during construction, when the other widgets are not filled in yet.
  countField.SetTextWithoutNotify(std::to_string(count));
  countField.onValueChanged.Subscribe([this](const std::string& t) { ReadCount(t); });
  sumField.numeric = true;
  sumField.placeholder = "target value";
  sumField.SetTextWithoutNotify(platform::Format("{0:0.00}", sum));
  sumField.onValueChanged.Subscribe([this](const std::string& t) { ReadSum(t); });
  itemIDField.numeric = true;
  itemIDField.placeholder = "catalog id";
  itemIDField.SetTextWithoutNotify(std::to_string(itemID));
  itemIDField.onValueChanged.Subscribe([this](const std::string& t) { ReadItemID(t); });
  itemFloatField.numeric = true;
  itemFloatField.placeholder = "wear";
  itemFloatField.SetTextWithoutNotify(platform::Format("{0:0.00}", itemFloat));
  itemFloatField.onValueChanged.Subscribe([this](const std::string& t) { ReadItemFloat(t); });

  clearInventoryToggle.label = "Empty the inventory first";
  clearInventoryToggle.SetIsOnWithoutNotify(clearInventory);
  clearInventoryToggle.onValueChanged.Subscribe([this](bool on) { clearInventory = on; });
  generateSouvenirsToggle.label = "Souvenir packages too";
  generateSouvenirsToggle.SetIsOnWithoutNotify(generateSouvenirs);
  generateSouvenirsToggle.onValueChanged.Subscribe([this](bool on) { generateSouvenirs = on; });
  fieldError.color = kErrorColor;

  for (const Action a : kActions) {
    platform::ui::Button b;
    b.label = ActionName(a);
    b.name = b.label;
    // The action is captured by value, because the loop variable is gone by the time the button is
    // pressed.
    b.onClick = [this, a] { Press(a); };
    actionButtons.push_back(std::move(b));
  }
  closeButton.label = "Close";
  closeButton.onClick = [this] { Close(); };

  confirmTitle.text = "Empty the inventory?";
  confirmButton.label = "Empty and Add";
  confirmButton.onClick = [this] { Confirm(); };
  cancelButton.label = "Cancel";
  cancelButton.onClick = [this] { Cancel(); };
}

// Returns a pointer into profile_, not a copy, or null once the status text has the reason, so
// callers just return. A record found under the nickname but without isPlayer is refused like no
// record at all.
const std::string* DeveloperToolsBehaviour::LocalNickname() {
  const market::Player* p = players_.Find(profile_.nickname);
  if (p && p->isPlayer) return &profile_.nickname;
  statusText.color = kErrorColor;
  statusText.text = "There is no profile yet: make one first.";
  return nullptr;
}

// --- the item actions

void DeveloperToolsBehaviour::EmptyIfAsked() {
  // Clears without asking, as the question belongs to Press. Callers get past LocalNickname first,
  // so a failed lookup leaves the inventory whole.
  if (clearInventory) profile_.items.clear();
}

// The registry's AddItems has told the inventory already, even of an empty list after emptying.
void DeveloperToolsBehaviour::Added(const core::ItemList& list) {
  // Replaces the lines of the previous action. Items are dereferenced unchecked, so the list must
  // hold no null pointers.
  lastAdded.clear();
  for (const auto& item : list)
    lastAdded.push_back({items_.GetItemName(*item, false, true, true), items_.GetRarityColor(*item)});
  statusText.color = kOkColor;
  statusText.text = list.size() == 1 ? std::string("Added 1 item.")
                                     : platform::Format("Added {0} items.", static_cast<int64_t>(list.size()));
  UpdateInfo();
}

// Calls make count times and skips the calls that yield nothing, so fewer items than asked may
// arrive: with count 5 and two empty results, 3 are added. With count 0 the inventory is still
// emptied if the toggle is on.
void DeveloperToolsBehaviour::GenerateCount(const std::function<std::optional<core::ItemPtr>()>& make) {
  const std::string* nickname = LocalNickname();
  if (!nickname) return;
  core::ItemList list;
  for (int i = 0; i < count; ++i)
    if (auto item = make()) list.push_back(std::move(*item));
  // Emptying has to come before AddItems, or the new items would be cleared along with the old
  // ones.
  EmptyIfAsked();
  players_.AddItems(list, *nickname);
  Added(list);
}

void DeveloperToolsBehaviour::GenerateRandomDrop() {
  GenerateCount([this] { return items_.GenerateRandomDrop(); });
}

void DeveloperToolsBehaviour::GenerateRandomKnife() {
  GenerateCount([this] { return items_.GenerateRandomKnife(); });
}

void DeveloperToolsBehaviour::GenerateRandomContainer() {
  GenerateCount([this] { return items_.GenerateRandomContainer(generateSouvenirs); });
}

void DeveloperToolsBehaviour::GenerateCaseDrop() {
  GenerateCount([this] { return items_.GenerateCaseDrop(); });
}

void DeveloperToolsBehaviour::GenerateMatchDrop() {
  GenerateCount([this] { return items_.GenerateMatchDrop(); });
}

void DeveloperToolsBehaviour::GenerateItemsRange() {
  const std::string* nickname = LocalNickname();
  if (!nickname) return;
  EmptyIfAsked();
  // The sum setting steers this action; count plays no part in it.
  const core::ItemList list = items_.GenerateItemsRange(sum);
  players_.AddItems(list, *nickname);
  Added(list);
}

void DeveloperToolsBehaviour::GenerateItemByID() {
  const std::string* nickname = LocalNickname();
  if (!nickname) return;
  // An id the catalog lacks would make items nothing can show or price: refused before anything
  // is emptied.
  if (!ctx_.database.FindItem(itemID)) {
    statusText.color = kErrorColor;
    statusText.text = platform::Format("No catalog entry has the id {0}; nothing was changed.", itemID);
    return;
  }
  EmptyIfAsked();
  // Handed over together: the same items in the same order as one by one, and the inventory
  // rebuilds once rather than once per item.
  core::ItemList list;
  for (int i = 0; i < count; ++i) {
    // Each pass makes its own item, so condition and pattern are generated per item instead of
    // being shared by the whole batch.
    auto item = core::MakeItem(itemID);
    items_.GenerateCondition(*item);
    items_.GeneratePattern(*item);
    list.push_back(std::move(item));
  }
  players_.AddItems(list, *nickname);
  Added(list);
}

// --- progress

void DeveloperToolsBehaviour::CompleteAnyMission() {
  // Set before LocalNickname, which turns the text to the error colour when it fails. The refusals
  // further down keep the normal colour.
  statusText.color = kOkColor;
  const std::string* nickname = LocalNickname();
  if (!nickname) return;
  if (!operations_.Running()) {
    statusText.text = "No operation is running.";
    return;
  }
  const core::Data& player = players_.ReturnProfile(*nickname);
  const auto& missions = player.operation.missionsList;
  // Takes the first open mission in list order.
  const auto open =
      std::find_if(missions.begin(), missions.end(), [](const core::Mission& m) { return !m.isCompleted; });
  if (open == missions.end()) {
    statusText.text = "Every mission is completed already.";
    return;
  }
  if (!player.operation.activated) {
    statusText.text = "The operation's pass is not active: missions make no progress.";
    return;
  }
  // Copies: a finished set is replaced while the reports go in.
  const core::MissionType type = open->missionType;
  const std::string description = open->description;
  // The whole target is reported, one call per step: a target of 3 sends three reports, and zero
  // or less sends none.
  const int32_t target = open->objective[1];
  for (int32_t i = 0; i < target; ++i) operations_.RequestMissionProgress(type, *nickname, description);
  statusText.text = "Reported " + std::to_string(target) + " x " + description;
  UpdateInfo();
}

void DeveloperToolsBehaviour::GrantNextXPLevel() {
  statusText.color = kOkColor;
  // Compares against the limit minus the step, because adding first could overflow, which is
  // undefined for signed integers. A counter at exactly 2147479647 still passes and ends at the
  // largest int32_t.
  if (profile_.rank[0] > std::numeric_limits<int32_t>::max() - kLevelExperience) {
    statusText.color = kErrorColor;
    statusText.text = "The experience counter is full.";
    return;
  }
  profile_.rank[0] += kLevelExperience;
  // The panel's refresh turns the experience into the level.
  if (players_.refreshPlayerPanel) players_.refreshPlayerPanel();
  // Read after the refresh, so the line shows the level and experience as the refresh left them.
  statusText.text = platform::Format("Level {0}, {1} XP.", profile_.rank[1], profile_.rank[0]);
  UpdateInfo();
}

// --- screenshots

int DeveloperToolsBehaviour::NextScreenshotNumber() const {
  // Starts at 1 even if screenshotID is zero or negative. With 0001 and 0002 on disk and
  // screenshotID 1, the result is 3. Links are not followed, so a dangling link still takes its
  // number; a folder that does not exist yet reads as not found, and the starting number is
  // returned.
  for (int n = std::max(1, screenshotID);; ++n) {
    std::error_code ec;
    // A name that cannot be looked at counts as taken: nothing is ever written over.
    const auto type = std::filesystem::symlink_status(ctx_.dataDir / ScreenshotName(n), ec).type();
    if (type == std::filesystem::file_type::not_found) return n;
  }
}

std::filesystem::path DeveloperToolsBehaviour::NextScreenshotPath() const {
  return ctx_.dataDir / ScreenshotName(NextScreenshotNumber());
}

void DeveloperToolsBehaviour::TakeScreenshot() {
  if (!captureAvailable) {
    statusText.color = kErrorColor;
    statusText.text = "Screenshots need the game's window.";
    return;
  }
  if (screenshotRequest) return;  // the last one is still being taken
  std::error_code ec;
  // The return value is false when the folder already exists, so only ec tells a real failure.
  std::filesystem::create_directories(ctx_.dataDir, ec);
  if (ec) {
    statusText.color = kErrorColor;
    statusText.text = "Cannot make " + ctx_.dataDir.string() + ": " + ec.message();
    return;
  }
  const int n = NextScreenshotNumber();
  const auto path = ctx_.dataDir / ScreenshotName(n);
  const std::string name = path.filename().string();
  // Moves past n at once, before any file is written. If the capture fails, that number is passed
  // over by the next request.
  screenshotID = n + 1;
  screenshotRequest = path;
  statusText.color = kOkColor;
  statusText.text = "Taking " + name + "…";
}

// The path comes by value, so it survives the reset below even if the caller passes the one held
// in screenshotRequest.
void DeveloperToolsBehaviour::ScreenshotDone(std::filesystem::path file, const std::optional<std::string>& error) {
  // Done on failure too, since TakeScreenshot ignores new requests while one is set.
  screenshotRequest.reset();
  screenshotHanded = false;
  statusText.color = error ? kErrorColor : kOkColor;
  statusText.text = error ? "No screenshot: " + *error : "Saved " + file.string();
  // Taken with the key while the panel is shut, the result would go unseen otherwise.
  if (!panel.visible)
    ctx_.events.onNotificationCall(core::IconType::Success, error ? "Screenshot:Not saved, " + *error
                                                                  : "Screenshot:Saved " + file.filename().string());
  UpdateInfo();
}

// --- the panel

void DeveloperToolsBehaviour::Run(Action a) {
  // Reads the settings as they stand at the call and asks nothing, so callers that need the
  // confirmation must go through Press.
  switch (a) {
    case Action::GenerateRandomDrop:
      return GenerateRandomDrop();
    case Action::GenerateRandomKnife:
      return GenerateRandomKnife();
    case Action::GenerateRandomContainer:
      return GenerateRandomContainer();
    case Action::GenerateCaseDrop:
      return GenerateCaseDrop();
    case Action::GenerateMatchDrop:
      return GenerateMatchDrop();
    case Action::GenerateItemsRange:
      return GenerateItemsRange();
    case Action::GenerateItemByID:
      return GenerateItemByID();
    case Action::CompleteAnyMission:
      return CompleteAnyMission();
    case Action::GrantNextXPLevel:
      return GrantNextXPLevel();
    case Action::TakeScreenshot:
      return TakeScreenshot();
  }
}

void DeveloperToolsBehaviour::Press(Action a) {
  if (confirmPanel.visible) return;  // the question on screen comes first
  // One bad field blocks all the buttons' actions, even those that do not read that field. The
  // first error in Field order is the one shown.
  for (const auto& error : fieldErrors_) {
    if (error.empty()) continue;
    statusText.color = kErrorColor;
    statusText.text = error;
    return;
  }
  // All three must hold. With an empty inventory there is nothing to lose, so the action runs
  // without a question.
  if (AddsItems(a) && clearInventory && !profile_.items.empty()) {
    pending_ = a;
    const size_t n = profile_.items.size();
    // Quotes the toggle's own label, so the advice keeps matching the widget if the label changes.
    confirmText.text = platform::Format(
        "{0} first removes the {1} {2} of your inventory, and they cannot be brought back. Untick \"{3}\" to "
        "keep them.",
        ActionName(a), static_cast<int64_t>(n), n == 1 ? std::string("item") : std::string("items"),
        clearInventoryToggle.label);
    confirmPanel.visible = true;
    return;
  }
  Run(a);
}

void DeveloperToolsBehaviour::Confirm() {
  // With nothing waiting, a stray confirmation does nothing.
  if (!pending_) return;
  const Action a = *pending_;
  // Cleared before the action runs, so a second confirmation cannot run it again.
  pending_.reset();
  confirmPanel.visible = false;
  Run(a);
}

void DeveloperToolsBehaviour::Cancel() {
  // Close calls this as well, so the status text changes only if a question was really waiting;
  // otherwise the last result stays readable.
  if (pending_) {
    statusText.color = kOkColor;
    statusText.text = "Cancelled: the inventory is as it was.";
  }
  pending_.reset();
  confirmPanel.visible = false;
}

void DeveloperToolsBehaviour::Open() {
  panel.visible = true;
  // The inventory, level and screenshot files may have changed while the panel was shut.
  UpdateInfo();
}

void DeveloperToolsBehaviour::Close() {
  Cancel();
  panel.visible = false;
}

// Recomputes all read-outs from the profile, the catalog and the disk. Nothing is cached, so code
// that changes any of these has to call it again.
void DeveloperToolsBehaviour::UpdateInfo() {
  inventoryInfo.text = platform::Format("Inventory: {0} items, {1}", static_cast<int64_t>(profile_.items.size()),
                                        platform::Format("${0:0.00}", items_.GetItemListPrice(profile_.items)));
  levelInfo.text = platform::Format("Level {0}, {1} / {2} XP", profile_.rank[1], profile_.rank[0], kLevelExperience);
  // Looks through the data folder for a free number on each call, but reserves nothing;
  // TakeScreenshot searches again.
  screenshotInfo.text = "Next screenshot: " + NextScreenshotPath().filename().string();
  if (const core::DBItem* entry = ctx_.database.FindItem(itemID)) {
    itemIDName.color = kOkColor;
    // A throwaway item is made just to get the name, and never reaches the inventory.
    itemIDName.text = items_.GetItemName(*core::MakeItem(entry->id), false, true, false);
  } else {
    itemIDName.color = kErrorColor;
    itemIDName.text = "No catalog entry has this id.";
  }
}

// --- the fields: a bad text keeps the last good value and says what the field takes

void DeveloperToolsBehaviour::ShowFieldError() {
  // Shows one error at a time, in Field order. If count and sum are both bad, the message for sum
  // appears once count is corrected.
  fieldError.text.clear();
  for (const auto& e : fieldErrors_)
    if (!e.empty()) {
      fieldError.text = e;
      break;
    }
}

void DeveloperToolsBehaviour::ReadCount(const std::string& text) {
  const auto n = platform::ParseInt(text);
  // Both ends are allowed: "0" and "1000" are taken, while "1001" leaves count as it was and
  // stores the error that makes Press refuse.
  if (n && *n >= 0 && *n <= kMaxCount) {
    count = *n;
    fieldErrors_[kCount].clear();
  } else {
    fieldErrors_[kCount] = platform::Format("Count takes a whole number from 0 to {0}.", kMaxCount);
  }
  ShowFieldError();
}

void DeveloperToolsBehaviour::ReadSum(const std::string& text) {
  const auto v = platform::ParseTypedNumber(text);
  // A value that is not a number fails both comparisons and is refused like one out of range.
  if (v && *v >= 0 && *v <= kMaxSum) {
    sum = *v;
    fieldErrors_[kSum].clear();
  } else {
    fieldErrors_[kSum] = platform::Format("Sum takes an amount from 0 to {0:0}.", kMaxSum);
  }
  ShowFieldError();
}

void DeveloperToolsBehaviour::ReadItemID(const std::string& text) {
  const auto n = platform::ParseInt(text);
  // An id the catalog lacks is no field error, so it does not block the other actions; UpdateInfo
  // marks it and GenerateItemByID refuses it.
  if (n) {
    itemID = *n;
    fieldErrors_[kItemID].clear();
  } else {
    fieldErrors_[kItemID] = "Item ID takes a whole number, a catalog id.";
  }
  ShowFieldError();
  // Runs after a bad text too, and then shows the entry of the last good id.
  UpdateInfo();
}

void DeveloperToolsBehaviour::ReadItemFloat(const std::string& text) {
  const auto v = platform::ParseTypedNumber(text);
  // Both bounds are included, so 0 and 1 are accepted.
  if (v && *v >= 0 && *v <= 1) {
    itemFloat = *v;
    fieldErrors_[kItemFloat].clear();
  } else {
    fieldErrors_[kItemFloat] = "Item float takes a wear from 0 to 1.";
  }
  ShowFieldError();
}

}  // namespace dev
