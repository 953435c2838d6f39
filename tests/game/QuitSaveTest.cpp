/*
 * Checks how SettleBeforeQuit gives open stakes and undelivered drops back to their owners and
 * records an unfinished match as abandoned. World holds the jackpot, crash, match and game state
 * as plain data and wraps them in a QuitSettlement whose two callbacks write to a recording
 * Registry. Each test fills in that data, calls Quit, and compares the recorded calls with what is
 * left in the data. The records add up over repeated calls to Quit on one World, so anything
 * settled twice shows.
 */
#include <gtest/gtest.h>

#include "game/QuitSave.h"

namespace game {
namespace {

using core::ItemList;
using core::MakeItem;

// The registry's two operations, recorded.
struct Registry {
  // One entry is one call, holding a participant's whole stake, so both the grouping and the order
  // of the calls can be compared.
  std::vector<std::pair<std::string, ItemList>> given;
  std::vector<std::pair<std::string, core::ItemPtr>> drops;
};

struct World {
  games::JackpotData jackpot;
  games::CrashData crash;
  match::MatchData match;
  core::GameStateData gameState;
  Registry registry;
  // A fixed time lets a test predict the end time of the match record exactly.
  const platform::DateTime now = platform::DateTime::FromParts(2026, 12, 23, 21, 30, 0);

  void Quit() {
    // Built anew on each call from the world's present state, with "Jun" as the player's own
    // nickname. The callbacks capture this, so they must not be used after the world is gone.
    QuitSettlement s{
        jackpot,
        crash,
        match,
        gameState,
        "Jun",
        now,
        [this](const ItemList& items, const std::string& nick) { registry.given.emplace_back(nick, items); },
        [this](const core::ItemPtr& drop, const std::string& nick) {
          registry.drops.emplace_back(nick, drop);
        }};
    SettleBeforeQuit(s);
  }
  void AddParticipant(std::string nickname, int32_t side, int32_t kills, int32_t deaths, int32_t score) {
    match::PlayerMatch p;
    p.nickname = std::move(nickname);
    p.side = side;
    p.kills = kills;
    p.deaths = deaths;
    p.score = score;
    match.playerList.push_back(p);
  }
};

TEST(QuitSave, JackpotStakesGoBackInListOrderAndThePotIsEmptied) {
  World w;
  const ItemList a{MakeItem(1), MakeItem(2)}, b{MakeItem(3)};
  w.jackpot.jackpotPlayers = {{"bot_Kilo", a, {1, 250}}, {"Jun", b, {251, 300}}};
  // The bank holds the same items as the bets. They must come back through the bets alone, or each
  // of the three would be given twice.
  w.jackpot.jackpotBank = {a[0], a[1], b[0]};
  w.Quit();
  ASSERT_EQ(w.registry.given.size(), 2u);
  EXPECT_EQ(w.registry.given[0], (std::pair<std::string, ItemList>{"bot_Kilo", a}));
  EXPECT_EQ(w.registry.given[1], (std::pair<std::string, ItemList>{"Jun", b}));
  EXPECT_TRUE(w.jackpot.jackpotBank.empty());
  EXPECT_TRUE(w.jackpot.jackpotPlayers.empty());

  // A pot already handed to its winner has no participants: nothing goes back.
  World handedOver;
  handedOver.Quit();
  EXPECT_TRUE(handedOver.registry.given.empty());
}

TEST(QuitSave, OnlyCrashBetsStillInPlayGoBack) {
  World w;
  const ItemList inPlay{MakeItem(1)}, cashed{MakeItem(2)}, lost{MakeItem(3)}, alsoInPlay{MakeItem(4)};
  // Only the status decides: the won bet returns neither its stake nor its winnings (item 9), and
  // the lost one returns nothing. The list is emptied all the same, finished bets included.
  w.crash.crashBets = {{"bot_A", inPlay, {}, 0, games::BetStatus::InProcess},
                       {"bot_B", cashed, {MakeItem(9)}, 1.5f, games::BetStatus::Won},
                       {"bot_C", lost, {}, 0, games::BetStatus::Lost},
                       {"Jun", alsoInPlay, {}, 0, games::BetStatus::InProcess}};
  w.Quit();
  ASSERT_EQ(w.registry.given.size(), 2u);
  EXPECT_EQ(w.registry.given[0], (std::pair<std::string, ItemList>{"bot_A", inPlay}));
  EXPECT_EQ(w.registry.given[1], (std::pair<std::string, ItemList>{"Jun", alsoInPlay}));
  EXPECT_TRUE(w.crash.crashBets.empty());
}

TEST(QuitSave, QuittingDuringTheMatchHandsOutTheDropsAndRecordsItAbandoned) {
  World w;
  // Fills the history with "old 0" to "old 4". The abandoned match is a sixth record, so "old 0"
  // has to go and "old 1" becomes the first.
  for (int i = 0; i < 5; ++i) {
    core::MatchHistory old;
    old.mapName = "old " + std::to_string(i);
    w.gameState.matchesHistory.push_back(old);
  }
  w.AddParticipant("bot_Mike", 0, 3, 1, 9);
  w.AddParticipant("Jun", 1, 5, 2, 14);
  w.match.score = {4, 6};
  w.match.matchHistory.mapName = "Harbor";
  w.match.matchHistory.startTime = platform::DateTime::FromParts(2026, 12, 23, 21, 0, 0);
  const auto reward = MakeItem(7);  // a mission reward earned during the match
  w.match.dropList = {{"Jun", reward}};
  w.Quit();

  ASSERT_EQ(w.registry.drops.size(), 1u);
  EXPECT_EQ(w.registry.drops[0], (std::pair<std::string, core::ItemPtr>{"Jun", reward}));
  EXPECT_EQ(w.match.dropList.size(), 1u);  // the list itself stays

  ASSERT_EQ(w.gameState.matchesHistory.size(), 5u);  // the oldest made room
  EXPECT_EQ(w.gameState.matchesHistory.front().mapName, "old 1");
  const auto& record = w.gameState.matchesHistory.back();
  EXPECT_EQ(record.result, core::MatchResult::Abandoned);
  EXPECT_EQ(record.mapName, "Harbor");
  EXPECT_EQ(record.score, (std::array<int32_t, 2>{4, 6}));
  EXPECT_EQ(record.endTime, w.now);
  ASSERT_EQ(record.players.size(), 2u);
  EXPECT_EQ(record.players[0].nickname, "bot_Mike");
  EXPECT_EQ(record.players[0].side, 0);
  // The order is kills, deaths, score, as passed to AddParticipant.
  EXPECT_EQ(record.players[0].stats, (std::array<int32_t, 3>{3, 1, 9}));
  EXPECT_EQ(record.players[1].stats, (std::array<int32_t, 3>{5, 2, 14}));

  // Quitting again (a window close after a signal) changes nothing more.
  w.Quit();
  // The drop is still in dropList, so an emptied list cannot be what keeps it from going out
  // twice.
  EXPECT_EQ(w.registry.drops.size(), 1u);
  EXPECT_EQ(w.gameState.matchesHistory.size(), 5u);
}

TEST(QuitSave, AMatchOfBotsAloneIsNotRecorded) {
  World w;
  // "Jun" is not among the participants, so no record is made, yet the bot's drop is still handed
  // out.
  w.AddParticipant("bot_Mike", 0, 3, 1, 9);
  w.match.dropList = {{"bot_Mike", MakeItem(7)}};
  w.Quit();
  EXPECT_EQ(w.registry.drops.size(), 1u);
  EXPECT_TRUE(w.gameState.matchesHistory.empty());
}

// After the end of a match the match has recorded itself and its presentation hands the drops
// out one at a time: quitting then never hands a drop out twice and never records the match again.
TEST(QuitSave, QuittingAfterTheMatchEndedHandsOutOnlyWhatIsLeft) {
  struct Case {
    const char* when;
    // Counts drops from the front of dropList: with 1 of items 1, 2, 3 handed out, quitting
    // delivers 2 and 3.
    size_t handedOut;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"before the drop presentation", 0, {1, 2, 3}},
      {"during the drop presentation", 1, {2, 3}},
      {"after the drop presentation", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    World w;
    w.AddParticipant("Jun", 0, 10, 2, 30);
    w.AddParticipant("bot_Nova", 1, 2, 10, 6);
    w.match.matchEnded = true;
    core::MatchHistory recorded;
    // Differs from Abandoned, so a record that was overwritten shows as well as one that was
    // added.
    recorded.result = core::MatchResult::Victory;
    w.gameState.matchesHistory = {recorded};
    w.match.dropList = {{"Jun", MakeItem(1)}, {"bot_Nova", MakeItem(2)}, {"Jun", MakeItem(3)}};
    w.match.handedOutDrops = c.handedOut;
    w.Quit();
    std::vector<int32_t> delivered;
    for (const auto& [nick, drop] : w.registry.drops) delivered.push_back(drop->id);
    EXPECT_EQ(delivered, c.expected);
    ASSERT_EQ(w.gameState.matchesHistory.size(), 1u);
    EXPECT_EQ(w.gameState.matchesHistory[0].result, core::MatchResult::Victory);
  }
}

}  // namespace
}  // namespace game
