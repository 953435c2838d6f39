// A trade's two games killed at every step of its completion and started again: afterwards every
// item is on exactly one of the two devices, and the trade happened on both or on neither.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "tests/trading/TradeFixture.h"

namespace trading::test {
namespace {

using Phase = TradesNetworkManager::Phase;

core::ItemPtr Named(game::Game& g, int32_t id, const std::string& name) {
  return Give(g, id, {{core::StatOptions::Nametag, name}});
}

// Every named item on this device: its inventory and what its journal holds for a pending trade.
std::vector<std::string> NamesOn(const game::Game& g) {
  std::vector<std::string> names;
  auto add = [&names](const core::ItemList& list) {
    for (const auto& item : list)
      if (item->HasStat(core::StatOptions::Nametag)) names.push_back(item->StatText(core::StatOptions::Nametag));
  };
  add(g.playerData.items);
  if (const auto& pending = g.trades.journal().pending) add(pending->gives);
  return names;
}

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

struct KillTest : ::testing::Test {
  std::string address = OwnLoopbackAddress(3);
  std::unique_ptr<game::Game> host, guest;

  std::unique_ptr<game::Game> Launch(const std::string& who, const std::string& nickname, bool fresh) {
    auto g = std::make_unique<game::Game>(TradeGameOptions("kill-" + who, nickname));
    if (fresh) std::filesystem::remove_all(g->ctx.options.dataDir);
    g->players.botsCount = 0;
    EXPECT_EQ(g->Start(), std::nullopt);
    g->tradeSettings.bindAddress = address;
    g->tradeSettings.broadcastAddress = address;
    return g;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (host) host->Frame();
      if (guest) guest->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool Pump(const std::function<bool()>& done) {
    return PumpUntil([this] { Frames(1); }, done);
  }
  // Up to both ready; then frame by frame, one side at a time, until `reached` holds.
  bool RunUntil(const std::function<bool()>& reached) {
    host->tradeDiscovery.CreateOffer();
    guest->trades.ConnectToOffer(address);
    if (!Pump([this] { return host->trades.OtherProfileArrived() && guest->trades.OtherProfileArrived(); }))
      return false;
    if (!Switch(*host, host->playerData.items[0]) || !Switch(*guest, guest->playerData.items[0])) return false;
    if (!Pump([this] {
          return host->trades.ClientItemsContent.Count() == 1 && guest->trades.HostItemsContent.Count() == 1;
        }))
      return false;
    guest->trades.ReadyButton();
    if (!Pump([this] { return host->trades.readyStates[1]; })) return false;
    host->trades.ReadyButton();
    if (reached()) return true;
    for (int i = 0; i < 5000; ++i) {
      host->Frame();
      if (reached()) return true;
      guest->Frame();
      if (reached()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(KillTest, EveryItemIsOnExactlyOneDeviceWhicheverSideDiesAtWhicheverStep) {
  // Whether the trade must have happened, by the side that dies; nothing: either, as long as it
  // is both or neither (a vote sent just before its sender dies may or may not arrive).
  struct Step {
    const char* what;
    std::function<bool(KillTest&)> reached;
    std::optional<bool> tradedIfHostDies, tradedIfClientDies;
  } steps[] = {
      {"the host sent its ticket and items",
       [](KillTest& t) { return t.host->trades.phase() == Phase::CompletionSent; }, false, false},
      {"the client put its pending trade on disk and voted",
       [](KillTest& t) { return t.guest->trades.journal().pending.has_value(); }, false, std::nullopt},
      {"the host committed and accepted", [](KillTest& t) { return t.host->trades.phase() == Phase::AwaitingAck; },
       true, true},
      {"the client applied and acknowledged",
       [](KillTest& t) { return t.guest->trades.lastOutcome && t.guest->trades.lastOutcome->completed; }, true, true},
      {"the host dropped its record",
       [](KillTest& t) {
         return t.host->trades.lastOutcome && t.host->trades.lastOutcome->completed &&
                t.host->trades.journal().decided.empty();
       },
       true, true},
  };
  int traded = 0, undone = 0;
  for (const auto& step : steps) {
    for (const bool killHost : {true, false}) {
      const std::string what = std::string(step.what) + (killHost ? ", then the host died" : ", then the client died");
      host = Launch("host", "Hana", true);
      guest = Launch("guest", "Gus", true);
      Named(*host, kMarlin, "hana's marlin");
      Named(*host, kBoreas, "hana's boreas");  // not offered
      Named(*guest, kKestrel, "gus's kestrel");
      ASSERT_EQ(host->SaveAll(), std::nullopt);
      ASSERT_EQ(guest->SaveAll(), std::nullopt);
      ASSERT_TRUE(RunUntil([&] { return step.reached(*this); })) << what;

      // The one dies at once; the other goes on a moment, then dies too. Nothing is quit: what is
      // on disk is what each had committed.
      (killHost ? host : guest).reset();
      Frames(50);
      (killHost ? guest : host).reset();

      host = Launch("host", "Hana", false);
      host->tradeDiscovery.CreateOffer();
      ASSERT_TRUE(host->trades.InSession()) << what;
      guest = Launch("guest", "Gus", false);
      // The client asks the host about anything still pending, on its own.
      EXPECT_TRUE(Pump([this] { return !guest->trades.journal().pending && !guest->trades.InSession(); }))
          << what << " pending " << guest->trades.journal().pending.has_value() << " in session "
          << guest->trades.InSession() << " phase " << static_cast<int>(guest->trades.phase()) << " connected "
          << guest->trades.Connected() << " outcome "
          << (guest->trades.lastOutcome ? guest->trades.lastOutcome->reason : "");

      const auto onHost = NamesOn(*host), onGuest = NamesOn(*guest);
      for (const std::string name : {"hana's marlin", "hana's boreas", "gus's kestrel"})
        EXPECT_EQ(Count(onHost, name) + Count(onGuest, name), 1u) << what << ": " << name;
      EXPECT_EQ(Count(onHost, "hana's boreas"), 1u) << what;
      const bool swapped = Count(onHost, "gus's kestrel") == 1 && Count(onGuest, "hana's marlin") == 1;
      const bool kept = Count(onHost, "hana's marlin") == 1 && Count(onGuest, "gus's kestrel") == 1;
      EXPECT_TRUE(swapped || kept) << what;
      if (const auto expected = killHost ? step.tradedIfHostDies : step.tradedIfClientDies) {
        EXPECT_EQ(swapped, *expected) << what;
      }
      (swapped ? traded : undone)++;
      std::cout << "[ kill ] " << what << ": " << (swapped ? "traded" : "not traded") << "\n";
      host->trades.CancelTradeOffer();
      Frames(20);
      host.reset();
      guest.reset();
    }
  }
  std::cout << "[ kill ] " << traded << " traded, " << undone << " not traded\n";
}

// A step that cannot be saved does not happen: the trade is refused on both sides and every item
// stays where it was.
TEST_F(KillTest, AStepThatCannotBeSavedEndsTheTradeWithNothingMoved) {
  struct Case {
    const char* what;
    bool hostFails;
    std::string hostReason, guestReason;
  } cases[] = {
      {"the client cannot save its pending trade", false,
       "The other player's game refused the trade: The other player's game could not save the trade.",
       "This game could not save the trade: Nothing was saved: saving is off for this run, because a test says so"},
      {"the host cannot save its decision", true,
       "This game could not save the trade: Nothing was saved: saving is off for this run, because a test says so",
       "The other player's game refused the trade: The other player's game could not save the trade."},
  };
  for (const auto& c : cases) {
    host = Launch("host", "Hana", true);
    guest = Launch("guest", "Gus", true);
    const auto marlin = Named(*host, kMarlin, "hana's marlin");
    const auto kestrel = Named(*guest, kKestrel, "gus's kestrel");
    if (!c.hostFails) guest->ctx.saveFiles.blocked = "a test says so";
    // The host's number is on disk by the time the client votes; its decision is what fails.
    ASSERT_TRUE(RunUntil([&] {
      if (c.hostFails && guest->trades.journal().pending) host->ctx.saveFiles.blocked = "a test says so";
      return host->trades.lastOutcome && guest->trades.lastOutcome;
    })) << c.what;
    EXPECT_EQ(host->trades.lastOutcome->reason, c.hostReason) << c.what;
    EXPECT_EQ(guest->trades.lastOutcome->reason, c.guestReason) << c.what;
    EXPECT_EQ(host->playerData.items, (core::ItemList{marlin})) << c.what;
    EXPECT_EQ(guest->playerData.items, (core::ItemList{kestrel})) << c.what;
    EXPECT_FALSE(guest->trades.journal().pending) << c.what;
    EXPECT_TRUE(host->trades.journal().decided.empty()) << c.what;
    host->trades.CancelTradeOffer();
    Frames(20);
    host.reset();
    guest.reset();
  }
}

}  // namespace
}  // namespace trading::test
