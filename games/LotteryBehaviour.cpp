/*
 * Raffles generated items for numbered tickets and keeps the widgets in step with the sales. Start
 * settles or creates a set and launches Timer, which looks once a second and calls DrawLotteries
 * when the time is up; that hands each lottery to Award, empties lotteryList and calls
 * GenerateSet. Sales go through BuyTickets, which appends a number range to the holder's record,
 * and the sold count and next number are computed from those ranges instead of being stored.
 * RefreshList and RefreshPanel rebuild the widgets from lotteryList, so code that changes the list
 * has to call them afterwards.
 */
#include "games/LotteryBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Format.h"

namespace games {
namespace {

// Fractions are cut off and negative times show as zero: 754.9 becomes 754 and prints 00:12:34,
// and an overdue set prints 00:00:00.
std::string Clock(double seconds) {
  const auto total = static_cast<int64_t>(std::max(0.0, seconds));
  char out[32];
  std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  return out;
}

}  // namespace

// The handlers capture this, so the object has to stay at one address while its widgets live. The
// slider and the text field edit the same amount; the flag passed to UpdateLotterySliders says
// which of them the user moved and therefore which one is copied to the other.
LotteryBehaviour::LotteryBehaviour(GameServices services, core::GameStateData& state)
    : s_(services), state_(state), routines_(services.ctx.scheduler) {
  LotteryPanel.visible = false;
  lotteryPanel.visible = false;
  BackButton.visible = false;
  BackButton.label = "Back";
  BackButton.onClick = [this] { ExitFromPanel(); };
  buySlider.wholeNumbers = true;
  buySlider.onValueChanged.Subscribe([this](float) { UpdateLotterySliders(true); });
  buyField.numeric = true;
  buyField.onEndEdit.Subscribe([this](const std::string&) { UpdateLotterySliders(false); });
  buyButton.onClick = [this] { BuyTicketsButton(); };
  remainCount.interactable = false;
}

// However long the game was closed, an overdue set is drawn once, because GenerateSet restarts the
// time from now. The list and timer text are filled in here since Timer waits a full second before
// its first update.
void LotteryBehaviour::Start() {
  if (!state_.lotteryList.empty() && RemainingSeconds() <= 0) {
    DrawLotteries();
  } else if (state_.lotteryList.empty()) {
    GenerateSet();
  }
  RefreshList();
  UpdateTimerText();
  routines_.Start(Timer());
}

// A set made 1000 seconds ago gives 900 - 1000 = -100. Callers test the sign, and Clock clamps the
// value for display.
double LotteryBehaviour::RemainingSeconds() const {
  return kSetSeconds - s_.ctx.Now().SecondsSince(state_.lotteryTime);
}

// If a draw leaves no new set, lotteryTime stays old and the remaining time stays at or below
// zero, so the following passes take the GenerateSet branch until one succeeds.
platform::Routine LotteryBehaviour::Timer() {
  for (;;) {
    co_await platform::Seconds{1};
    UpdateTimerText();
    if (RemainingSeconds() > 0) continue;
    if (state_.lotteryList.empty()) {
      GenerateSet();  // nothing was worth raffling last time
    } else {
      DrawLotteries();
    }
  }
}

void LotteryBehaviour::UpdateTimerText() { TimerText.text = "Lottery Ends: " + Clock(RemainingSeconds()); }

// Does nothing while a set is in play, which protects tickets already sold; a caller replacing a
// set has to clear the list first.
void LotteryBehaviour::GenerateSet() {
  if (!state_.lotteryList.empty()) return;
  auto& random = s_.ctx.random;
  // The limit is rolled again before each pass. Passes 0 and 1 are certain, and each later one
  // depends on a fresh roll exceeding i, so moving the roll out of the loop would change how often
  // long sets occur.
  for (int32_t i = 0; i < random.Int(2, 6); ++i) {
    core::Lottery lottery;
    lottery.id = i;
    // A catalog with nothing worth $30 raffles nothing: the set is then shorter.
    auto prize = s_.items.GenerateItemByFixedMinPrice(30, true);
    lottery.maxTickets = 10 * random.Int(5, 49);
    if (!prize) continue;
    // The id has to equal the position in the list, because SelectLottery stores it and
    // RefreshPanel uses it as an index. If pass 0 finds no prize and pass 1 does, that lottery
    // gets id 0, not 1.
    lottery.id = static_cast<int32_t>(state_.lotteryList.size());
    lottery.lotteryItem = *prize;
    s_.ctx.itemFlow.Entered(lottery.lotteryItem, "lottery prize");
    state_.lotteryList.push_back(std::move(lottery));
  }
  // A catalog with nothing to raffle leaves the time as it was, and the next second tries again.
  if (!state_.lotteryList.empty()) state_.lotteryTime = s_.ctx.Now();
  RefreshList();
}

// A range counts as the difference of its two numbers: a first purchase of 10 is stored as {1, 11}
// and counts as 10. BuyTickets writes the pairs in this form, so the two have to change together.
int32_t LotteryBehaviour::Sold(const core::Lottery& lottery) {
  int32_t sold = 0;
  for (const auto& holder : lottery.players)
    for (const auto& ids : holder.ids) sold += ids[1] - ids[0];
  return sold;
}

// Scans every holder because ranges are grouped by buyer, not by number. With no sales it returns
// 1, and after {1, 11} it returns 12.
int32_t LotteryBehaviour::NextNumber(const core::Lottery& lottery) {
  int32_t highest = 0;
  for (const auto& holder : lottery.players)
    for (const auto& ids : holder.ids) highest = std::max(highest, ids[1]);
  return highest + 1;
}

int32_t LotteryBehaviour::TicketsOf(const core::Lottery& lottery, const std::string& nickname) {
  int32_t n = 0;
  for (const auto& holder : lottery.players)
    if (holder.nickname == nickname)
      for (const auto& ids : holder.ids) n += ids[1] - ids[0];
  return n;
}

// A missing item or a ticket limit of zero gives a price of 0 instead of a division by zero. A $60
// item with 240 tickets costs $0.25 each.
float LotteryBehaviour::TicketPrice(const core::Lottery& lottery) const {
  if (!lottery.lotteryItem || lottery.maxTickets <= 0) return 0;
  return s_.items.GetItemPrice(*lottery.lotteryItem) / static_cast<float>(lottery.maxTickets);
}

// All refusals come before the first change, so a rejected purchase leaves both the lottery and
// the wallet untouched. A bad index, an amount of zero or less, or a next number at or past
// maxTickets is ignored without a message.
void LotteryBehaviour::BuyTickets(int index, int amount, const std::string& nickname) {
  if (index < 0 || static_cast<size_t>(index) >= state_.lotteryList.size()) return;
  auto& lottery = state_.lotteryList[static_cast<size_t>(index)];
  const int32_t a = NextNumber(lottery);
  if (amount <= 0 || a >= lottery.maxTickets) return;
  const bool local = s_.players.Find(nickname) && s_.players.ReturnPlayer(nickname);
  const float cost = TicketPrice(lottery) * static_cast<float>(amount);
  if (local && s_.players.localProfile.dollars < cost) return;  // the wallet may have moved since the button was drawn
  auto holder = std::find_if(lottery.players.begin(), lottery.players.end(),
                             [&](const core::Ticket& t) { return t.nickname == nickname; });
  if (holder == lottery.players.end()) {
    lottery.players.push_back({{}, nickname});
    // The push may have moved the vector's storage, which invalidates the old iterator, so it is
    // taken again.
    holder = lottery.players.end() - 1;
  }
  holder->ids.push_back({a, a + amount});
  if (local) s_.players.localProfile.dollars -= cost;
  RefreshList();
  RefreshPanel();
}

void LotteryBehaviour::BuyTicketsButton() {
  BuyTickets(selectedLottery, static_cast<int>(std::lround(buySlider.Value())), s_.LocalNickname());
}

// NextNumber starts each range past the highest number in use, so ranges don't overlap and the
// first match is the only one. A prize nobody receives is reported to itemFlow as leaving, to
// balance the entry made in GenerateSet; a prize that is won stays in the game and is not.
std::string LotteryBehaviour::Award(const core::Lottery& lottery, int32_t w) {
  for (const auto& holder : lottery.players) {
    for (const auto& ids : holder.ids) {
      if (w < ids[0] || w > ids[1]) continue;
      // Tickets keep the name they were bought under; a holder no longer registered wins nothing.
      if (!s_.players.Find(holder.nickname)) {
        s_.ctx.itemFlow.Left(lottery.lotteryItem, "lottery prize unclaimed");
        return "Nobody won";
      }
      s_.players.AddItem(lottery.lotteryItem, holder.nickname);
      if (s_.players.ReturnPlayer(holder.nickname))
        s_.ctx.events.onNotificationCall(core::IconType::Jackpot, "Lottery:You won the lottery!");
      return holder.nickname + " won the lottery";
    }
  }
  s_.ctx.itemFlow.Left(lottery.lotteryItem, "lottery prize unclaimed");
  return "Nobody won";
}

// The history is cleared first, so it shows one draw at a time. Each lottery gets its own roll and
// a result tile, including those nobody won.
void LotteryBehaviour::DrawLotteries() {
  lotteryHistoryContent.Clear();
  const auto set = state_.lotteryList;
  for (const auto& lottery : set) {
    const int32_t w = s_.ctx.random.Int(0, lottery.maxTickets - 1);
    const std::string result = Award(lottery, w);
    auto& tile = lotteryHistoryContent.Add();
    tile.betItem = lottery.lotteryItem;
    const auto rarity =
        core::EnumNames<core::ItemRarity>::names[static_cast<size_t>(s_.items.GetItemRarity(*lottery.lotteryItem))];
    tile.background.sprite = {s_.ctx.database.allRarities.Folder(), std::string(rarity) + "Bet"};
    const auto picture = s_.items.GetItemImage(*lottery.lotteryItem);
    tile.image.sprite = {picture.set, picture.name};
    tile.TicketInfo.text = platform::Format("Rolled #{0} ticket", w);
    tile.WinnerInfo.text = result;
  }
  ++drawsDone;
  // GenerateSet refuses a list that isn't empty, so the old set has to go first. GenerateSet
  // redraws the list itself; an open detail view needs the separate RefreshPanel.
  state_.lotteryList.clear();
  GenerateSet();
  RefreshPanel();
}

void LotteryBehaviour::RefreshList() {
  lotteryContent.Clear();
  const std::string& local = s_.LocalNickname();
  for (const auto& lottery : state_.lotteryList) {
    auto& tile = lotteryContent.Add();
    tile.lottery = lottery.id;
    tile.itemObj = lottery.lotteryItem;
    const int32_t mine = TicketsOf(lottery, local);
    bool holds = false;
    for (const auto& holder : lottery.players) holds = holds || holder.nickname == local;
    if (holds) tile.LotteryInfo.text = platform::Format("You bought {0} tickets", mine);
    tile.TicketCost.text = platform::Format("Ticket Cost: ${0:0.00}", TicketPrice(lottery));
    tile.TicketRemaining.text = platform::Format("{0} Tickets Remaining", Remaining(lottery));
    tile.TicketRemainingSlider.interactable = false;
    tile.TicketRemainingSlider.maxValue = static_cast<float>(lottery.maxTickets);
    tile.TicketRemainingSlider.SetValueWithoutNotify(static_cast<float>(Remaining(lottery)));
  }
}

// The panel is made visible before the refresh because RefreshPanel returns at once while it is
// hidden.
void LotteryBehaviour::SelectLottery(int index) {
  if (index < 0 || static_cast<size_t>(index) >= state_.lotteryList.size()) return;
  selectedLottery = state_.lotteryList[static_cast<size_t>(index)].id;
  BackButton.visible = true;
  lotteryPanel.visible = true;
  RefreshPanel();
}

void LotteryBehaviour::ExitFromPanel() {
  BackButton.visible = false;
  lotteryPanel.visible = false;
}

// Passing false to UpdateLotterySliders makes the typed amount the source, so an amount that
// exceeds what is left after another sale is cut down here.
void LotteryBehaviour::RefreshPanel() {
  if (!lotteryPanel.visible) return;
  // A new set may be shorter than the old one: the view then falls back to its first lottery.
  if (static_cast<size_t>(selectedLottery) >= state_.lotteryList.size()) selectedLottery = 0;
  if (state_.lotteryList.empty()) {
    ExitFromPanel();
    return;
  }
  const auto& lottery = state_.lotteryList[static_cast<size_t>(selectedLottery)];
  lotteryItem = lottery.lotteryItem;
  UpdateLotterySliders(false);
  const int32_t remaining = Remaining(lottery);
  remainCountText.text = platform::Format("{0}/{1} Tickets Remaining", remaining, lottery.maxTickets);
  remainCount.maxValue = static_cast<float>(lottery.maxTickets);
  remainCount.SetValueWithoutNotify(static_cast<float>(remaining));

  std::vector<std::pair<std::string, int32_t>> holders;
  for (const auto& holder : lottery.players) holders.emplace_back(holder.nickname, TicketsOf(lottery, holder.nickname));
  // The largest holders come first, and the stable sort keeps equal ones in the order of their
  // first purchase. The rows stop at 11.
  std::stable_sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  historyContent.Clear();
  for (size_t i = 0; i < holders.size() && i < 11; ++i)
    historyContent.Add().text = platform::Format("{0} bought {1} tickets", holders[i].first, holders[i].second);
}

void LotteryBehaviour::UpdateLotterySliders(bool isSlider) {
  if (static_cast<size_t>(selectedLottery) >= state_.lotteryList.size()) return;
  const auto& lottery = state_.lotteryList[static_cast<size_t>(selectedLottery)];
  const int32_t remaining = std::max(0, Remaining(lottery));
  if (isSlider) {
    buySlider.maxValue = static_cast<float>(remaining);
    buySlider.SetValueWithoutNotify(buySlider.Value());
    buyField.SetTextWithoutNotify(std::to_string(std::lround(buySlider.Value())));
  } else {
    const auto typed = platform::ParseFloat(buyField.Value());
    int32_t n = typed ? static_cast<int32_t>(std::max(0.0f, *typed)) : 0;
    if (n > remaining) {
      n = remaining;
      buyField.SetTextWithoutNotify(std::to_string(n));
    }
    buySlider.maxValue = static_cast<float>(remaining);
    buySlider.SetValueWithoutNotify(static_cast<float>(n));
  }
  UpdateBuyButton();
}

void LotteryBehaviour::UpdateBuyButton() {
  if (static_cast<size_t>(selectedLottery) >= state_.lotteryList.size()) return;
  const auto& lottery = state_.lotteryList[static_cast<size_t>(selectedLottery)];
  const float cost = TicketPrice(lottery) * buySlider.Value();
  // The wallet is compared here for display only; BuyTickets checks it again when the purchase is
  // made.
  buyButton.interactable = Remaining(lottery) > 0 && s_.players.localProfile.dollars >= cost;
  buyButton.label = platform::Format("Buy (${0:0.00})", cost);
}

}  // namespace games
