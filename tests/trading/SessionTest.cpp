/*
 * Plays whole trading sessions between two complete games in one process, from finding an offer
 * through switching items and readying to the exchange or its cancellation. Neither game advances
 * by itself: a test acts on one side, then pumps frames of both until the effect shows on the
 * other. Connect must come before any switching, and a trade starts to complete only when both
 * sides are ready, in either order. The results are read from the inventories, the last outcome of
 * each side and the notifications each player was shown.
 */
#include <gtest/gtest.h>

#include "core/DataSystem.h"
#include "core/SaveLimits.h"
#include "tests/trading/TradeFixture.h"

namespace trading::test {
namespace {

// Two games in one process, trading over loopback: "Hana" hosts, "Gus" joins.
struct TradeSessionTest : ::testing::Test {
  // Both games bind to this one address, and it is also the endpoint the guest finds in the host's
  // offer.
  std::string address = OwnLoopbackAddress();
  // The first argument names the game's data: the first test opens a third game with "guest" again
  // to read what this guest has saved.
  game::Game host{TradeGameOptions("host", "Hana")};
  game::Game guest{TradeGameOptions("guest", "Gus")};
  std::vector<std::string> hostNotes, guestNotes;

  void SetUp() override {
    StartTradeGame(host, address);
    StartTradeGame(guest, address);
    // Notifications are collected per player, so a test can compare the whole list and catch a
    // message shown twice or to the wrong side.
    host.ctx.events.onNotificationCall.Subscribe([this](core::IconType, std::string t) { hostNotes.push_back(t); });
    guest.ctx.events.onNotificationCall.Subscribe([this](core::IconType, std::string t) { guestNotes.push_back(t); });
  }
  void TearDown() override {
    // Also runs after tests whose session is already over. Frames are pumped afterwards because
    // the end of a session may need both games to run before each reports it.
    host.trades.CancelTradeOffer();
    guest.trades.CancelTradeOffer();
    Pump([this] { return !host.trades.InSession() && !guest.trades.InSession(); });
  }

  bool Pump(const std::function<bool()>& done) {
    // Each round gives the host one frame and then the guest one, on the test's own thread.
    // Whatever one side sends is handled only in later frames, so a check on the other side
    // belongs inside a Pump condition and not straight after the action.
    return PumpUntil(
        [this] {
          host.Frame();
          guest.Frame();
        },
        done);
  }

  // Hana offers, Gus finds her and enters; both profiles arrive.
  void Connect() {
    // The host has to be answering before the guest searches. The function returns void because
    // the ASSERT macros leave it with a plain return.
    host.tradeDiscovery.CreateOffer();
    ASSERT_TRUE(host.trades.InSession()) << host.tradeDiscovery.lastError;
    ASSERT_EQ(host.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Answering);
    guest.tradeDiscovery.FindOffers();
    ASSERT_TRUE(Pump([this] { return guest.tradeDiscovery.offersContent.Count() == 1; }));
    // A reference into the guest's list of offers, which is empty once the guest is connected, so
    // the tile is not used after the click.
    auto& tile = guest.tradeDiscovery.offersContent[0];
    ASSERT_TRUE(tile.profile);
    EXPECT_EQ(tile.nickname.text, "Hana");
    EXPECT_EQ(tile.endpoint, address);
    tile.enterButton.Click();
    ASSERT_TRUE(Pump([this] { return host.trades.OtherProfileArrived() && guest.trades.OtherProfileArrived(); }));
  }
};

// Covers the full path once, with the client ready first and the host completing. Hana gives the
// marlin and keeps the crane; Gus gives the kestrel and the talon.
TEST_F(TradeSessionTest, BothSidesSeeEachOtherAndTheTradeAppliesWhenTheHostReadiesSecond) {
  const auto marlin = Give(host, kMarlin);
  const auto crane = Give(host, kPaperCrane);
  const auto kestrel = Give(guest, kKestrel);
  const auto talon = Give(guest, kTalon);
  Connect();

  EXPECT_TRUE(host.trades.tradePanel.visible);
  EXPECT_EQ(host.trades.offerType, OfferType::Server);
  // Both screens use the same two sides, host and client, so the headings are equal on both while
  // the lose and receive reminders are swapped.
  EXPECT_EQ(host.trades.HostNickname.text, "Hana's items:");
  EXPECT_EQ(host.trades.ClientNickname.text, "Gus's items:");
  EXPECT_EQ(host.trades.HostReminder.text, "These are the items you will lose in the trade.");
  EXPECT_EQ(host.trades.ClientReminder.text, "These are the items you will receive in the trade.");
  EXPECT_EQ(guest.trades.offerType, OfferType::Client);
  EXPECT_EQ(guest.trades.HostNickname.text, "Hana's items:");
  EXPECT_EQ(guest.trades.ClientNickname.text, "Gus's items:");
  EXPECT_EQ(guest.trades.HostReminder.text, "These are the items you will receive in the trade.");
  EXPECT_EQ(guest.trades.ClientReminder.text, "These are the items you will lose in the trade.");
  EXPECT_EQ(guest.trades.GameVersionText.text, "Game Version: " + guest.tradeSettings.version);
  EXPECT_TRUE(guest.tradeDiscovery.offersContent.Empty());
  EXPECT_EQ(host.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Off);  // no answers while a client is in

  // The order of switching matters below: the host must list the kestrel before the talon, and
  // they enter its inventory in that order too.
  ASSERT_TRUE(Switch(guest, kestrel));
  ASSERT_TRUE(Switch(guest, talon));
  ASSERT_TRUE(Switch(host, marlin));
  ASSERT_TRUE(Pump(
      [this] { return host.trades.ClientItemsContent.Count() == 2 && guest.trades.HostItemsContent.Count() == 1; }));
  EXPECT_EQ(host.trades.ClientItemsContent[0].item->id, kKestrel);
  EXPECT_EQ(host.trades.ClientItemsContent[1].item->id, kTalon);
  // The host's own offer holds the very object from its inventory, so pointers are compared; what
  // came from the other game is compared by id.
  EXPECT_EQ(host.trades.HostItemsContent[0].item, marlin);

  guest.trades.readyButton.Click();
  EXPECT_EQ(guest.trades.readyButton.label, "Unready");
  // In readyStates, index 0 is the host and index 1 the client.
  ASSERT_TRUE(Pump([this] { return host.trades.readyStates[1]; }));
  // One ready side must not start the completion.
  EXPECT_FALSE(host.trades.lastOutcome);
  host.trades.readyButton.Click();
  ASSERT_TRUE(Pump([this] { return host.trades.lastOutcome && guest.trades.lastOutcome; }));
  ASSERT_TRUE(host.trades.lastOutcome->completed) << host.trades.lastOutcome->reason;
  ASSERT_TRUE(guest.trades.lastOutcome->completed) << guest.trades.lastOutcome->reason;

  EXPECT_FALSE(Owns(host, marlin));
  EXPECT_TRUE(Owns(host, crane));
  // The host began with marlin and crane; taking out the marlin and appending the two received
  // items leaves crane, kestrel, talon. Index 1 is therefore the first received item, which must
  // carry the new mark.
  EXPECT_EQ(Ids(host.playerData.items), (std::vector<int32_t>{kPaperCrane, kKestrel, kTalon}));
  EXPECT_TRUE(host.playerData.items[1]->HasStat(core::StatOptions::isNew));
  EXPECT_EQ(Ids(guest.playerData.items), (std::vector<int32_t>{kMarlin}));
  EXPECT_EQ(hostNotes, (std::vector<std::string>{"Trade is completed:Check your Inventory!"}));
  EXPECT_EQ(guestNotes, (std::vector<std::string>{"Trade is completed:Check your Inventory!"}));

  // The host stops its server and the client is let go; both screens close.
  ASSERT_TRUE(Pump([this] { return !host.trades.InSession() && !guest.trades.InSession(); }));
  EXPECT_FALSE(host.trades.tradePanel.visible);
  EXPECT_FALSE(guest.trades.tradePanel.visible);
  EXPECT_EQ(host.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Off);

  // The exchange was written at once: a fresh game reading the guest's folder sees it.
  game::Game reread(TradeGameOptions("guest", "Gus"));
  reread.players.botsCount = 0;
  ASSERT_EQ(reread.Start(), std::nullopt);
  EXPECT_EQ(Ids(reread.playerData.items), (std::vector<int32_t>{kMarlin}));
}

// The opposite order to the test above, with an empty offer on one side: the host may be ready
// without giving anything, and the client's ready then completes the trade as a gift.
TEST_F(TradeSessionTest, AHostOfferingNothingReadiesFirstAndTheClientsReadyCompletes) {
  const auto crane = Give(host, kPaperCrane);
  const auto kestrel = Give(guest, kKestrel);
  Give(guest, kVandal);
  Connect();
  ASSERT_TRUE(Switch(guest, kestrel));
  ASSERT_TRUE(Pump([this] { return host.trades.ClientItemsContent.Count() == 1; }));

  // The host's own flag is set within the call, so it is checked without pumping.
  host.trades.ReadyButton();
  EXPECT_EQ(host.trades.readyButton.label, "Unready");
  EXPECT_EQ(host.trades.readyStates, (std::array<bool, 2>{true, false}));
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.lastOutcome && guest.trades.lastOutcome; }));
  ASSERT_TRUE(guest.trades.lastOutcome->completed) << guest.trades.lastOutcome->reason;
  EXPECT_TRUE(Owns(host, crane));
  EXPECT_EQ(Ids(host.playerData.items), (std::vector<int32_t>{kPaperCrane, kKestrel}));
  EXPECT_EQ(Ids(guest.playerData.items), (std::vector<int32_t>{kVandal}));
  // The host offered nothing, so the outcome is completed and yet lists no received items.
  EXPECT_TRUE(guest.trades.lastOutcome->received.empty());
}

TEST_F(TradeSessionTest, SwitchesMovedWhileReadyChangeNothingUntilTheClientIsUnready) {
  const auto kestrel = Give(guest, kKestrel);
  const auto talon = Give(guest, kTalon);
  const auto vandal = Give(guest, kVandal);
  Connect();
  ASSERT_TRUE(Switch(guest, kestrel));
  ASSERT_TRUE(Pump([this] { return host.trades.ClientItemsContent.Count() == 1; }));
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.readyStates[1]; }));

  // The switch itself moves and the helper succeeds, but the offer stays at the kestrel alone,
  // because the client has declared itself ready for exactly that.
  ASSERT_TRUE(Switch(guest, talon));
  EXPECT_EQ(guest.trades.selectedItems, (core::ItemList{kestrel}));
  EXPECT_EQ(guest.trades.ClientItemsContent.Count(), 1u);
  int frames = 0;
  // The condition counts its own calls and holds at the 200th, which turns Pump into a fixed wait.
  // Without it the next check would pass even if an update were still on its way.
  Pump([&frames] { return ++frames == 200; });  // time for a stray update to arrive
  EXPECT_EQ(host.trades.ClientItemsContent.Count(), 1u);

  // A second press withdraws the ready state.
  guest.trades.ReadyButton();
  EXPECT_EQ(guest.trades.readyButton.label, "Ready");
  ASSERT_TRUE(Switch(guest, vandal));
  // Only the vandal was switched after unreadying, yet the talon is in the offer as well: the
  // selection is taken from all switches that are on, including one moved while the offer was
  // locked.
  EXPECT_EQ(guest.trades.selectedItems, (core::ItemList{kestrel, talon, vandal}));
  ASSERT_TRUE(Pump([this] { return host.trades.ClientItemsContent.Count() == 3; }));
  EXPECT_FALSE(host.trades.readyStates[1]);
}

// A client leaving ends its own session at once, while the host's session stays open for another
// client. What must not stay is the host's ready state, since it was given for a trade with the
// one who left.
TEST_F(TradeSessionTest, AClientLeavingWhileTheHostIsReadyLeavesTheHostUnreadyForTheNext) {
  const auto marlin = Give(host, kMarlin);
  Connect();
  ASSERT_TRUE(Switch(host, marlin));
  host.trades.ReadyButton();
  ASSERT_EQ(host.trades.readyButton.label, "Unready");

  guest.trades.CancelTradeOffer();
  EXPECT_FALSE(guest.trades.InSession());
  EXPECT_FALSE(guest.trades.tradePanel.visible);
  // The host learns of the departure only through its frames, so the state that follows from it is
  // checked after this wait.
  ASSERT_TRUE(Pump([this] { return !host.trades.connClient; }));
  EXPECT_EQ(host.trades.readyButton.label, "Ready");
  EXPECT_EQ(host.trades.readyStates, (std::array<bool, 2>{false, false}));
  EXPECT_FALSE(host.trades.ClientPanel.visible);
  EXPECT_FALSE(host.trades.readyButton.interactable);
  EXPECT_FALSE(host.trades.OtherProfileArrived());
  EXPECT_EQ(host.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Answering);
  EXPECT_TRUE(Owns(host, marlin));

  // The next client finds the host answering again, and the host is not ready for it.
  guest.tradeDiscovery.FindOffers();
  ASSERT_TRUE(Pump([this] { return guest.tradeDiscovery.offersContent.Count() == 1; }));
  guest.tradeDiscovery.offersContent[0].ConnectToOffer();
  ASSERT_TRUE(Pump([this] { return host.trades.OtherProfileArrived(); }));
  EXPECT_FALSE(host.trades.readyStates[0]);
  // This is where a ready state kept by the host would do harm: both flags would be set, and the
  // marlin offered to the first client would go to the second. With the host's flag cleared, the
  // client's ready alone completes nothing.
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.readyStates[1]; }));
  EXPECT_FALSE(host.trades.lastOutcome);
  EXPECT_TRUE(Owns(host, marlin));
}

TEST_F(TradeSessionTest, TheOwnInventoryListsOnlyTradeableItemsAndTheOtherSideShowsAfterItsProfile) {
  Give(host, kMarlin);
  Give(host, kCoin);
  Give(guest, kTalon);
  Give(guest, kCoin);
  Give(guest, kPaperCrane);
  // No other profile has arrived yet, so the other side's inventory has nothing to show.
  host.trades.LoadTraderInventory();
  EXPECT_TRUE(host.trades.inventoriesContent.Empty());
  Connect();
  host.trades.LoadPlayerInventory();
  // The host owns a marlin and a coin, and the coin is not tradeable, so one tile remains. From
  // the guest's talon, coin and crane two tiles remain, in inventory order.
  ASSERT_EQ(host.trades.inventoriesContent.Count(), 1u);
  EXPECT_TRUE(host.trades.inventoriesContent[0].useToggle.visible);
  EXPECT_FALSE(host.trades.inventoriesContent[0].useToggle.IsOn());
  host.trades.clientInvButton.Click();
  ASSERT_EQ(host.trades.inventoriesContent.Count(), 2u);
  EXPECT_EQ(host.trades.inventoriesContent[0].item->id, kTalon);
  EXPECT_EQ(host.trades.inventoriesContent[1].item->id, kPaperCrane);
  // Only the player's own items can be offered, so tiles of the other side hide their switch.
  EXPECT_FALSE(host.trades.inventoriesContent[0].useToggle.visible);
  EXPECT_EQ(host.trades.inventoriesContent[0].outline.color, (platform::Color{110 / 255.f, 0, 170 / 255.f, 1}));
}

TEST_F(TradeSessionTest, ComingBackToTheOwnInventoryKeepsTheOfferOnItsSwitches) {
  const auto kestrel = Give(guest, kKestrel);
  const auto talon = Give(guest, kTalon);
  Connect();
  ASSERT_TRUE(Switch(guest, kestrel));
  // Showing the other inventory and then the own one lists the tiles anew, so the switches must be
  // set again from the current offer. If they came back off, the next switch would drop the
  // kestrel from the offer.
  guest.trades.clientInvButton.Click();
  guest.trades.playerInvButton.Click();
  ASSERT_EQ(guest.trades.inventoriesContent.Count(), 2u);
  EXPECT_TRUE(guest.trades.inventoriesContent[0].useToggle.IsOn());
  EXPECT_FALSE(guest.trades.inventoriesContent[1].useToggle.IsOn());
  ASSERT_TRUE(Switch(guest, talon));
  EXPECT_EQ(guest.trades.selectedItems, (core::ItemList{kestrel, talon}));
  ASSERT_TRUE(Pump([this] { return host.trades.ClientItemsContent.Count() == 2; }));
}

// An offer refers to items that can still leave the inventory by other ways, so ownership has to
// be checked again when the trade completes and not only when the item is switched on.
TEST_F(TradeSessionTest, ItemsSoldWhileInTheOfferCancelTheTradeAndNothingMoves) {
  const auto marlin = Give(host, kMarlin);
  const auto kestrel = Give(guest, kKestrel);
  Connect();
  ASSERT_TRUE(Switch(host, marlin));
  ASSERT_TRUE(Switch(guest, kestrel));
  ASSERT_TRUE(Pump(
      [this] { return host.trades.ClientItemsContent.Count() == 1 && guest.trades.HostItemsContent.Count() == 1; }));
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.readyStates[1]; }));
  // Removed after the client is ready but before the host is, so the host's ready below starts a
  // completion with an item it no longer has.
  host.players.RemoveItem(marlin, "Hana");  // gone elsewhere, as a market sale takes it
  host.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.lastOutcome && guest.trades.lastOutcome; }));
  EXPECT_FALSE(host.trades.lastOutcome->completed);
  EXPECT_FALSE(guest.trades.lastOutcome->completed);
  EXPECT_TRUE(Owns(guest, kestrel));
  // The marlin is gone through the removal alone; the host has not received the kestrel, which the
  // guest still owns.
  EXPECT_EQ(Ids(host.playerData.items), std::vector<int32_t>{});
  EXPECT_EQ(hostNotes,
            (std::vector<std::string>{"Trade is cancelled:Your offered items are no longer all in your inventory."}));
}

// Items the trade screens do not list (coins), so that a full inventory costs no tiles.
void FillUp(game::Game& g, size_t count) {
  for (size_t i = 0; i < count; ++i) Give(g, kCoin);
}

// The limit is checked as soon as an offer arrives, so neither side presses ready here. In the
// first case the guest holds 99,999 coins and a kestrel, exactly 100,000, offers nothing and is
// offered the marlin: 100,000 - 0 + 1 is one too many.
TEST_F(TradeSessionTest, AnOfferThatWouldOverfillEitherInventoryIsRefusedAndBothPlayersAreTold) {
  constexpr size_t kFull = core::limits::kMaxItemsPerProfile;
  struct Case {
    const char* what;
    bool hostFull;
  } cases[] = {{"a full client", false}, {"a full host", true}};
  for (const auto& c : cases) {
    hostNotes.clear();
    guestNotes.clear();
    // Both games live through both cases, so the inventories and notes of the first must not count
    // in the second.
    host.playerData.items.clear();
    guest.playerData.items.clear();
    FillUp(c.hostFull ? host : guest, kFull - 1);  // and one more below: full
    const auto marlin = Give(host, kMarlin);
    const auto kestrel = Give(guest, kKestrel);
    Connect();
    if (c.hostFull) {
      ASSERT_TRUE(Switch(guest, kestrel));
    } else {
      ASSERT_TRUE(Switch(host, marlin));
    }
    ASSERT_TRUE(Pump([this] { return host.trades.lastOutcome && guest.trades.lastOutcome; })) << c.what;
    EXPECT_FALSE(host.trades.lastOutcome->completed) << c.what;
    EXPECT_FALSE(guest.trades.lastOutcome->completed) << c.what;
    const std::string why =
        std::string(c.hostFull ? "Hana" : "Gus") + "'s inventory would hold 100001 items, more than 100000.";
    const std::string theirs = "Trade is cancelled:The other player's game refused the trade: " + why;
    EXPECT_EQ(c.hostFull ? hostNotes : guestNotes, (std::vector<std::string>{"Trade is cancelled:" + why})) << c.what;
    EXPECT_EQ(c.hostFull ? guestNotes : hostNotes, (std::vector<std::string>{theirs})) << c.what;
    EXPECT_EQ(host.playerData.items.size(), c.hostFull ? kFull : 1) << c.what;
    EXPECT_EQ(guest.playerData.items.size(), c.hostFull ? 1 : kFull) << c.what;
    EXPECT_TRUE(Owns(host, marlin) && Owns(guest, kestrel)) << c.what;
    guest.trades.CancelTradeOffer();
    host.trades.CancelTradeOffer();
    // Both sessions have to be over before the next case connects again.
    ASSERT_TRUE(Pump([this] { return !host.trades.InSession() && !guest.trades.InSession(); }));
    // A leftover outcome would satisfy the wait for both outcomes at once in the next case, before
    // its own offer was judged.
    host.trades.lastOutcome.reset();
    guest.trades.lastOutcome.reset();
  }
}

TEST_F(TradeSessionTest, AnOfferThatFitsUntilTheClientTakesBackAnItemIsRefusedAtCompletion) {
  // 99,998 coins, the kestrel and the talon make exactly 100,000, so the guest can take only as
  // many items as it gives.
  FillUp(guest, core::limits::kMaxItemsPerProfile - 2);
  const auto kestrel = Give(guest, kKestrel);
  const auto talon = Give(guest, kTalon);
  const auto marlin = Give(host, kMarlin);
  const auto crane = Give(host, kPaperCrane);
  Connect();
  // The guest's two items are switched before the host's: if the marlin arrived while the guest
  // offered nothing, the count would be 100,001 and the trade would be refused too early, as in
  // the test above.
  ASSERT_TRUE(Switch(guest, kestrel));
  ASSERT_TRUE(Switch(guest, talon));
  ASSERT_TRUE(Switch(host, marlin));
  ASSERT_TRUE(Switch(host, crane));
  ASSERT_TRUE(Pump(
      [this] { return guest.trades.HostItemsContent.Count() == 2 && host.trades.ClientItemsContent.Count() == 2; }));
  ASSERT_TRUE(Switch(guest, talon, false));  // 100 000 - 1 + 2 now
  ASSERT_TRUE(Pump([this] { return host.trades.ClientItemsContent.Count() == 1; }));
  // Taking the talon back has not ended the trade by itself, and the client can still declare
  // itself ready. The refusal is expected only after the host is ready too, so the count has to be
  // checked again at completion.
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.readyStates[1]; }));
  host.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return host.trades.lastOutcome && guest.trades.lastOutcome; }));
  EXPECT_FALSE(guest.trades.lastOutcome->completed);
  EXPECT_FALSE(host.trades.lastOutcome->completed);
  EXPECT_EQ(guest.trades.lastOutcome->reason, "Gus's inventory would hold 100001 items, more than 100000.");
  EXPECT_EQ(host.trades.lastOutcome->reason,
            "The other player's game refused the trade: Gus's inventory would hold 100001 items, more than 100000.");
  // A refusal this late must still leave every item where it was, including the talon that was no
  // longer offered, so the guest is back at exactly 100,000.
  EXPECT_EQ(guest.playerData.items.size(), core::limits::kMaxItemsPerProfile);
  EXPECT_TRUE(Owns(host, marlin) && Owns(host, crane) && Owns(guest, kestrel));
}

}  // namespace
}  // namespace trading::test
