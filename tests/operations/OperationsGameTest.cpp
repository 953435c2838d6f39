// The operations, the daily reward's slots and the loadout in a whole game, across restarts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "game/Game.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh directory for one test. Declare it before the game that writes there, so that the
// game is destroyed first and the directory is removed last.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "operations-game-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer and returns a pointer to it, so
    // pattern has to be a writable string.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The overload with an error code does not throw when removal fails, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const platform::DateTime kStart = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);

// Starts a whole game on dir with its clock at kStart plus hoursLater. Calling it again with the
// same directory and a later hour plays the part of a restart.
std::unique_ptr<game::Game> StartGame(const fs::path& dir, double hoursLater, uint16_t timeServerPort = 9) {
  core::GameOptions o;
  o.dataDir = dir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 3;
  o.startNow = kStart.AddSeconds(hoursLater * 3600);
  o.newProfileNickname = "Mira";
  // Never an outside time server: a loopback port where nothing answers.
  o.timeServerHost = "127.0.0.1";
  o.timeServerPort = timeServerPort;
  o.logLine = [](const std::string&) {};
  auto g = std::make_unique<game::Game>(o);
  // Set before Start, so that the population is made with this number.
  g->players.botsCount = 4;
  const auto error = g->Start();
  EXPECT_EQ(error, std::nullopt);
  return g;
}

// Returns the first item of the local player with this id, or null, which the tests use to show
// that an item was consumed.
core::ItemPtr Owned(game::Game& g, int32_t id) {
  for (const auto& i : g.playerData.items)
    if (i->id == id) return i;
  return nullptr;
}

// Three runs share one directory, at hours 0, 2 and 26. The second falls within the operation's
// day and must find everything as it was left; the third falls after it and must find a new
// operation.
TEST(OperationsGame, TheOperationMissionsAndRewardSlotsOutliveARestartAndExpireAfterADay) {
  TempDir dir;
  std::string name;
  std::vector<core::Mission> missions;
  int32_t passID = 0, medalID = 0;
  {
    // Each run lives in its own block, so the game is destroyed before the next one opens the same
    // directory.
    auto g = StartGame(dir.path, 0);
    const auto* running = g->RunningOperation();
    ASSERT_NE(running, nullptr);
    name = running->Name;
    passID = running->passID;
    medalID = running->medalID;
    EXPECT_EQ(g->gameState.ongoingOperation.startingDate, kStart);
    EXPECT_EQ(g->playerData.operation.missionsList.size(), 3u);
    for (const auto* bot : g->players.BotProfiles()) EXPECT_EQ(bot->operation.missionsList.size(), 3u);

    // Buy the pass through the item actions, activate it through the item options.
    g->playerData.dollars = 500;
    g->operationsScreen->BuyPass();
    ASSERT_NE(g->itemActions->Item, nullptr);
    EXPECT_EQ(g->itemActions->Item->id, passID);
    g->itemActions->BuyItem();
    EXPECT_EQ(g->operationsScreen->passesBought, 1u);
    const auto pass = Owned(*g, passID);
    ASSERT_NE(pass, nullptr);
    // The pass can be bought once, so the button is off while one is owned.
    EXPECT_FALSE(g->operationsScreen->buyButton.interactable);
    g->itemOptions->selectedItem = pass;
    g->itemOptions->ActivatePass();
    EXPECT_TRUE(g->playerData.operation.activated);
    EXPECT_EQ(Owned(*g, passID), nullptr);
    ASSERT_NE(Owned(*g, medalID), nullptr);

    // Complete the first mission with its own reports.
    const core::Mission first = g->playerData.operation.missionsList[0];
    for (int i = 0; i < first.objective[1]; ++i)
      g->operationsScreen->RequestMissionProgress(first.missionType, "Mira", first.description);
    EXPECT_EQ(g->playerData.operation.completedMissions, 1);
    EXPECT_EQ(g->operationsScreen->missionsCompleted, 1u);
    // Taken after the first mission was completed, so the next run is compared with real progress
    // and not just with freshly generated missions.
    missions = g->playerData.operation.missionsList;

    // Puts a known item and time into the first reward slot, with the medal as a fallback when the
    // mission has no reward.
    g->gameState.rewards.reward[0] = core::MakeItem(first.reward ? first.reward->id : medalID);
    g->gameState.rewards.rewardTime[0] = kStart.AddSeconds(60);
    // Moves the clock to hour 2 before saving, the same moment at which the next run starts.
    g->Advance(2 * 3600);
    g->QuitSave();
  }
  {
    auto g = StartGame(dir.path, 2);
    EXPECT_EQ(g->gameState.ongoingOperation.Name, name);
    EXPECT_EQ(g->gameState.ongoingOperation.startingDate, kStart);
    // The day has 24 hours and 2 have passed since the stored starting date, which leaves 22, or
    // 79200 seconds.
    EXPECT_DOUBLE_EQ(g->operationsScreen->operationTime, 22 * 3600);
    EXPECT_TRUE(g->playerData.operation.activated);
    EXPECT_EQ(g->playerData.operation.completedMissions, 1);
    ASSERT_EQ(g->playerData.operation.missionsList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(g->playerData.operation.missionsList[i].description, missions[i].description);
      EXPECT_EQ(g->playerData.operation.missionsList[i].objective, missions[i].objective);
    }
    ASSERT_NE(g->dailyReward->rewards.reward[0], nullptr);
    EXPECT_EQ(g->dailyReward->rewards.rewardTime[0], kStart.AddSeconds(60));
    g->QuitSave();
  }
  {
    auto g = StartGame(dir.path, 26);
    // 26 hours exceed the day, so the new operation starts at this run's own start and not at the
    // end of the old one.
    EXPECT_EQ(g->gameState.ongoingOperation.startingDate, kStart.AddSeconds(26 * 3600));
    EXPECT_FALSE(g->playerData.operation.activated);
    EXPECT_EQ(g->playerData.operation.completedMissions, 0);
    EXPECT_NE(Owned(*g, medalID), nullptr) << "coins stay in the inventory";
  }
}

// Opens the panels by name and runs a frame after each switch, before asking the screens whether
// they are shown.
TEST(OperationsGame, TheMenusShowTheNewScreens) {
  TempDir dir;
  auto g = StartGame(dir.path, 0);
  auto& menu = g->shell->mainMenu;
  menu.EnterToMenu("LoadoutPanel");
  g->Frame();
  EXPECT_TRUE(g->loadout->Shown());
  g->loadout->CloseLoadout();
  g->Frame();
  EXPECT_FALSE(g->loadout->Shown());
  EXPECT_TRUE(menu.menus.IsShown("InventoryPanel"));
  g->inventory->loadoutButton.Click();
  g->Frame();
  EXPECT_TRUE(g->loadout->Shown());

  menu.EnterServicesMenu();
  g->shell->services.EnterTheMenu("FloatDatabasePanel");
  g->Frame();
  EXPECT_TRUE(g->floatDatabase->Shown());
  EXPECT_FALSE(g->floatDatabase->allItems.empty()) << "the bots' items are in the table";
  g->shell->services.EnterTheMenu("DailyRewardPanel");
  g->Frame();
  EXPECT_FALSE(g->floatDatabase->Shown());
  EXPECT_TRUE(g->clicker->Shown());
  // The default port has no server behind it, so the pane keeps its notice.
  EXPECT_TRUE(g->dailyReward->noInternetMessage.visible);
}

// A time server on loopback that answers the first request only when the test says so.
struct HeldTimeServer {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  uint16_t port = 0;
  std::promise<void> release;
  std::thread answering;
  HeldTimeServer() {
    // The port stays zero, so the system picks a free one at bind; getsockname then reads it back
    // for the game to use.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    timeval t{10, 0};  // never hangs on a request that does not come
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    // Started last, once the socket is bound and the port is known. The future is moved in, so the
    // thread owns its end of the release signal.
    answering = std::thread([this, go = release.get_future()]() mutable {
      std::array<uint8_t, 48> b{};
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      if (::recvfrom(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen) <= 0) return;
      // The wait is bounded, so the join in the destructor still returns when a test stops before
      // it releases the answer.
      go.wait_for(std::chrono::seconds(2));
      b.fill(0);
      b[0] = 0x1C;
      const uint32_t seconds = 3'975'000'000u;  // a moment in 2025, seconds since 1900
      // Writes the seconds with the highest byte first: shifts of 24, 16, 8 and 0 put EC, ED, AF
      // and C0 into bytes 40 to 43.
      for (int k = 0; k < 4; ++k) b[40 + k] = static_cast<uint8_t>(seconds >> (24 - 8 * k));
      ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
    });
  }
  ~HeldTimeServer() {
    // The thread still uses the socket, so it is joined before the descriptor is closed.
    answering.join();
    ::close(fd);
  }
};

TEST(OperationsGame, TheRewardPaneAsksTheTimeServerWithoutHoldingTheFrame) {
  TempDir dir;
  // Declared outside the game's block, so the server outlives the game that talks to it.
  HeldTimeServer server;
  {
    auto g = StartGame(dir.path, 0, server.port);
    g->shell->mainMenu.EnterServicesMenu();
    g->shell->services.EnterTheMenu("DailyRewardPanel");
    g->Frame();
    // The frame came back while the server still holds its answer.
    EXPECT_TRUE(g->networkClock.Pending());
    EXPECT_TRUE(g->dailyReward->noInternetMessage.visible);
    EXPECT_FALSE(g->dailyReward->rewardButtons[0].interactable);

    server.release.set_value();
    // Waits up to 2000 rounds of a millisecond, running frames meanwhile so that the game can take
    // in the answer. The limit ends the test if no answer arrives.
    for (int i = 0; i < 2000 && g->networkClock.Pending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      g->Frame();
    }
    // One more frame after the request has finished lets the open pane show the result before it
    // is checked.
    g->Frame();
    EXPECT_FALSE(g->networkClock.Pending());
    EXPECT_FALSE(g->dailyReward->noInternetMessage.visible) << "the answer fills the open pane";
    EXPECT_TRUE(g->dailyReward->rewardButtons[0].interactable);
  }
}

}  // namespace
