/*
 * Plays crash-betting rounds as coroutines on the scheduler: Cycle awaits a countdown, then a
 * climb, then a two-second pause, and starts over. Bets enter through PlaceABet while isStarted is
 * false. During the climb Tick raises the multiplier towards a crash point drawn beforehand, and
 * CashoutBet, called by the button or the bot routine, pays out on the multiplier of that moment;
 * stakes still in play at the crash are lost. The round state moves on whether or not the screen
 * is shown, and SetShown rebuilds rows, chart and texts from it.
 */
#include "games/CrashBehaviour.h"

#include "items/ItemPrice.h"
#include "platform/Format.h"

namespace games {
namespace {

const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kRed{1, 0, 0, 1};
const platform::Color kGreen{0, 1, 0, 1};
const platform::Color kClimbGreen{0.11764706f, 1, 0.23529412f, 1};
constexpr float kFillAlpha = 0.39215687f;

}  // namespace

CrashBehaviour::CrashBehaviour(GameServices services, CrashData& data)
    : s_(services), data_(data), routines_(services.ctx.scheduler) {
  BetButton.label = "Place a Bet";
  BetButton.onClick = [this] {
    if (openInteraction) openInteraction("CrashBetting:" + std::to_string(betLimit));
  };
  CashoutButton.visible = false;
  CashoutButton.onClick = [this] { CashoutBet(""); };
  CashoutText.text = "Cash out";
  RoundHistoryText.text = "Round History: ";
  crashGraph.fixedMinX = 0;
  crashGraph.fixedMaxX = 1;
  crashGraph.fixedMinY = 0;
  crashGraphLimit.visible = false;
  SetChart(0, 5);
}

void CrashBehaviour::Start() { routines_.Start(Cycle()); }

// The first draw picks a band, the second a point inside it: about 90% of rounds get 1 to 3, 5%
// get 3 to 10, 4% get 10 to 30 and 1% get 30 to 100. A first draw of 0.07, for example, leads to a
// point between 3 and 10.
float CrashBehaviour::DrawCrashPoint(platform::Random& random) {
  const float u = random.Value();
  if (u > 0.1f) return random.Float(1, 3);
  if (u > 0.05f && u < 0.1f) return random.Float(3, 10);
  if (u > 0.01f && u < 0.05f) return random.Float(10, 30);
  if (u < 0.01f) return random.Float(30, 100);
  return 1;  // a draw exactly on a band's edge
}

platform::Routine CrashBehaviour::Cycle() {
  for (;;) {
    co_await Preparation();
    co_await Climb();
    co_await platform::Seconds{2};
  }
}

platform::Routine CrashBehaviour::Preparation() {
  // Opens betting: PlaceABet accepts stakes only while this is false, and CashoutBet pays only
  // while it is true.
  isStarted = false;
  // Only bets placed before the first round can still be in play here; they stay for this round.
  std::erase_if(data_.crashBets, [](const CrashBets& b) { return b.betStatus != BetStatus::InProcess; });
  crashed_ = false;
  localBet_ = -1;
  BetButton.interactable = true;
  CashoutButton.visible = false;
  SetChart(0, 5);
  if (shown_) {
    RefreshLists();
  } else {
    // On a hidden screen the old rows are just dropped; RefreshTile then only sorts the kept bets,
    // and SetShown builds the rows later.
    BetsContent.Clear();
    for (size_t i = 0; i < data_.crashBets.size(); ++i) RefreshTile(i);
  }
  crashGraph.lineColor = kClimbGreen;
  crashGraph.fillColor = {kClimbGreen.r, kClimbGreen.g, kClimbGreen.b, kFillAlpha};
  ValueText.color = kWhite;
  // 100 steps of 0.1 s make the ten seconds. Counting whole tenths keeps the display exact: 87
  // reads as 8.7s.
  for (timerTenths = 100; timerTenths > 0; --timerTenths) {
    if (shown_) RefreshValueText();
    co_await platform::Seconds{0.1};
  }
}

platform::Routine CrashBehaviour::Climb() {
  isStarted = true;
  BetButton.interactable = false;
  localBet_ = -1;
  const std::string& local = s_.LocalNickname();
  // The index holds for the whole climb, because PlaceABet adds nothing while isStarted is set and
  // bets are erased only in Preparation.
  for (size_t i = 0; i < data_.crashBets.size(); ++i)
    if (data_.crashBets[i].nickname == local) localBet_ = static_cast<int>(i);
  routines_.Start(BotCashouts());
  if (localBet_ >= 0) CashoutButton.visible = true;

  value = 1;
  loseValue = DrawCrashPoint(s_.ctx.random);
  float interval = s_.ctx.random.Float(0.25f, 0.3f);
  if (shown_) RefreshValueText();
  for (;;) {
    // Tick shortens this local through its reference, so each wait is already the new, shorter
    // one.
    co_await platform::Seconds{interval};
    if (Tick(interval)) break;
  }
}

bool CrashBehaviour::Tick(float& interval) {
  bool inPlay = false;
  for (const auto& bet : data_.crashBets) {
    if (bet.betStatus == BetStatus::InProcess) {
      inPlay = true;
      break;
    }
  }
  // With nobody left in play there is nothing to wait for: the value jumps to the crash point and
  // this same tick ends the round.
  if (!inPlay) value = loseValue;
  value += 0.01f;
  SetChart(value - 1, value + 5);
  // Starting from 0.25 s, the wait loses 2 ms a tick and levels off near 0.035 s after roughly 108
  // ticks.
  if (interval > 0.035f) interval -= 0.002f;
  if (value >= loseValue) {
    Crash();
    return true;
  }
  if (shown_) RefreshValueText();
  return false;
}

// isStarted stays set here, so bets are refused through the pause until Preparation reopens them;
// crashed_ is what switches the text to the crash message.
void CrashBehaviour::Crash() {
  CashoutButton.visible = false;
  crashed_ = true;
  if (shown_) RefreshValueText();
  ValueText.color = kRed;
  crashGraph.lineColor = kRed;
  crashGraph.fillColor = {1, 0, 0, kFillAlpha};
  // History records the value reached, not the drawn point: a point of 1 crashes on the first tick
  // and is listed as 1.01.
  roundHistory.insert(roundHistory.begin(), value);
  if (roundHistory.size() > kHistorySize) roundHistory.pop_back();
  ++roundsPlayed;
  for (size_t i = 0; i < data_.crashBets.size(); ++i) {
    if (data_.crashBets[i].betStatus != BetStatus::InProcess) continue;
    data_.crashBets[i].betStatus = BetStatus::Lost;
    // A stake is reported as gone when its bet is settled, here or in CashoutBet, not when it is
    // placed.
    s_.ctx.itemFlow.Left(data_.crashBets[i].bet, "crash stake");
    RefreshTile(i);
  }
}

platform::Routine CrashBehaviour::BotCashouts() {
  for (;;) {
    co_await platform::Seconds{2};
    // Preparation lasts ten seconds and this wakes every two, so the routine of one climb has
    // ended before the next climb starts its own.
    if (!isStarted) co_return;
    std::vector<std::string> inPlay;
    const std::string& local = s_.LocalNickname();
    for (const auto& bet : data_.crashBets)
      if (bet.betStatus == BetStatus::InProcess && bet.nickname != local) inPlay.push_back(bet.nickname);
    // Every bot still in play has about a one in ten chance to cash out at each wake-up.
    for (const auto& nickname : inPlay)
      if (s_.ctx.random.Value() <= 0.1f) CashoutBet(nickname);
  }
}

// Takes one bet per nickname and round, only between climbs and only of items the player holds;
// otherwise it returns with nothing changed.
void CrashBehaviour::PlaceABet(const core::ItemList& _bet, const std::string& nickname) {
  if (isStarted || FindBet(nickname) || _bet.empty() || !s_.OwnsAll(_bet, nickname)) return;
  CrashBets bet;
  bet.nickname = nickname;
  bet.bet = _bet;  // a copy: the caller's list is emptied after this returns
  bet.betStatus = BetStatus::InProcess;
  if (s_.players.ReturnPlayer(nickname)) BetButton.interactable = false;
  data_.crashBets.push_back(std::move(bet));
  s_.players.RemoveItems(_bet, nickname);
  ++betsPlaced;
  if (requestMissionProgress) requestMissionProgress(core::MissionType::Crash, nickname, "Play");
  // The row has to exist before RefreshTile runs, which finds it by this index and gives up on a
  // shown screen without one.
  if (shown_) BetsContent.Add().crashBet = data_.crashBets.size() - 1;
  RefreshTile(data_.crashBets.size() - 1);
}

void CrashBehaviour::CashoutBet(const std::string& nickname) {
  const std::string& who = nickname.empty() ? s_.LocalNickname() : nickname;
  if (who == s_.LocalNickname()) CashoutButton.visible = false;
  if (!isStarted) return;
  CrashBets* bet = FindBet(who);
  if (!bet || bet->betStatus != BetStatus::InProcess) return;
  // Settling the bet before the payout makes a repeated call stop at the check above, so a stake
  // is paid once.
  bet->betStatus = BetStatus::Won;
  ++cashouts;
  bet->keepedValue = value;
  // A stake worth 20 cashed out at 1.50 asks the generator for items worth 30.
  bet->winnings = s_.items.GenerateItemsRange(s_.items.GetItemListPrice(bet->bet) * value);
  const core::ItemList winnings = bet->winnings;
  s_.ctx.itemFlow.Left(bet->bet, "crash stake");
  s_.ctx.itemFlow.Entered(winnings, "crash payout");
  // After AddItems only this position and the copied winnings are used, so the row update does not
  // rely on the pointer into the vector.
  const size_t index = static_cast<size_t>(bet - data_.crashBets.data());
  s_.players.AddItems(winnings, who);
  RefreshTile(index);
}

CrashBets* CrashBehaviour::FindBet(const std::string& nickname) {
  for (auto& bet : data_.crashBets)
    if (bet.nickname == nickname) return &bet;
  return nullptr;
}

float CrashBehaviour::LocalStake() const {
  if (localBet_ < 0 || static_cast<size_t>(localBet_) >= data_.crashBets.size()) return 0;
  return s_.items.GetItemListPrice(data_.crashBets[static_cast<size_t>(localBet_)].bet);
}

void CrashBehaviour::SetChart(float set0, float set1) {
  // Stored even while hidden, so that SetShown can replay the latest end points.
  chart_ = {set0, set1};
  if (!shown_) return;
  crashGraph.SetPoints({{0, 0}, {1, set0}});
  crashGraphLimit.SetPoints({{0, 5}, {1, set1}});
}

void CrashBehaviour::SetShown(bool shown) {
  if (shown == shown_) return;
  // Must be set before the refreshes below, because SetChart and RefreshTile take their hidden
  // path while it is false.
  shown_ = shown;
  if (!shown) return;
  SetChart(chart_[0], chart_[1]);
  RefreshLists();
  RefreshValueText();
}

void CrashBehaviour::RefreshLists() {
  BetsContent.Clear();
  for (size_t i = 0; i < data_.crashBets.size(); ++i) {
    BetsContent.Add().crashBet = i;
    RefreshTile(i);
  }
  std::string history = "Round History: ";
  for (const float v : roundHistory) history += platform::Format("{0:0.00}x ", v);
  RoundHistoryText.text = history;
}

void CrashBehaviour::RefreshValueText() {
  if (!isStarted) {
    if (timerTenths > 0)
      ValueText.text = platform::Format("Next round in: {0}.{1}s", timerTenths / 10, timerTenths % 10);
    return;
  }
  if (crashed_) {
    ValueText.text = platform::Format("Crashed\n@ {0:0.00}x", value);
    return;
  }
  ValueText.text = platform::Format("{0:0.00}x", value);
  if (localBet_ >= 0) CashoutText.text = platform::Format("Cash out\n@ {0:0.00}$", LocalStake() * value);
}

void CrashBehaviour::RefreshTile(size_t betIndex) {
  if (betIndex >= data_.crashBets.size()) return;
  if (!shown_) {
    // No rows to fill; the stake and the winnings are still kept dearest first, as rows show them.
    items::SortByPrice(s_.ctx.database, data_.crashBets[betIndex].bet);
    items::SortByPrice(s_.ctx.database, data_.crashBets[betIndex].winnings);
    return;
  }
  CrashBetBehaviour* tile = nullptr;
  for (auto& t : BetsContent)
    if (t->crashBet == betIndex) tile = t.get();
  if (!tile) return;
  auto& bet = data_.crashBets[betIndex];
  tile->Avatar.sprite = AvatarSprite(s_, s_.players.ReturnProfile(bet.nickname).avatarID);
  tile->Nickname.text = bet.nickname;
  const bool won = bet.betStatus == BetStatus::Won;
  tile->Value.text = won ? platform::Format("{0:0.00}x", bet.keepedValue) : std::string("-");
  const platform::Color c = won ? kGreen : bet.betStatus == BetStatus::Lost ? kRed : kWhite;
  tile->Nickname.color = c;
  tile->Value.color = c;
  // Building the tiles also sorts the stored list, which is why the bet is taken by non-const
  // reference.
  tile->BetContent = MakeBetItemTiles(s_, bet.bet);
  tile->WinningsContent = MakeBetItemTiles(s_, bet.winnings);
}

}  // namespace games
