/*
 * Runs the operation screen and the mission progress behind it. Start resumes the operation named
 * in ongoing_ or draws a new one, then starts a one-second countdown and draws the screen.
 * Progress arrives through RequestMissionProgress, which advances matching missions and, on
 * completion, pays the reward, upgrades the coin and may draw a new set. For the local player it
 * fires onMissionUpdate, which Start has tied to UpdateInfo. ongoing_ and profile_ are references,
 * so changes reach the caller's objects.
 */
#include "operations/OperationsBehaviour.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"

namespace operations {

using core::MissionType;
using core::StatOptions;

namespace {

// Even empty text gives one part, so callers can read parts[0] without a check. "Silver:12:x"
// gives "Silver", "12" and "x".
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// A count as the coin stores it; anything else reads as no missions.
int32_t ParseCount(const std::string& text) {
  int64_t value = 0;
  // Nine digits at most: 999999999 fits in int32_t, while ten digits might not. A sign or a space
  // makes the whole text read as 0.
  if (text.empty() || text.size() > 9) return 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return static_cast<int32_t>(value);
}

platform::ui::SpriteRef Sprite(const items::SpriteRef& s) { return {s.set, s.name}; }

}  // namespace

void MissionBehaviour::UpdateInfo(const core::Database& db, const items::ItemsManager& items) {
  progressBar.minValue = 0;
  progressBar.maxValue = static_cast<float>(mission.objective[1]);
  progressBar.SetValueWithoutNotify(static_cast<float>(mission.objective[0]));
  // The completed colour is never set back, so this expects a tile that has not shown another
  // mission; OperationsBehaviour::UpdateInfo clears the list and adds tiles on each redraw.
  if (mission.isCompleted) {
    background.background = {50 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1};
    progressText.text = "Completed";
  } else {
    progressText.text = platform::Format("Progress: {0}/{1}", mission.objective[0], mission.objective[1]);
  }
  const int32_t target = mission.objective[1];
  switch (mission.missionType) {
    case MissionType::Kills: {
      // The generator writes kill missions as weapon:mode. Without a colon the whole text is the
      // weapon, which also names the picture, and the mode stays empty.
      const auto parts = Split(mission.description, ':');
      const std::string weapon = parts[0];
      const std::string mode = parts.size() > 1 ? parts[1] : std::string();
      missionText.text = platform::Format("Perform {0} Kills on {1} in {2}", target, weapon, mode);
      missionIcon.sprite = {db.weaponsHUD.Folder(), weapon};
      missionIcon.size = {150, 60};
      break;
    }
    case MissionType::Crash:
      missionText.text = platform::Format("Play {0} rounds in Crash", target);
      missionIcon.sprite = {db.otherGUI.Folder(), "CrashIcon"};
      missionIcon.size = {90, 90};
      break;
    case MissionType::Jackpot:
      missionText.text = platform::Format("Play {0} rounds in Jackpot", target);
      missionIcon.sprite = {db.otherGUI.Folder(), "JackpotIcon"};
      missionIcon.size = {90, 90};
      break;
    case MissionType::Upgrader:
      missionText.text = platform::Format("Use Upgrader {0} times with any result", target);
      missionIcon.sprite = {db.otherGUI.Folder(), "UpgraderIcon"};
      missionIcon.size = {90, 90};
      break;
    case MissionType::TradeUp:
      missionText.text = platform::Format("Make Trade Up Contract {0} times", target);
      missionIcon.sprite = {db.otherGUI.Folder(), "TradeUpIcon"};
      missionIcon.size = {150, 60};
      break;
  }
  rewardIcon.visible = mission.reward != nullptr;
  if (!mission.reward) return;
  if (items.GetItemType(*mission.reward) == core::ItemType::Container)
    rewardIcon.sprite = Sprite(items.GetItemImage(*mission.reward));
  else
    rewardIcon.sprite = Sprite(items.GetCollectionSprite(*mission.reward));
}

OperationsBehaviour::OperationsBehaviour(core::GameContext& ctx, items::ItemsManager& items,
                                         market::PlayersInstructor& players, core::Data& profile,
                                         const std::vector<OperationData>& operationsList,
                                         core::OperationTempData& ongoingOperation, MissionGenerator& generator)
    : ctx_(ctx),
      items_(items),
      players_(players),
      profile_(profile),
      operationsList_(operationsList),
      ongoing_(ongoingOperation),
      generator_(generator) {
  buyButton.onClick = [this] { BuyPass(); };
  timeBar.minValue = 0;
  timeBar.maxValue = static_cast<float>(kOperationSeconds);
}

OperationsBehaviour::~OperationsBehaviour() {
  // Set only once Start has subscribed. The handler captures this, so it must not outlive the
  // object.
  if (subscription_) onMissionUpdate.Unsubscribe(subscription_);
}

const OperationData* OperationsBehaviour::Running() const {
  // Matched by name; the pointer leads into operationsList_ and holds only while that list is
  // unchanged.
  for (const auto& op : operationsList_)
    if (op.Name == ongoing_.Name) return &op;
  return nullptr;
}

const core::DBItem* OperationsBehaviour::CatalogNamed(const std::string& name) const {
  for (const auto& e : ctx_.database.dbItems)
    if (e.itemName == name) return &e;
  return nullptr;
}

bool OperationsBehaviour::Owns(int32_t id) const {
  return std::any_of(profile_.items.begin(), profile_.items.end(), [id](const auto& i) { return i->id == id; });
}

core::ItemPtr OperationsBehaviour::NewCoin(int32_t medalID) const {
  auto coin = core::MakeItem(medalID);
  ctx_.itemFlow.Entered(coin, "operation coin");
  // The text is level:count:date. RequestCoinUpgrade splits it at the colons and keeps only the
  // third part as the date, so the date format must not contain a colon.
  coin->AddStat(StatOptions::OperationCoin, platform::Format("Bronze:0:{0:dd MMMM yyyy}", ctx_.Now()));
  coin->AddStat(StatOptions::isNew, std::string());
  return coin;
}

void OperationsBehaviour::Start() {
  // A second call would subscribe twice and run two countdowns, taking two seconds off for each
  // one that passes.
  if (started_) return;
  started_ = true;
  subscription_ = onMissionUpdate.Subscribe([this] { UpdateInfo(); });
  // A name the catalog no longer has counts as no operation.
  if (Running()) {
    // Time away counts too: an operation begun 100 s ago has kOperationSeconds - 100 left, and one
    // with nothing left is replaced before the countdown starts.
    operationTime = kOperationSeconds - ctx_.Now().SecondsSince(ongoing_.startingDate);
    if (operationTime <= 0) ResetOperation();
  } else {
    ResetOperation();
  }
  routines_.Start(Countdown());
  UpdateInfo();
}

platform::Routine OperationsBehaviour::Countdown() {
  for (;;) {
    co_await platform::Seconds{1};
    operationTime -= 1;
    DrawTime();
  }
}

void OperationsBehaviour::DrawTime() {
  // The countdown does not replace the operation; past the end it rests at zero until the next start.
  const double left = std::max(0.0, operationTime);
  // Bar and text use the same whole seconds: 59.7 left shows 59 on both.
  timeBar.SetValueWithoutNotify(static_cast<float>(std::floor(left)));
  timeText.text = platform::Format("Ends: {0:hh\\:mm\\:ss}", platform::TimeSpan::FromSeconds(std::floor(left)));
}

void OperationsBehaviour::ResetOperation() {
  if (operationsList_.empty()) return;
  const auto& chosen = operationsList_[ctx_.random.Index(operationsList_.size())];
  // This must come before GenerateMissions, which finds the operation, and so its case rewards,
  // through ongoing_.Name. The fresh record then replaces the old one whole, progress included.
  ongoing_ = {chosen.Name, ctx_.Now()};
  operationTime = kOperationSeconds;
  core::Operation fresh;
  fresh.missionsList = GenerateMissions();
  profile_.operation = std::move(fresh);
  players_.ResetOperation();
}

std::vector<core::Mission> OperationsBehaviour::GenerateMissions() { return generator_.GenerateMissions(Running()); }

void OperationsBehaviour::RequestMissionProgress(MissionType missionType, const std::string& nickname,
                                                 const std::string& description) {
  core::Data& player = players_.ReturnProfile(nickname);
  if (!player.operation.activated) return;
  const bool local = players_.ReturnPlayer(nickname);
  auto& operation = player.operation;
  for (size_t i = 0; i < operation.missionsList.size(); ++i) {
    {
      core::Mission& m = operation.missionsList[i];
      // The description must match exactly, such as "Play" for Crash and Jackpot. One event can
      // advance more than one mission: two open ones that are alike both gain a step.
      if (m.isCompleted || m.missionType != missionType || m.description != description) continue;
      m.objective[0] += 1;
      if (m.objective[0] >= m.objective[1]) {
        m.isCompleted = true;
        // Raised before RequestCoinUpgrade, which reads this count back through the registry.
        operation.completedMissions += 1;
        ++missionsCompleted;
        const core::ItemPtr reward = m.reward;
        if (reward) ReceiveOperationReward(reward, nickname);
        if (local) ctx_.events.onNotificationCall(core::IconType::Mission, ongoing_.Name + ":Mission Complete");
        RequestCoinUpgrade(nickname);
        const bool allDone = std::all_of(operation.missionsList.begin(), operation.missionsList.end(),
                                         [](const core::Mission& x) { return x.isCompleted; });
        // The scan goes on at the next position of the new set.
        if (allDone) operation.missionsList = GenerateMissions();
      }
    }
    // Reached once for each mission that advanced, after its completion has been dealt with, so
    // the redraw shows the new state.
    if (local) onMissionUpdate();
  }
}

void OperationsBehaviour::ReceiveOperationReward(const core::ItemPtr& reward, const std::string& nickname) {
  reward->AddStat(StatOptions::isNew, std::string("Operation Drop"));
  ctx_.itemFlow.Entered(reward, "mission reward");
  // The reward joins the match's drops only if both callbacks are set and the player is in a
  // running match; otherwise it goes to the registry at once. The return keeps it from being
  // handed over twice.
  if (inRunningMatch && addMatchDrop && inRunningMatch(nickname)) {
    addMatchDrop(reward, nickname);
    return;
  }
  players_.AddItem(reward, nickname);
}

void OperationsBehaviour::RequestCoinUpgrade(const std::string& nickname) {
  const OperationData* op = Running();
  if (!op) return;
  const int32_t completed = players_.ReturnProfile(nickname).operation.completedMissions;
  // An exact lookup works because the count rises by one per completion and so does not jump over
  // a threshold. With medals[10] = "Silver", the coin "Bronze:9:date" becomes "Silver:10:date"; at
  // 11, if that is no threshold, the name is taken from the coin and stays Silver.
  const auto level = op->medals.find(completed);
  const bool newLevel = level != op->medals.end();

  auto& owned = players_.ReturnPlayerItems(nickname);
  const auto it = std::find_if(owned.begin(), owned.end(), [op](const auto& i) { return i->id == op->medalID; });
  if (it == owned.end()) return;
  core::Item& coin = **it;
  const auto parts = Split(coin.StatText(StatOptions::OperationCoin), ':');
  const std::string name = newLevel ? level->second : parts[0];
  std::string value;
  if (parts.size() > 1) {
    const std::string date = parts.size() > 2 ? parts[2] : std::string();
    const int32_t stored = ParseCount(parts[1]);
    // The stored count is never lowered: a coin at 12 keeps 12 while the current record stands at
    // 3.
    value = stored < completed ? platform::Format("{0}:{1}:{2}", name, completed, date)
                               : name + ":" + parts[1] + ":" + date;
  } else {
    // A coin text without a count gets a complete one, dated now.
    value = platform::Format("{0}:{1}:{2:dd MMMM yyyy}", name, completed, ctx_.Now());
  }
  const bool local = players_.ReturnPlayer(nickname);
  // Marked only if isNew is missing, so a coin not yet looked at does not get the stat twice.
  // Other players' coins are not marked here.
  if (newLevel && local && !coin.HasStat(StatOptions::isNew)) coin.AddStat(StatOptions::isNew, std::string());
  // The registry takes the item's position, so nothing between the search and this call may
  // reorder or resize owned.
  players_.ChangeStatsInfo(nickname, static_cast<int>(it - owned.begin()), {StatOptions::OperationCoin, value});
  if (local) ctx_.events.onNewItemsUpdate();
}

void OperationsBehaviour::BuyPass() {
  const auto* pass = CatalogNamed("Operation " + ongoing_.Name + " Access Pass");
  if (!pass || !openBuyingMenu) return;
  // This only opens the menu with a newly made pass; no money moves here.
  openBuyingMenu(core::MakeItem(pass->id));
}

void OperationsBehaviour::BotBuyPass(const std::string& nickname) {
  const auto* pass = CatalogNamed("Operation " + ongoing_.Name + " Access Pass");
  core::Data& bot = players_.ReturnProfile(nickname);
  // An active operation stops a second purchase, which would charge again and wipe the bot's
  // progress. Having exactly the price is enough.
  if (!pass || bot.dollars < pass->price || bot.operation.activated) return;
  bot.dollars -= pass->price;
  ++passesBought;
  core::Operation fresh;
  fresh.missionsList = GenerateMissions();
  fresh.activated = true;
  bot.operation = std::move(fresh);
  const core::DBItem* coin = nullptr;
  for (const auto& e : ctx_.database.dbItems) {
    if (e.itemType == core::ItemType::Medal && e.itemName == "Operation " + ongoing_.Name + " Coin") {
      coin = &e;
      break;
    }
  }
  if (!coin) return;
  const int32_t id = coin->id;
  // A bot that already holds this coin does not get a second one; the purchase and its missions
  // stand all the same.
  if (std::any_of(bot.items.begin(), bot.items.end(), [id](const auto& i) { return i->id == id; })) return;
  // Bots append the coin themselves, without the registry's gift rules.
  auto item = core::MakeItem(id);
  item->AddStat(StatOptions::OperationCoin, platform::Format("Bronze:0:{0:dd MMMM yyyy}", ctx_.Now()));
  ctx_.itemFlow.Entered(item, "operation coin");
  bot.items.push_back(std::move(item));
}

// Trades a pass for its coin. The running operation's pass also activates the profile's record and
// keeps the missions already in it; a past operation's pass gives just the coin. A coin already
// owned is not given again, yet the pass is used up in each case, even if no operation lists it.
void OperationsBehaviour::ActivatePass(core::ItemPtr pass) {
  if (!pass) return;
  const OperationData* running = Running();
  if (running && pass->id == running->passID) {
    profile_.operation.activated = true;
    if (!Owns(running->medalID)) players_.AddItem(NewCoin(running->medalID), profile_.nickname);
    UpdateInfo();
  } else {
    const auto past = std::find_if(operationsList_.begin(), operationsList_.end(),
                                   [&](const OperationData& op) { return op.passID == pass->id; });
    if (past != operationsList_.end() && !Owns(past->medalID))
      players_.AddItem(NewCoin(past->medalID), profile_.nickname);
  }
  players_.RemoveItem(pass, profile_.nickname);
  ctx_.itemFlow.Left(pass, "pass activated");
}

void OperationsBehaviour::UpdateInfo() {
  const std::string& name = ongoing_.Name;
  const auto& db = ctx_.database;
  titleText.text = "Operation " + name;
  emblem.sprite = {db.allCollection.Folder(), "The " + name};
  DrawTime();

  const bool activated = profile_.operation.activated;
  mainPanel.visible = activated;
  buyingPanel.visible = !activated;

  // If the catalog has no such pass, the buying widgets keep what they showed before.
  if (const auto* pass = CatalogNamed("Operation " + name + " Access Pass")) {
    passImage.sprite = {"ItemSprites/", std::to_string(pass->id)};
    buyButton.label = platform::Format("Buy ({0:0.00}$)", pass->price);
    const bool owned = Owns(pass->id);
    reminderText.text = owned ? "You already have an Access Pass. Activate it to start the operation"
                              : "One-time purchasable. Buy to access the operation";
    buyButton.interactable = !owned;
  }

  int32_t coinID = 0;
  for (const auto& e : db.dbItems) {
    if (e.itemType == core::ItemType::Medal && e.itemName == "Operation " + name + " Coin") {
      coinID = e.id;
      break;
    }
  }
  std::vector<std::string> pictures;
  for (const auto& p : db.allSkinPatterns.Names())
    if (p.find(std::to_string(coinID)) != std::string::npos) pictures.push_back(p);
  // Takes the first picture whose name contains the level, or an empty sprite when none does.
  auto picture = [&](const char* level) -> platform::ui::SpriteRef {
    for (const auto& p : pictures)
      if (p.find(level) != std::string::npos) return {db.allSkinPatterns.Folder(), p};
    return {};
  };
  // The three-level layout below hides icon 2, so all are shown again first in case the last
  // redraw used it.
  for (auto& icon : medalIcons) icon.visible = true;
  // The number of matching pictures picks the layout: four give Bronze to Platinum over 60
  // missions; any other count gives three levels over 30, with Gold in the last slot.
  if (pictures.size() == 4) {
    missionsBar.maxValue = 60;
    const char* levels[] = {"Bronze", "Silver", "Gold", "Platinum"};
    for (size_t i = 0; i < 4; ++i) medalIcons[i].sprite = picture(levels[i]);
  } else {
    missionsBar.maxValue = 30;
    medalIcons[2].visible = false;
    medalIcons[0].sprite = picture("Bronze");
    medalIcons[1].sprite = picture("Silver");
    medalIcons[3].sprite = picture("Gold");
  }
  missionsBar.minValue = 0;
  missionsBar.SetValueWithoutNotify(static_cast<float>(profile_.operation.completedMissions));
  // The text shows the raw count, so 35 completed on a bar of 30 reads 35/30.
  missionsText.text = platform::Format("Completed Missions: {0}/{1}", profile_.operation.completedMissions,
                                       static_cast<int32_t>(missionsBar.maxValue));
  missionsContent.Clear();
  for (const auto& m : profile_.operation.missionsList) {
    auto& tile = missionsContent.Add();
    // The tile gets a copy of the mission, so later progress shows only at the next redraw.
    tile.mission = m;
    tile.UpdateInfo(db, items_);
  }
}

}  // namespace operations
