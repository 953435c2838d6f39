// The developer panel over a whole game of the small items catalog: what each action puts into the
// inventory, levels, missions, the question before items are thrown away, and numbered screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"

namespace {

namespace fs = std::filesystem;
using Action = dev::DeveloperToolsBehaviour::Action;

// These ids must exist in the items fixture catalog; the panel names 202 "Boreas Rifle | Case
// Hardened" in a test below.
constexpr int32_t kMarlin = 200, kBoreas = 202, kHarborCase = 100;

// Owns a fresh directory and removes it with its contents at the end of the scope. A game that
// uses it has to be declared after it, so that the game is gone before its files are.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "devtools-XXXXXX").string();
    // mkdtemp replaces the X's in the string it is given, so it needs a writable buffer and not a
    // literal.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Starts a game in which chance is fixed: a manual clock, one seed, one date and three bots. Two
// calls with different directories give twins that draw the same items, which the item action test
// is built on. The nickname gives the game a profile from the start.
std::unique_ptr<game::Game> StartGame(const fs::path& dir) {
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
  o.dataDir = dir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 41;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  o.newProfileNickname = "Me";
  // The loopback address keeps the tests independent of the network and of any real time server.
  o.timeServerHost = "127.0.0.1";
  o.timeServerPort = 9;
  o.logLine = [](const std::string&) {};
  auto g = std::make_unique<game::Game>(o);
  g->players.botsCount = 3;
  // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a function
  // that returns one.
  EXPECT_EQ(g->Start(), std::nullopt);
  return g;
}

// An item as the player would tell it apart: its id and every property but the new mark.
std::string Describe(const core::Item& item) {
  std::string out = std::to_string(item.id);
  for (const auto& s : item.itemStats) {
    // The panel marks what it adds as new, while items straight from a generator need not carry
    // the mark, so comparing it would report differences that are not about the draw.
    if (s.statOption == core::StatOptions::isNew) continue;
    // Item 202 with a single stat, number 1 and value 0.3, gives "202 1=0.3". A stat without a
    // value is written as null, so it differs from a stat that is absent.
    out += " " + std::to_string(static_cast<int32_t>(s.statOption)) + "=" + s.statCapacity.value_or("null");
  }
  return out;
}

// Keeps order and duplicates, so two lists match only if the same items were drawn in the same
// sequence.
std::vector<std::string> Describe(const core::ItemList& list) {
  std::vector<std::string> out;
  for (const auto& i : list) out.push_back(Describe(*i));
  return out;
}

// The order of the members matters: the directory exists before the game starts in it, and the
// reference to the panel is bound only once the game is there. GoogleTest builds a new fixture for
// each test, so no state passes between them.
struct DeveloperTools : ::testing::Test {
  TempDir dir;
  std::unique_ptr<game::Game> g = StartGame(dir.path / "a");
  dev::DeveloperToolsBehaviour& tools = *g->developerTools;

  // Writes straight into the profile, past the panel, so these two items are what a clearing
  // action stands to lose.
  void GiveOldItems() {
    g->playerData.items.push_back(core::MakeItem(kMarlin));
    g->playerData.items.push_back(core::MakeItem(kHarborCase));
  }
};

// Compares the panel with a twin game started from the same seed. The panel runs in one game, the
// generators are called directly in the other, and the results must agree item by item. An extra
// random draw in only one of the two would shift everything that follows it.
TEST_F(DeveloperTools, EachItemActionAddsWhatItsGeneratorDrawsCountTimes) {
  using Draw = std::function<core::ItemList(items::ItemsManager&)>;
  // A generator may yield nothing. That still uses up one of the n turns, so the list can be
  // shorter than n, and the panel must not try again to make up the number.
  auto times = [](int n, std::function<std::optional<core::ItemPtr>(items::ItemsManager&)> one) -> Draw {
    return [n, one](items::ItemsManager& items) {
      core::ItemList out;
      for (int i = 0; i < n; ++i)
        if (auto item = one(items)) out.push_back(*item);
      return out;
    };
  };
  // Each item is finished before the next one begins, wear first and pattern second. The panel has
  // to make the same calls in the same order, because the outcome depends on how the random
  // numbers are dealt out.
  auto byID = [](int n, int32_t id) -> Draw {
    return [n, id](items::ItemsManager& items) {
      core::ItemList out;
      for (int i = 0; i < n; ++i) {
        auto item = core::MakeItem(id);
        items.GenerateCondition(*item);
        items.GeneratePattern(*item);
        out.push_back(item);
      }
      return out;
    };
  };
  struct Case {
    const char* name;
    Action action;
    int count;
    bool clear;
    bool souvenirs;
    Draw draw;  // the same draws, straight from the generators of a twin game
  };
  // Containers are tried with souvenirs on and off, as that switch is passed to their generator.
  // In the row for a sum the twin draws once although the count is 2, and in the row with count 0
  // the old items still have to go.
  const Case cases[] = {
      {"random drops", Action::GenerateRandomDrop, 4, true, true,
       times(4, [](auto& i) { return i.GenerateRandomDrop(); })},
      {"knives", Action::GenerateRandomKnife, 3, true, true, times(3, [](auto& i) { return i.GenerateRandomKnife(); })},
      {"containers with souvenirs", Action::GenerateRandomContainer, 6, true, true,
       times(6, [](auto& i) { return i.GenerateRandomContainer(true); })},
      {"containers without souvenirs", Action::GenerateRandomContainer, 6, true, false,
       times(6, [](auto& i) { return i.GenerateRandomContainer(false); })},
      {"case drops", Action::GenerateCaseDrop, 5, true, true, times(5, [](auto& i) { return i.GenerateCaseDrop(); })},
      {"match drops", Action::GenerateMatchDrop, 3, true, true,
       times(3, [](auto& i) { return i.GenerateMatchDrop(); })},
      {"items for a sum, count unused", Action::GenerateItemsRange, 2, true, true,
       [](auto& i) { return i.GenerateItemsRange(73.5f); }},
      {"one id with its wear and pattern", Action::GenerateItemByID, 3, true, true, byID(3, kBoreas)},
      {"kept old items", Action::GenerateCaseDrop, 2, false, true,
       times(2, [](auto& i) { return i.GenerateCaseDrop(); })},
      {"count zero only empties", Action::GenerateRandomDrop, 0, true, true,
       times(0, [](auto& i) { return i.GenerateRandomDrop(); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each game gets a directory of its own, so that neither one loads or overwrites the other's
    // save.
    TempDir here;
    auto game = StartGame(here.path / "a");
    auto twin = StartGame(here.path / "b");
    auto& t = *game->developerTools;
    t.count = c.count;
    t.clearInventory = c.clear;
    t.generateSouvenirs = c.souvenirs;
    t.sum = 73.5f;
    t.itemID = kBoreas;
    const core::ItemList old{core::MakeItem(kMarlin), core::MakeItem(kHarborCase)};
    game->playerData.items = old;
    int refreshes = 0;
    game->ctx.events.onNewItemsUpdate.Subscribe([&] { ++refreshes; });

    t.Run(c.action);

    // Kept items come first and the new ones are appended behind them; after clearing, only the
    // new ones are expected.
    std::vector<std::string> expected = c.clear ? std::vector<std::string>{} : Describe(old);
    const auto drawn = Describe(c.draw(twin->items));
    expected.insert(expected.end(), drawn.begin(), drawn.end());
    EXPECT_EQ(Describe(game->playerData.items), expected);
    // Two empty lists would also be equal, so this makes sure that the row tests something.
    if (c.action == Action::GenerateItemsRange) {
      EXPECT_FALSE(drawn.empty()) << "the sum buys nothing here";
    }
    // New items begin at index 2 if the two old ones were kept and at 0 if they were cleared.
    // Nothing is asked of the old ones.
    const size_t fresh = c.clear ? 0 : old.size();
    for (size_t k = fresh; k < game->playerData.items.size(); ++k)
      EXPECT_TRUE(game->playerData.items[k]->HasStat(core::StatOptions::isNew)) << k;
    // The event belongs to the action and not to the item: four drops raise it once, and so does a
    // count of 0.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(t.lastAdded.size(), drawn.size());
  }
}

// The id has to be looked up before the inventory is emptied, so that a typing mistake costs
// nothing. The lists are compared by pointer, so even equal copies in place of the old items would
// fail.
TEST_F(DeveloperTools, AnIdTheCatalogLacksIsRefusedAndEmptiesNothing) {
  GiveOldItems();
  const auto before = g->playerData.items;
  tools.itemID = 9999;
  tools.count = 2;
  tools.GenerateItemByID();
  EXPECT_EQ(g->playerData.items, before);
  EXPECT_NE(tools.statusText.text.find("9999"), std::string::npos) << tools.statusText.text;
}

// The rank is a pair of experience and level. Below level 40 a press moves to the next level and
// sets the experience to 0, so {3999, 7} becomes {0, 8}. At 40 there is no next level and each
// press adds 4000, which takes {0, 40} to {4000, 40} and then to {8000, 40}.
TEST_F(DeveloperTools, GrantNextXPLevelLevelsUpOncePerPress) {
  struct Case {
    std::array<int32_t, 2> start, afterOne, afterTwo;
  };
  const Case cases[] = {
      {{0, 1}, {0, 2}, {0, 3}},
      {{3999, 7}, {0, 8}, {0, 9}},  // the experience past the level is dropped
      {{0, 39}, {0, 40}, {4000, 40}},
      {{0, 40}, {4000, 40}, {8000, 40}},  // at the top the counter only grows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start[0]) + "/" + std::to_string(c.start[1]));
    g->playerData.rank = c.start;
    tools.GrantNextXPLevel();
    EXPECT_EQ(g->playerData.rank, c.afterOne);
    EXPECT_EQ(g->shell->playerPanel.RankImage.sprite.name, std::to_string(c.afterOne[1]));  // the panel shows it
    tools.GrantNextXPLevel();
    EXPECT_EQ(g->playerData.rank, c.afterTwo);
    // The slider ends at 4000, so the 8000 of the last row shows as a full bar.
    EXPECT_FLOAT_EQ(g->shell->playerPanel.RankSlider.Value(), static_cast<float>(std::min(c.afterTwo[0], 4000)));
  }
}

TEST_F(DeveloperTools, CompleteAnyMissionFinishesTheFirstOpenMission) {
  ASSERT_NE(g->RunningOperation(), nullptr);
  auto& op = g->playerData.operation;
  ASSERT_GE(op.missionsList.size(), 3u);
  op.activated = true;
  op.missionsList[0].isCompleted = true;  // the first one is done: the second is the first open one
  // The counter is set by hand to agree with the flag above; finishing one more mission must then
  // take it from 1 to 2.
  op.completedMissions = 1;
  // Distinct keys, so each report can only count for its own mission.
  for (size_t k = 0; k < op.missionsList.size(); ++k) op.missionsList[k].description = "key " + std::to_string(k);
  op.missionsList[1].objective = {2, 7};
  // Copied before the action, since the list itself is changed in place.
  const auto third = op.missionsList[2].objective;
  const auto reward = op.missionsList[1].reward;

  tools.CompleteAnyMission();

  EXPECT_TRUE(op.missionsList[1].isCompleted);
  EXPECT_EQ(op.completedMissions, 2);
  EXPECT_EQ(op.missionsList[2].objective, third);
  EXPECT_FALSE(op.missionsList[2].isCompleted);
  // A mission may have no reward. If it has one, that very object must be in the inventory, as the
  // search compares pointers.
  if (reward) {
    EXPECT_NE(std::find(g->playerData.items.begin(), g->playerData.items.end(), reward), g->playerData.items.end());
  }
}

// Each row takes away one condition from a game that could otherwise finish a mission. The panel
// must then leave missions, items and both counters alone, and say something in its status text.
TEST_F(DeveloperTools, CompleteAnyMissionWithNothingToFinishChangesNothing) {
  ASSERT_NE(g->RunningOperation(), nullptr);
  struct Case {
    const char* name;
    std::function<void(game::Game&)> arrange;
  };
  // Changing the name of the ongoing operation is enough to leave the profile's operation without
  // a running one.
  const Case cases[] = {
      {"every mission completed",
       [](game::Game& game) {
         for (auto& m : game.playerData.operation.missionsList) m.isCompleted = true;
       }},
      {"no missions", [](game::Game& game) { game.playerData.operation.missionsList.clear(); }},
      {"no running operation", [](game::Game& game) { game.gameState.ongoingOperation.Name = "Long Gone"; }},
      {"the pass not active", [](game::Game& game) { game.playerData.operation.activated = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    auto game = StartGame(here.path);
    // Switched on before the row's own change, so that only the last row fails for want of the
    // pass.
    game->playerData.operation.activated = true;
    c.arrange(*game);
    const auto missions = game->playerData.operation.missionsList;
    const auto completed = game->playerData.operation.completedMissions;
    const auto items = game->playerData.items;
    const auto finished = game->operationsScreen->missionsCompleted;
    game->developerTools->CompleteAnyMission();
    // The sizes have to agree before the loop indexes both lists.
    ASSERT_EQ(game->playerData.operation.missionsList.size(), missions.size());
    for (size_t k = 0; k < missions.size(); ++k) {
      EXPECT_EQ(game->playerData.operation.missionsList[k].objective, missions[k].objective) << k;
      EXPECT_EQ(game->playerData.operation.missionsList[k].isCompleted, missions[k].isCompleted) << k;
    }
    EXPECT_EQ(game->playerData.operation.completedMissions, completed);
    EXPECT_EQ(game->playerData.items, items);
    EXPECT_EQ(game->operationsScreen->missionsCompleted, finished);
    EXPECT_FALSE(game->developerTools->statusText.text.empty());
  }
}

// The question appears only if three things hold: clearing is on, there are items to lose, and the
// action adds items. The last three rows each drop one of them and expect the action to run at
// once.
TEST_F(DeveloperTools, AButtonAsksBeforeItThrowsItemsAway) {
  struct Case {
    const char* name;
    bool clear;
    bool hasItems;
    Action action;
    bool asks;
  };
  const Case cases[] = {
      {"emptying a full inventory", true, true, Action::GenerateCaseDrop, true},
      {"emptying for a sum", true, true, Action::GenerateItemsRange, true},
      {"emptying for an id", true, true, Action::GenerateItemByID, true},
      {"nothing to lose", true, false, Action::GenerateCaseDrop, false},
      {"kept items", false, true, Action::GenerateCaseDrop, false},
      {"no items added", true, true, Action::GrantNextXPLevel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    auto game = StartGame(here.path);
    auto& t = *game->developerTools;
    t.Open();
    t.clearInventoryToggle.SetIsOn(c.clear);
    t.sum = 20;
    t.itemID = kMarlin;
    if (c.hasItems) {
      game->playerData.items.push_back(core::MakeItem(kMarlin));
      game->playerData.items.push_back(core::MakeItem(kHarborCase));
    }
    const auto before = game->playerData.items;
    const auto rank = game->playerData.rank;
    // The click matters, as the question belongs to the buttons; Run, used in the test above,
    // clears without asking. The button is found by the action's numeric value, so the buttons
    // must stand in the order of the enumeration.
    t.actionButtons[static_cast<size_t>(c.action)].Click();
    EXPECT_EQ(t.confirmPanel.visible, c.asks);
    if (!c.asks) {
      // Items or rank must differ, since the level action touches only the rank.
      EXPECT_TRUE(game->playerData.items != before || game->playerData.rank != rank) << "the action did not run";
      continue;
    }
    EXPECT_EQ(game->playerData.items, before) << "changed before the answer";
    EXPECT_NE(t.confirmText.text.find("2 items"), std::string::npos) << t.confirmText.text;
    t.cancelButton.Click();
    EXPECT_FALSE(t.confirmPanel.visible);
    EXPECT_EQ(game->playerData.items, before) << "cancelling lost items";
    // Asked again and answered yes, it runs: none of the old objects is left.
    t.actionButtons[static_cast<size_t>(c.action)].Click();
    t.confirmButton.Click();
    EXPECT_FALSE(t.confirmPanel.visible);
    EXPECT_FALSE(game->playerData.items.empty());
    // The old objects are looked for by pointer and not by id, because the row for an id generates
    // kMarlin again, which is also the id of an old item.
    for (const auto& old : before)
      EXPECT_EQ(std::find(game->playerData.items.begin(), game->playerData.items.end(), old),
                game->playerData.items.end());
  }
}

TEST_F(DeveloperTools, ClosingThePanelWhileItAsksKeepsEveryItem) {
  GiveOldItems();
  const auto before = g->playerData.items;
  tools.Open();
  // Nothing here switches clearing on, so the question depends on that being the panel's default.
  tools.actionButtons[static_cast<size_t>(Action::GenerateRandomKnife)].Click();
  ASSERT_TRUE(tools.confirmPanel.visible);
  tools.closeButton.Click();
  EXPECT_FALSE(tools.panel.visible);
  EXPECT_FALSE(tools.confirmPanel.visible);
  tools.Confirm();  // a late answer to a question no longer asked
  EXPECT_EQ(g->playerData.items, before);
}

TEST_F(DeveloperTools, FieldsTakeOnlyWhatTheySayAndABadOneStopsTheButtons) {
  struct Case {
    // A pointer to member lets one table name the field to type into, for a different game in each
    // row.
    platform::ui::TextInput dev::DeveloperToolsBehaviour::*field;
    const char* text;
    bool good;
  };
  // The count allows both ends, 0 and 1000, and takes whole numbers only. Decimal fields accept a
  // comma as well as a point, so "12,5" is 12.5.
  const Case cases[] = {
      {&dev::DeveloperToolsBehaviour::countField, "12", true},
      {&dev::DeveloperToolsBehaviour::countField, "0", true},
      {&dev::DeveloperToolsBehaviour::countField, "1000", true},
      {&dev::DeveloperToolsBehaviour::countField, "1001", false},
      {&dev::DeveloperToolsBehaviour::countField, "", false},
      {&dev::DeveloperToolsBehaviour::countField, "2.5", false},
      {&dev::DeveloperToolsBehaviour::sumField, "12,5", true},
      {&dev::DeveloperToolsBehaviour::sumField, "100000.5", false},
      {&dev::DeveloperToolsBehaviour::itemIDField, "202", true},
      {&dev::DeveloperToolsBehaviour::itemIDField, "20.2", false},
      {&dev::DeveloperToolsBehaviour::itemFloatField, "0,25", true},
      {&dev::DeveloperToolsBehaviour::itemFloatField, "1.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir here;
    auto game = StartGame(here.path);
    auto& t = *game->developerTools;
    // With clearing off a click runs at once, without the question in between.
    t.clearInventory = false;
    const int count = t.count;
    const float sum = t.sum;
    (t.*c.field).SetText(c.text);
    EXPECT_EQ(t.fieldError.text.empty(), c.good) << t.fieldError.text;
    // A refused text leaves the last good value in place, next to the error message.
    if (!c.good) {
      EXPECT_EQ(t.count, count);
      EXPECT_EQ(t.sum, sum);
    }
    const auto before = game->playerData.items;
    t.actionButtons[static_cast<size_t>(Action::GenerateCaseDrop)].Click();
    // The size stays the same in exactly two situations: the text was bad, which stops the button
    // whichever field it was typed into, or the count is 0. So the good "0" row expects no change,
    // while "12" expects new items.
    EXPECT_EQ(game->playerData.items.size() == before.size(), !c.good || t.count == 0);
  }
  // What the good texts set.
  tools.countField.SetText("12");
  tools.sumField.SetText("12,5");
  tools.itemIDField.SetText("202");
  tools.itemFloatField.SetText("0,25");
  EXPECT_EQ(tools.count, 12);
  EXPECT_FLOAT_EQ(tools.sum, 12.5f);
  EXPECT_EQ(tools.itemID, 202);
  EXPECT_FLOAT_EQ(tools.itemFloat, 0.25f);
  // The name beside the field follows the typed id through the catalog.
  EXPECT_EQ(tools.itemIDName.text, "Boreas Rifle | Case Hardened");
}

TEST_F(DeveloperTools, ScreenshotsTakeTheNextFreeNumberAndOverwriteNothing) {
  const fs::path data = g->ctx.dataDir;
  fs::create_directories(data);
  // Leaves a gap at 3 and a taken 4, so the next numbers must be 3, 5 and 6: the gap is filled and
  // the taken number is skipped.
  for (const char* taken : {"screenshot-0001.png", "screenshot-0002.png", "screenshot-0004.png"})
    std::ofstream(data / taken) << "mine";
  // Capture is not available yet, so no request may be left. It uses no number either, as the
  // first picture below still gets 3.
  tools.TakeScreenshot();
  EXPECT_FALSE(tools.screenshotRequest) << "nothing captures without a window";

  tools.captureAvailable = true;
  tools.Open();
  std::vector<std::string> written;
  // The loop plays the part of the window: it takes the requested path, writes the file and
  // reports back, which clears the way for the next request.
  for (int i = 0; i < 3; ++i) {
    tools.TakeScreenshot();
    ASSERT_TRUE(tools.screenshotRequest);
    const fs::path file = *tools.screenshotRequest;
    written.push_back(file.filename().string());
    EXPECT_EQ(file.parent_path(), data);
    std::ofstream(file) << "shot";
    tools.ScreenshotDone(file, std::nullopt);
  }
  EXPECT_EQ(written, (std::vector<std::string>{"screenshot-0003.png", "screenshot-0005.png", "screenshot-0006.png"}));
  // Reads the old files back, since their names alone would not show that they were written over.
  for (const char* taken : {"screenshot-0001.png", "screenshot-0002.png", "screenshot-0004.png"}) {
    std::ifstream in(data / taken);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "mine") << taken;
  }
  // A failed capture says why; its number stays used, so a retry cannot meet a half-written file.
  // With the panel shut (the key), a notification tells it.
  std::vector<std::string> told;
  g->ctx.events.onNotificationCall.Subscribe([&](core::IconType, const std::string& d) { told.push_back(d); });
  tools.Close();
  tools.TakeScreenshot();
  // This failure concerns number 7, for which no file was ever written. The next request is still
  // for 8, so the search can't rely on the directory alone and has to remember the numbers it gave
  // out.
  tools.ScreenshotDone(*tools.screenshotRequest, std::string("the frame is blank"));
  EXPECT_NE(tools.statusText.text.find("the frame is blank"), std::string::npos);
  EXPECT_FALSE(tools.screenshotRequest);
  tools.TakeScreenshot();
  EXPECT_EQ(tools.screenshotRequest->filename(), "screenshot-0008.png");
  tools.ScreenshotDone(*tools.screenshotRequest, std::nullopt);
  EXPECT_EQ(told, (std::vector<std::string>{"Screenshot:Not saved, the frame is blank",
                                            "Screenshot:Saved screenshot-0008.png"}));
}

// The game is set up by hand because StartGame passes a nickname, which would give it a profile.
TEST_F(DeveloperTools, WithoutAProfileNothingIsAdded) {
  TempDir here;
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
  o.dataDir = here.path;
  o.manualClock = true;
  o.seeded = true;
  o.logLine = [](const std::string&) {};
  game::Game first(o);
  first.players.botsCount = 2;
  ASSERT_EQ(first.Start(), std::nullopt);
  ASSERT_TRUE(first.playerData.nickname.empty());
  // One item in the inventory makes a clearing visible as well as an addition.
  first.playerData.items.push_back(core::MakeItem(kMarlin));
  const auto before = first.playerData.items;
  for (const Action a :
       {Action::GenerateCaseDrop, Action::GenerateItemsRange, Action::GenerateItemByID, Action::CompleteAnyMission}) {
    // The id and the sum are valid, so an action can be refused only for want of a profile.
    first.developerTools->itemID = kMarlin;
    first.developerTools->sum = 20;
    first.developerTools->Run(a);
    EXPECT_EQ(first.playerData.items, before) << dev::DeveloperToolsBehaviour::ActionName(a);
  }
}

}  // namespace
