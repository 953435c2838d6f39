// A running match and the saves: whatever moment a quit, an automatic save or a kill comes, each
// drop ends up with its owner once and the match is in the history once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Simulator.h"
#include "market/BotsBehaviour.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using match::MatchType;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "match-save-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

constexpr const char* kMark = "mark ";

// Where every marked item is: its mark and each holder (a lot counts as its seller's). A drop
// not yet handed out counts as its owner's, as a save writes it.
std::map<std::string, std::vector<std::string>> MarksOf(const Game& g) {
  std::map<std::string, std::vector<std::string>> where;
  auto take = [&](const core::ItemPtr& item, const std::string& place) {
    const std::string tag = item->StatText(core::StatOptions::Nametag);
    if (tag.rfind(kMark, 0) == 0) where[tag].push_back(place);
  };
  for (const auto& item : g.playerData.items) take(item, "Jun");
  for (const auto& bot : g.players.Bots())
    for (const auto& item : bot->botData.items) take(item, bot->botData.nickname);
  for (const auto& lot : g.marketplace.MarketItems.Snapshot()) take(lot.sellingItem, lot.Seller);
  const auto& m = g.matchmaking;
  for (size_t i = m.handedOutDrops; i < m.dropList.size(); ++i) take(m.dropList[i].drop, m.dropList[i].nickname);
  return where;
}

// Items held, listed or waiting as a drop: what a save must keep, settled, no more and no less.
size_t ItemsInTheWorld(const Game& g) {
  size_t n = g.playerData.items.size() + g.marketplace.MarketItems.Size();
  for (const auto& bot : g.players.Bots()) n += bot->botData.items.size();
  return n + g.matchmaking.dropList.size() - g.matchmaking.handedOutDrops;
}

// The local player "Jun" and twelve bots on the items fixture, the bots without their own
// activity, so that what moves is the match. Jun plays a Competitive match without a map against
// nine of them and his team wins every round.
struct MatchRun {
  TempDir dir;
  std::unique_ptr<Game> game;
  std::vector<std::string> lobby;  // the bots, in lobby order after Jun
  platform::DateTime matchStart;
  int marked = 0;

  MatchRun() { Open(); }
  std::map<std::string, std::vector<std::string>> Marks() const { return MarksOf(*game); }
  Game& g() { return *game; }
  match::MatchmakingBehaviour& mm() { return game->matchFlow; }
  match::MatchData& data() { return game->matchmaking; }

  void Open() {
    core::GameOptions o;
    o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
    o.dataDir = dir.path;
    o.manualClock = true;
    o.seeded = true;
    o.seed = 47;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 18, 0, 0);
    o.newProfileNickname = "Jun";
    o.logLine = [](const std::string&) {};
    game = std::make_unique<Game>(o);
    game->players.botsCount = 12;
    auto steps = game->StartupSteps();
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(steps[i].run(), std::nullopt) << steps[i].label;
    game->Frame();
  }
  // The game as a new start finds it on the files; the running one is dropped as a kill drops it.
  void Reopen() {
    game.reset();
    Open();
  }

  // Frames of a sixtieth of a second, as the window runs them, so the automatic saves come too.
  template <typename F>
  bool PlayUntil(F done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 1.0 / 60) {
      g().Advance(1.0 / 60);
      g().Frame();
    }
    return done();
  }
  void Play(double seconds) {
    PlayUntil([] { return false; }, seconds);
  }

  const core::ItemPtr& Mark(const core::ItemPtr& item) {
    item->RemoveStat(core::StatOptions::Nametag);
    item->AddStat(core::StatOptions::Nametag, kMark + std::to_string(++marked));
    return item;
  }
  core::ItemPtr MarkedWeapon() {
    for (const auto& e : g().ctx.database.dbItems)
      if (e.itemType == core::ItemType::Weapon) return Mark(core::MakeItem(e.id));
    return nullptr;
  }

  void StartMatch() {
    const auto& bots = g().players.Bots();
    ASSERT_GE(bots.size(), 9u);
    mm().withoutMap = true;
    mm().SelectType("Competitive");
    mm().SelectMap("Yard");
    for (size_t i = 0; i < 9; ++i) {
      lobby.push_back(bots[i]->botData.nickname);
      // Jun's team (the even places of the lobby, Jun first) ranks up at the end: four drops.
      if (i % 2 == 1) g().players.ReturnProfile(lobby.back()).rank = {3999, 5};
      mm().EnterTheMatch(lobby.back(), MatchType::competitive);
    }
    ASSERT_TRUE(mm().matchFound);
    mm().AcceptMatch();
    ASSERT_TRUE(mm().matchStarted);
    matchStart = data().matchHistory.startTime;
  }
  // A mission reward of one of the players of the running match: it waits in the drop list.
  void Reward(size_t lobbyPlace) {
    const size_t before = data().dropList.size();
    g().operationsScreen->ReceiveOperationReward(MarkedWeapon(), lobby[lobbyPlace]);
    ASSERT_EQ(data().dropList.size(), before + 1);
  }
  // Everybody of side `loser` is shot by a living one of the other side.
  void WinRound(int loser) {
    std::string killer;
    std::vector<std::string> victims;
    for (const auto& p : data().playerList) {
      if (p.side == loser) victims.push_back(p.nickname);
      if (p.side != loser && !p.deathState) killer = p.nickname;
    }
    for (const auto& v : victims) mm().PerformKill(v, killer, match::KillType::player);
  }
  // A reward earned early on, then seven rounds to Jun's team and half time: the last round
  // runs. `midMatch` comes after the second round.
  void PlayToTheLastRound(const std::function<void()>& midMatch) {
    ASSERT_NO_FATAL_FAILURE(StartMatch());
    ASSERT_NO_FATAL_FAILURE(Reward(1));
    for (int r = 0; r < 7; ++r) {
      WinRound(1);
      Play(3.1);
      if (r == 1 && midMatch) midMatch();
    }
    ASSERT_EQ(data().score[1], 7);  // swapped at half time: Jun's team is T now
  }
  void WinTheLastRound() {
    WinRound(0);
    ASSERT_TRUE(data().matchEnded);
  }
  // The awards come on the clock's next tick; the drops they make are marked at once.
  void ToTheAwards() {
    ASSERT_TRUE(PlayUntil([&] { return mm().awardsDone; }, 2));
    ASSERT_EQ(data().handedOutDrops, 0u);
    for (const auto& d : data().dropList) Mark(d.drop);
  }

  // An automatic save, as one comes after items move; returns once it is on disk.
  void AutomaticSave() {
    const size_t saves = g().savesWhilePlaying;
    g().players.AddItem(MarkedWeapon(), "Jun");
    ASSERT_TRUE(PlayUntil([&] { return g().savesWhilePlaying > saves; }, 2));
    g().WaitForSaves();
  }

  // The history records of this match.
  std::vector<core::MatchResult> Recorded() const {
    std::vector<core::MatchResult> out;
    for (const auto& h : game->gameState.matchesHistory)
      if (h.startTime == matchStart) out.push_back(h.result);
    return out;
  }
};

// The drops of the ended match: the reward earned while it ran and four rank-up drops.
constexpr size_t kDrops = 5;

enum class When { MidMatch, LastSeconds, RoundWon, Awarded, FirstTile, LastTile, LateReward, Left };

// Plays the match up to `when`.
void PlayTo(MatchRun& run, When when, const std::function<void()>& midMatch = {}) {
  if (when == When::MidMatch) {
    ASSERT_NO_FATAL_FAILURE(run.StartMatch());
    ASSERT_NO_FATAL_FAILURE(run.Reward(1));
    run.WinRound(1);
    run.Play(10);
    return;
  }
  ASSERT_NO_FATAL_FAILURE(run.PlayToTheLastRound(midMatch));
  if (when == When::LastSeconds) {
    ASSERT_TRUE(run.PlayUntil([&] { return run.mm().timer <= 3; }, 95));
    return;
  }
  ASSERT_NO_FATAL_FAILURE(run.WinTheLastRound());
  if (when == When::RoundWon) return;
  ASSERT_NO_FATAL_FAILURE(run.ToTheAwards());
  auto& m = run.data();
  ASSERT_EQ(m.dropList.size(), kDrops);
  if (when == When::FirstTile) {
    ASSERT_TRUE(run.PlayUntil([&] { return m.handedOutDrops == 1; }, 15));
  }
  if (when >= When::LastTile) {
    ASSERT_TRUE(run.PlayUntil([&] { return m.handedOutDrops == kDrops; }, 25));
  }
  if (when >= When::LateReward) {
    run.Play(1);
    ASSERT_NO_FATAL_FAILURE(run.Reward(3));
  }
  if (when == When::Left) {
    ASSERT_TRUE(run.PlayUntil([&] { return !run.mm().matchStarted; }, 6));
    ASSERT_TRUE(m.dropList.empty());
  }
}

// A quit at any moment of the match's end: the drops not yet handed out go to their owners, the
// ones the presentation handed out stay where they are, and the match is in the history once.
TEST(MatchSave, AQuitInTheMatchsLastSecondsHandsEachDropOutOnce) {
  using R = core::MatchResult;
  struct Case {
    const char* what;
    When when;
    size_t marks;  // marked items made by then
    R result;
  };
  const Case cases[] = {
      {"three seconds before the clock ends the last round", When::LastSeconds, 1, R::Abandoned},
      {"the last round won, before the awards", When::RoundWon, 1, R::Victory},
      {"the awards given, before the first tile", When::Awarded, kDrops, R::Victory},
      {"after the first tile of the presentation", When::FirstTile, kDrops, R::Victory},
      {"after the last tile, before leaving", When::LastTile, kDrops, R::Victory},
      {"a reward after the last tile", When::LateReward, kDrops + 1, R::Victory},
      {"after leaving the match, with a reward after the last tile", When::Left, kDrops + 1, R::Victory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchRun run;
    ASSERT_NO_FATAL_FAILURE(PlayTo(run, c.when));
    ASSERT_EQ(run.g().QuitSave(), std::nullopt);
    const auto live = run.Marks();
    const size_t liveItems = ItemsInTheWorld(run.g());
    EXPECT_EQ(live.size(), c.marks);
    for (const auto& [mark, places] : live) EXPECT_EQ(places.size(), 1u) << mark;
    EXPECT_EQ(run.Recorded(), std::vector<R>{c.result});

    run.Reopen();
    EXPECT_EQ(run.Marks(), live);
    EXPECT_EQ(ItemsInTheWorld(run.g()), liveItems);
    EXPECT_EQ(run.Recorded(), std::vector<R>{c.result});
  }
}

// An automatic save in the middle of the match settles it on copies: the file has the pending
// reward with its owner and the match abandoned, the running game keeps both. The quit after the
// match then hands each drop out once and the history holds the match once, as won.
TEST(MatchSave, AnAutomaticSaveMidMatchThenAQuitHandsEachDropOutOnce) {
  MatchRun run;
  std::map<std::string, std::vector<std::string>> atTheSave;
  ASSERT_NO_FATAL_FAILURE(PlayTo(run, When::FirstTile, [&] {
    ASSERT_NO_FATAL_FAILURE(run.AutomaticSave());
    EXPECT_EQ(run.data().handedOutDrops, 0u);
    EXPECT_EQ(run.data().dropList.size(), 1u);
    EXPECT_FALSE(run.data().matchEnded);
    EXPECT_TRUE(run.Recorded().empty());
    atTheSave = run.Marks();
    for (const auto& item : run.g().players.ReturnProfile(run.lobby[1]).items)
      EXPECT_NE(item->StatText(core::StatOptions::Nametag), "mark 1") << "the reward is still the match's";
  }));
  ASSERT_EQ(atTheSave.size(), 2u);
  EXPECT_EQ(atTheSave["mark 1"], std::vector<std::string>{run.lobby[1]});
  EXPECT_EQ(run.Recorded(), std::vector<core::MatchResult>{core::MatchResult::Victory});

  ASSERT_EQ(run.g().QuitSave(), std::nullopt);
  const auto live = run.Marks();
  EXPECT_EQ(live.size(), kDrops + 1);  // the drops and the item that made the save come
  for (const auto& [mark, places] : live) EXPECT_EQ(places.size(), 1u) << mark;
  run.Reopen();
  EXPECT_EQ(run.Marks(), live);
  EXPECT_EQ(run.Recorded(), std::vector<core::MatchResult>{core::MatchResult::Victory});
}

// Killed just after an automatic save at any moment of the match: the next start holds every
// drop once, with its owner, whether the presentation had handed it out or not, and loses none;
// a match not yet over is in the history as abandoned, an ended one as it ended.
TEST(MatchSave, AReloadAfterAKillMidMatchHoldsNoItemTwiceAndLosesNone) {
  using R = core::MatchResult;
  struct Case {
    const char* what;
    When when;
    size_t marks;  // the drops by then and the item that made the save come
    std::vector<R> recordedLive, recordedSaved;
  };
  const Case cases[] = {
      {"in the second round", When::MidMatch, 2, {}, {R::Abandoned}},
      {"in the last seconds of the last round", When::LastSeconds, 2, {}, {R::Abandoned}},
      {"the last round won, before the awards", When::RoundWon, 2, {R::Victory}, {R::Victory}},
      {"during the drop presentation", When::FirstTile, kDrops + 1, {R::Victory}, {R::Victory}},
      {"after the last tile, with a reward after it", When::LateReward, kDrops + 2, {R::Victory}, {R::Victory}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchRun run;
    ASSERT_NO_FATAL_FAILURE(PlayTo(run, c.when));
    ASSERT_NO_FATAL_FAILURE(run.AutomaticSave());
    if (c.when == When::FirstTile) {
      EXPECT_GT(run.data().handedOutDrops, 0u);
      EXPECT_LT(run.data().handedOutDrops, kDrops);
    }
    const auto live = run.Marks();
    const size_t liveItems = ItemsInTheWorld(run.g());
    EXPECT_EQ(live.size(), c.marks);
    for (const auto& [mark, places] : live) EXPECT_EQ(places.size(), 1u) << mark;
    EXPECT_EQ(run.Recorded(), c.recordedLive);

    run.Reopen();  // no quit: what the last save wrote is all there is
    EXPECT_EQ(run.Marks(), live);
    EXPECT_EQ(ItemsInTheWorld(run.g()), liveItems);
    EXPECT_EQ(run.Recorded(), c.recordedSaved);
  }
}

// The count of drops handed out starts again with every match: the second match's drops are
// handed out as the first's were, and a quit during its presentation doubles none of them.
TEST(MatchSave, TheNextMatchHandsOutItsOwnDrops) {
  MatchRun run;
  ASSERT_NO_FATAL_FAILURE(PlayTo(run, When::Left));
  const auto firstStart = run.matchStart;
  run.Play(60);  // a minute between the matches, so the two start at different times
  ASSERT_NO_FATAL_FAILURE(PlayTo(run, When::FirstTile));
  ASSERT_EQ(run.data().handedOutDrops, 1u);
  ASSERT_EQ(run.g().QuitSave(), std::nullopt);
  const auto live = run.Marks();
  EXPECT_EQ(live.size(), 2 * kDrops + 1);  // and the reward after the first match's last tile
  for (const auto& [mark, places] : live) EXPECT_EQ(places.size(), 1u) << mark;
  run.Reopen();
  EXPECT_EQ(run.Marks(), live);
  size_t firstRecords = 0;
  for (const auto& h : run.g().gameState.matchesHistory) firstRecords += h.startTime == firstStart;
  EXPECT_EQ(firstRecords, 1u);
  EXPECT_EQ(run.Recorded(), std::vector<core::MatchResult>{core::MatchResult::Victory});
}

// The headless run's census while a match hands out its drops: a drop handed out is held by its
// owner, not also by the list it came from.
TEST(MatchSave, TheCensusCountsADropHandedOutOnce) {
  for (const When when : {When::FirstTile, When::LastTile}) {
    MatchRun run;
    ASSERT_NO_FATAL_FAILURE(PlayTo(run, when));
    const auto report = Simulate(run.g(), 0);
    EXPECT_EQ(report.census.heldTwice, 0u);
    EXPECT_EQ(report.census.atEnd, ItemsInTheWorld(run.g()));
  }
}

}  // namespace
}  // namespace game
