/*
 * Runs a single betting match at a time: countdown, rounds, settlement, history entry, next match.
 * Start() restores or creates the match in the shared game state and then launches Cycle(), which
 * awaits MatchRoutine() and generates the following match. PlaceABet() adds stakes from outside
 * while the match has not started, and Settle() later pays out from the same bet list. The widgets
 * are written from that state, so code that changes it must also call the matching refresh method.
 */
#include "games/TournamentsBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Format.h"

namespace games {
namespace {

// Negative times show as zero and fractions are cut off. The minutes wrap at 60: 1800 gives
// "30:00", while 3725 gives "02:05".
std::string MinutesSeconds(double seconds) {
  const auto total = static_cast<int64_t>(std::max(0.0, std::trunc(seconds)));
  char out[24];
  std::snprintf(out, sizeof out, "%02lld:%02lld", static_cast<long long>(total / 60 % 60),
                static_cast<long long>(total % 60));
  return out;
}

}  // namespace

TournamentsBehaviour::TournamentsBehaviour(GameServices services, core::GameStateData& state)
    : s_(services), state_(state), routines_(services.ctx.scheduler) {
  MatchBettingPanel.visible = false;
  BetButton.label = "Place a Bet";
  // The limit is read at click time, so a later change of betLimit applies to the next opening.
  // Until openInteraction is wired, a click does nothing.
  BetButton.onClick = [this] {
    if (BetButton.interactable && openInteraction) openInteraction("MatchBetting:" + std::to_string(betLimit));
  };
  for (auto& toggle : checks) toggle.onValueChanged.Subscribe([this](bool) { UpdateTeamToggles(); });
  BetInfoPanel.visible = false;
  MainInfoPanel.visible = false;
  UpdateTeamToggles();
}

// The less likely team pays more: a = 80 gives 20/80/2 + 1 = 1.125 and 80/20/2 + 1 = 3. Both 0 and
// 100 would divide by zero; GenerateNewMatch() stays clear of them by drawing from 5 to 95.
std::array<float, 2> TournamentsBehaviour::Multipliers(int32_t a) {
  const float fa = static_cast<float>(a), fb = static_cast<float>(100 - a);
  return {fb / fa * 0.5f + 1.0f, fa / fb * 0.5f + 1.0f};
}

void TournamentsBehaviour::Start() {
  if (!HasMatch()) {
    GenerateNewMatch();
  } else {
    // The time left is derived from the saved stamp, which is the moment the match was created. A
    // match created 40 minutes ago gives 1800 - 2400 = -600, and MatchRoutine() turns that value
    // into rounds to catch up on.
    matchTimer = kCountdownSeconds - s_.ctx.Now().SecondsSince(state_.currentMatch.startingTime);
    if (matchTimer < 0) remainingSeconds = matchTimer;
    // The saved flag counts as well as the clock, so a match that has begun stays closed to bets
    // even if the clock shows time left.
    const bool started = state_.currentMatch.isStarted || matchTimer <= 0;
    PreparingPanel.visible = !started;
    BetButton.visible = !started;
    // The ticks are cleared before the bets are scanned, because ShowLocalBet() sets and locks
    // them again for a saved bet. These changes send no notification, hence the explicit
    // UpdateTeamToggles() below.
    for (auto& toggle : checks) {
      toggle.interactable = !started;
      toggle.SetIsOnWithoutNotify(false);
    }
    for (const auto& bet : state_.currentMatch.betsList) {
      if (bet.nickName != s_.LocalNickname()) continue;
      // The run's history entry of a bet made before a restart has only the result.
      ShowLocalBet(bet);
    }
    BetsContent.Clear();
    for (size_t i = 0; i < state_.currentMatch.betsList.size(); ++i) AddBetRow(i);
    UpdateTeamInfo();
    UpdateTeamToggles();
  }
  // Started last, since the loop reads the match, matchTimer and remainingSeconds prepared above.
  routines_.Start(Cycle());
}

// Replaces the whole match, including its bet list, so a finished match must be settled and
// recorded first. With fewer than two team pictures the names stay empty, HasMatch() turns false
// and Cycle() ends.
void TournamentsBehaviour::GenerateNewMatch() {
  lastMatch = {};
  for (auto& toggle : checks) {
    toggle.interactable = true;
    toggle.SetIsOnWithoutNotify(false);
  }
  PreparingPanel.visible = true;
  BetButton.visible = true;
  MainInfoPanel.visible = false;
  BetInfoPanel.visible = false;
  BetsContent.Clear();

  auto& random = s_.ctx.random;
  const auto& names = s_.ctx.database.teamsImages.Names();
  core::Match match;
  if (names.size() >= 2) {
    const size_t first = random.Index(names.size());
    // Drawing from one name fewer and stepping over the first pick gives two different teams
    // without a retry. With 5 names and first = 2, draws 0 and 1 stand, while 2 and 3 become 3 and
    // 4.
    size_t second = random.Index(names.size() - 1);
    if (second >= first) ++second;
    const int32_t a = random.Int(5, 95);
    const auto m = Multipliers(a);
    match.teams[0] = {names[first], a, m[0], 0};
    match.teams[1] = {names[second], 100 - a, m[1], 0};
  }
  match.startingTime = s_.ctx.Now();
  state_.currentMatch = std::move(match);
  matchTimer = kCountdownSeconds;
  remainingSeconds = 0;
  UpdateTeamInfo();
  UpdateTeamToggles();
}

platform::Routine TournamentsBehaviour::Cycle() {
  // Without two team pictures there is no match to run.
  while (HasMatch()) {
    co_await MatchRoutine();
    GenerateNewMatch();
  }
}

platform::Routine TournamentsBehaviour::MatchRoutine() {
  // The countdown counts one-second waits and does not consult the clock again. A match saved as
  // started skips it whatever matchTimer says.
  while (matchTimer > 0 && !state_.currentMatch.isStarted) {
    co_await platform::Seconds{1};
    matchTimer -= 1;
    StartingTimerText.text = "Starting in " + MinutesSeconds(matchTimer);
  }
  BeginPlay();
  // Plays the rounds that fit into the missed time at one drawn pace: -600 seconds with d = 20
  // gives 30 rounds in a row, fewer if the match is decided earlier. Less than d seconds gives
  // none, and the loop below carries on at normal speed.
  if (remainingSeconds < 0) {
    const int d = s_.ctx.random.Int(5, 25);
    const auto k = static_cast<int64_t>(std::fabs(std::trunc(remainingSeconds / d)));
    for (int64_t i = 0; i < k && !Decided(); ++i) PlayRound();
    remainingSeconds = 0;
  }
  while (!Decided()) {
    PlayRound();
    // Checked again before waiting, so settlement follows the deciding round without another
    // delay.
    if (Decided()) break;
    co_await platform::Seconds{static_cast<double>(s_.ctx.random.Int(5, 25))};
  }
  // Settle() must come first: it fills lastMatch.winnings, which RecordResult() then copies into
  // the history.
  Settle();
  RecordResult();
}

// From here PlaceABet() refuses stakes. The panels are switched before UpdateTeamInfo(), which
// writes the scores just when MainInfoPanel is visible.
void TournamentsBehaviour::BeginPlay() {
  state_.currentMatch.isStarted = true;
  PreparingPanel.visible = false;
  BetButton.visible = false;
  MainInfoPanel.visible = true;
  UpdateTeamInfo();
}

void TournamentsBehaviour::PlayRound() {
  auto& teams = state_.currentMatch.teams;
  const int c = s_.ctx.random.Int(0, 99);
  ++teams[c <= teams[0].winningChance ? 0 : 1].score;
  ++roundsPlayed;
  UpdateTeamInfo();
}

// One point is added per round, so 15:15 is met exactly and ends the match as a draw before either
// side can reach 16. A score of 16:14 is a win.
bool TournamentsBehaviour::Decided() const {
  const auto& t = state_.currentMatch.teams;
  return t[0].score >= kWinningScore || t[1].score >= kWinningScore ||
         (t[0].score == kDrawScore && t[1].score == kDrawScore);
}

void TournamentsBehaviour::UpdateTeamInfo() {
  const auto& teams = state_.currentMatch.teams;
  for (size_t i = 0; i < 2; ++i) {
    teamImages[i].sprite = {s_.ctx.database.teamsImages.Folder(), teams[i].teamName};
    teamInfos[i].text = platform::Format("{0}\n{1}%", teams[i].teamName, teams[i].winningChance);
    teamMultipliers[i].text = platform::Format("x{0:0.00}", teams[i].multiplier);
  }
  if (PreparingPanel.visible) StartingTimerText.text = "Starting in " + MinutesSeconds(matchTimer);
  if (MainInfoPanel.visible) {
    FirstScore.text = std::to_string(teams[0].score);
    SecondScore.text = std::to_string(teams[1].score);
  }
}

// The first toggle takes precedence if both are on. PlaceABet() tests them in the same order, so
// the label names the team that the bet will go to.
void TournamentsBehaviour::UpdateTeamToggles() {
  const auto& teams = state_.currentMatch.teams;
  if (checks[0].IsOn()) {
    SelectedTeamText.text = "Selected: " + teams[0].teamName;
    BetButton.interactable = true;
  } else if (checks[1].IsOn()) {
    SelectedTeamText.text = "Selected: " + teams[1].teamName;
    BetButton.interactable = true;
  } else {
    SelectedTeamText.text = "Select the Team";
    BetButton.interactable = false;
  }
}

void TournamentsBehaviour::PlaceABet(const core::ItemList& _bet, const std::string& nickname, const std::string&) {
  auto& match = state_.currentMatch;
  // A stake that has left the bettor's inventory is refused whole: a draw would hand it back twice.
  if (!HasMatch() || match.isStarted || _bet.empty() || !s_.OwnsAll(_bet, nickname)) return;
  // One bet per nickname: a second one is refused, not merged, and RecordResult() relies on this
  // when it stops at the first match.
  for (const auto& b : match.betsList)
    if (b.nickName == nickname) return;
  const bool local = s_.players.Find(nickname) && s_.players.ReturnPlayer(nickname);
  core::MatchBets bet;
  bet.nickName = nickname;
  bet.bet = _bet;
  if (local) {
    if (checks[0].IsOn()) {
      bet.team = match.teams[0].teamName;
    } else if (checks[1].IsOn()) {
      bet.team = match.teams[1].teamName;
    } else {
      return;  // no team chosen: the button is disabled then, and the stake stays
    }
  } else {
    // A bot leans towards the favourite, using the same comparison as PlayRound().
    bet.team = match.teams[s_.ctx.random.Int(0, 99) <= match.teams[0].winningChance ? 0 : 1].teamName;
  }
  if (local) {
    ShowLocalBet(bet);
    // Begins the history entry; Settle() adds the winnings, RecordResult() the result.
    lastMatch.Match = match.teams[0].teamName + " vs " + match.teams[1].teamName;
    lastMatch.bet = bet.bet;
  }
  s_.players.RemoveItems(_bet, nickname);
  // The move empties bet, so the uses of it come earlier. The new row is the last position in the
  // list.
  match.betsList.push_back(std::move(bet));
  ++betsPlaced;
  AddBetRow(match.betsList.size() - 1);
}

void TournamentsBehaviour::ShowLocalBet(const core::MatchBets& bet) {
  const auto& teams = state_.currentMatch.teams;
  const size_t team = bet.team == teams[0].teamName ? 0 : 1;
  for (size_t i = 0; i < checks.size(); ++i) {
    checks[i].SetIsOnWithoutNotify(i == team);
    checks[i].interactable = false;
  }
  UpdateTeamToggles();
  BetButton.visible = false;
  BetInfoPanel.visible = true;
  // A $20 stake at x1.125 shows winnings of $22.50. Settle() computes its own sum from the prices
  // at that time.
  const float stake = s_.items.GetItemListPrice(bet.bet);
  BetInfoText.text = platform::Format("You placed ${0:0.00} on {1}. Winnings: ${2:0.00}", stake, bet.team,
                                      stake * teams[team].multiplier);
}

void TournamentsBehaviour::Settle() {
  auto& match = state_.currentMatch;
  lastSettlement.clear();
  const auto& teams = match.teams;
  lastScore = {teams[0].score, teams[1].score};
  // -1 stands for a draw and must be ruled out before it is used as a team index.
  const int winner = teams[0].score >= kWinningScore ? 0 : teams[1].score >= kWinningScore ? 1 : -1;
  for (const auto& bet : match.betsList) {
    SettledBet settled{bet.nickName, bet.bet, {}, winner < 0};
    // A bettor no longer registered gets nothing back: there is nobody to give it to.
    const bool known = s_.players.Find(bet.nickName) != nullptr;
    if (winner < 0) {
      if (known) s_.players.AddItems(bet.bet, bet.nickName);
      settled.returned = known;
    } else if (bet.team == teams[static_cast<size_t>(winner)].teamName) {
      // A win pays newly generated items for stake price times multiplier, for example $20 at x3
      // asks for $60. The stake itself is not handed back.
      const float sum = s_.items.GetItemListPrice(bet.bet) * teams[static_cast<size_t>(winner)].multiplier;
      if (known) {
        settled.winnings = s_.items.GenerateItemsRange(sum);
        s_.players.AddItems(settled.winnings, bet.nickName);
        s_.ctx.itemFlow.Entered(settled.winnings, "match bet payout");
        if (s_.players.ReturnPlayer(bet.nickName)) lastMatch.winnings = settled.winnings;
      }
    }
    // Books the stake as gone unless it was handed back: losses, wins, and draws whose bettor is
    // no longer registered.
    if (!settled.returned) s_.ctx.itemFlow.Left(bet.bet, "match bet stake");
    lastSettlement.push_back(std::move(settled));
  }
  ++matchesSettled;
}

void TournamentsBehaviour::RecordResult() {
  const auto& match = state_.currentMatch;
  const std::string& local = s_.LocalNickname();
  const auto mine = std::find_if(match.betsList.begin(), match.betsList.end(),
                                 [&](const core::MatchBets& b) { return b.nickName == local; });
  if (mine == match.betsList.end()) return;
  const auto& teams = match.teams;
  if (teams[0].score >= kWinningScore || teams[1].score >= kWinningScore) {
    const size_t winner = teams[0].score >= kWinningScore ? 0 : 1;
    // These words also complete the "lastbet" sprite name, and "Won" switches on the winnings in
    // RebuildHistory(), so they must change together.
    lastMatch.Result = mine->team == teams[winner].teamName ? "Won" : "Lose";
  } else {
    lastMatch.Result = "Draw";
  }
  lastMatch.Match += " (" + lastMatch.Result + ")";
  lastMatchHistory.push_back(lastMatch);
  if (lastMatchHistory.size() > kHistorySize) lastMatchHistory.erase(lastMatchHistory.begin());
  RebuildHistory();
}

std::vector<BetItemTile> TournamentsBehaviour::RarityTiles(const core::ItemList& items, bool prices) const {
  core::ItemList sorted = items;
  // Sorts a copy, highest rarity first; items of equal rarity keep their order.
  std::stable_sort(sorted.begin(), sorted.end(), [this](const core::ItemPtr& a, const core::ItemPtr& b) {
    return s_.items.GetItemRarity(*a) > s_.items.GetItemRarity(*b);
  });
  std::vector<BetItemTile> tiles;
  for (const auto& item : sorted) {
    BetItemTile t;
    const auto rarity = core::EnumNames<core::ItemRarity>::names[static_cast<size_t>(s_.items.GetItemRarity(*item))];
    t.background.sprite = {s_.ctx.database.allRarities.Folder(), std::string(rarity) + "Bet"};
    const auto picture = s_.items.GetItemImage(*item);
    t.image.sprite = {picture.set, picture.name};
    if (prices) t.price.text = platform::Format("${0:0.00}", s_.items.GetItemPrice(*item));
    tiles.push_back(std::move(t));
  }
  return tiles;
}

// The row stores a position, not a pointer, because betsList may reallocate as bets are added.
void TournamentsBehaviour::AddBetRow(size_t index) {
  const auto& bet = state_.currentMatch.betsList[index];
  auto& row = BetsContent.Add();
  row.matchBet = index;
  row.Nickname.text = bet.nickName + " placed on " + bet.team;
  row.ItemsContent = RarityTiles(bet.bet, true);
}

void TournamentsBehaviour::RebuildHistory() {
  LastMatchContent.Clear();
  for (auto it = lastMatchHistory.rbegin(); it != lastMatchHistory.rend(); ++it) {
    auto& row = LastMatchContent.Add();
    row.LastMatchStatus.text = it->Match;
    row.background.sprite = {s_.ctx.database.otherGUI.Folder(), "lastbet" + it->Result};
    row.PlayerBetContent = RarityTiles(it->bet, false);
    row.WinningsPanel.visible = it->Result == "Won";
    if (it->Result == "Won") {
      // Tiles are built one item at a time, which keeps the winnings in generated order instead of
      // sorting them by rarity. A list of one item yields one tile, so front() is valid.
      for (const auto& item : it->winnings) {
        auto tiles = RarityTiles({item}, false);
        row.WinningsContent.push_back(std::move(tiles.front()));
      }
    }
  }
}

}  // namespace games
