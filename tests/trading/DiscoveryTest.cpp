#include <gtest/gtest.h>

#include "platform/net/Discovery.h"
#include "tests/trading/TradeFixture.h"
#include "trading/TradeMessages.h"

namespace trading::test {
namespace {

using Bytes = std::vector<uint8_t>;

// "Gus" looks for offers at an address of the test's own, where a stand-in host answers.
struct DiscoveryTest : ::testing::Test {
  std::string address = OwnLoopbackAddress(3);
  game::Game seeker{TradeGameOptions("seeker", "Gus")};
  platform::net::DiscoveryServer standIn;
  int requests = 0;

  void SetUp() override { StartTradeGame(seeker, address); }

  void Answer(uint64_t handshake, const std::string& nickname, const std::string& version) {
    ASSERT_TRUE(standIn.Start(address, seeker.tradeSettings.discoveryPort, handshake)) << standIn.Error();
    // Captures the nickname and version by copy, because the handler runs from Poll long after the
    // parameters of Answer are gone.
    standIn.processRequest = [=, this](std::span<const uint8_t> request, const std::string&) {
      EXPECT_TRUE(DecodeDiscoveryRequest(request));
      ++requests;
      core::Data d;
      d.nickname = nickname;
      d.avatarID = 7;
      d.rank = {0, 12};
      d.skillXP = 900;
      return EncodeDiscoveryResponse({d, version});
    };
  }
  // Neither side progresses by itself, so both are driven in each round. The result must be
  // checked when the condition is needed for what follows.
  bool Pump(const std::function<bool()>& done) {
    return PumpUntil(
        [this] {
          seeker.Frame();
          standIn.Poll();
        },
        done);
  }
};

TEST_F(DiscoveryTest, AHostOfTheSameVersionGivesATileWithItsProfile) {
  Answer(seeker.tradeSettings.handshake, "Hana", seeker.tradeSettings.version);
  seeker.tradeDiscovery.FindOffers();
  EXPECT_TRUE(seeker.tradeDiscovery.offersPanel.visible);
  // Waits for the tile before taking a reference to it below; the answer needs several rounds to
  // travel.
  ASSERT_TRUE(Pump([this] { return seeker.tradeDiscovery.offersContent.Count() == 1; }));
  const auto& tile = seeker.tradeDiscovery.offersContent[0];
  ASSERT_TRUE(tile.profile);
  EXPECT_EQ(tile.nickname.text, "Hana");
  EXPECT_EQ(tile.endpoint, address);
  EXPECT_TRUE(tile.enterButton.interactable);
  EXPECT_EQ(tile.avatar.sprite, (platform::ui::SpriteRef{"Avatars/", "7"}));
  EXPECT_EQ(tile.privateRank.sprite, (platform::ui::SpriteRef{"PrivateRanks/", "12"}));
  EXPECT_EQ(tile.skillGroup.sprite, (platform::ui::SpriteRef{"MatchmakingRanks/", "3"}));  // 900 / 400 + 1

  seeker.tradeDiscovery.ExitFromFinding();
  EXPECT_FALSE(seeker.tradeDiscovery.offersPanel.visible);
  EXPECT_EQ(seeker.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Off);
}

TEST_F(DiscoveryTest, RequestsRepeatAtTheBroadcastInterval) {
  Answer(seeker.tradeSettings.handshake, "Hana", seeker.tradeSettings.version);
  // Shortens the timing to a known value, so the two advances below, 1.5 and 0.5, add up to
  // exactly one interval.
  seeker.tradeSettings.broadcastInterval = 2;
  seeker.tradeDiscovery.FindOffers();
  ASSERT_TRUE(Pump([this] { return requests == 1; }));
  seeker.Advance(1.5);
  int frames = 0;
  Pump([&] { return ++frames == 100; });
  EXPECT_EQ(requests, 1);
  seeker.Advance(0.5);
  ASSERT_TRUE(Pump([this] { return requests == 2; }));
}

TEST_F(DiscoveryTest, AHostOfAnotherVersionGivesATileThatCannotBeEntered) {
  Answer(seeker.tradeSettings.handshake, "Hana", "0.18.9");
  seeker.tradeDiscovery.FindOffers();
  ASSERT_TRUE(Pump([this] { return seeker.tradeDiscovery.offersContent.Count() == 1; }));
  const auto& tile = seeker.tradeDiscovery.offersContent[0];
  // A host of another version still gets a tile, but its profile is not kept and the button
  // explains why it is disabled.
  EXPECT_FALSE(tile.profile);
  EXPECT_FALSE(tile.enterButton.interactable);
  EXPECT_EQ(tile.enterButton.label, "Different Game Version");
  EXPECT_FALSE(tile.nickname.visible);
  // Clicking anyway must have no effect; the disabled look alone would not prove that no session
  // starts.
  tile.enterButton.Click();
  EXPECT_FALSE(seeker.trades.InSession());
}

TEST_F(DiscoveryTest, AnswersWithAnotherHandshakeAreIgnored) {
  // Flipping the lowest bit gives a handshake that surely differs from the seeker's.
  Answer(seeker.tradeSettings.handshake ^ 1, "Hana", seeker.tradeSettings.version);
  seeker.tradeDiscovery.FindOffers();
  int frames = 0;
  // Nothing is expected to arrive, so the test runs a fixed 300 rounds instead of waiting for an
  // event.
  Pump([&] { return ++frames == 300; });
  EXPECT_EQ(requests, 0);  // the stand-in ignored our request as well
  EXPECT_TRUE(seeker.tradeDiscovery.offersContent.Empty());
}

TEST_F(DiscoveryTest, TwoHostsAnsweringInTurnLeaveOnlyTheLatestTile) {
  auto response = [](const std::string& nickname) {
    core::Data d;
    d.nickname = nickname;
    return DiscoveryResponse{d, GAME_VERSION_TEXT};
  };
  auto& discovery = seeker.tradeDiscovery;
  // Calls the response handler directly, which fixes the order of the answers without a network.
  discovery.ProcessResponse(response("Hana"), "192.0.2.1");
  discovery.ProcessResponse(response("Ivo"), "192.0.2.2");
  ASSERT_EQ(discovery.offersContent.Count(), 1u);
  EXPECT_EQ(discovery.offersContent[0].nickname.text, "Ivo");
  EXPECT_EQ(discovery.offersContent[0].endpoint, "192.0.2.2");
  // The first host answers again and takes the tile back, so the list holds one tile at most here,
  // whichever host spoke last.
  discovery.ProcessResponse(response("Hana"), "192.0.2.1");
  ASSERT_EQ(discovery.offersContent.Count(), 1u);
  EXPECT_EQ(discovery.offersContent[0].nickname.text, "Hana");
}

TEST(TradeAddressTest, TheSessionAddressKeepsItsUriForm) {
  const auto a = platform::net::NetAddress::Parse("kcp://192.168.1.20:7777");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->host, "192.168.1.20");
  EXPECT_EQ(a->port, 7777);
  EXPECT_EQ(a->Uri(), "kcp://192.168.1.20:7777");
  // An address without a port gets 7777.
  EXPECT_EQ(platform::net::NetAddress::Parse("kcp://host")->port, 7777);
  // Refused are another scheme, a missing host, port 0, a port above 65535 and a port with a
  // letter behind its digits.
  for (const char* bad : {"udp://host:7777", "kcp://:7777", "kcp://host:0", "kcp://host:70000", "kcp://host:77x"})
    EXPECT_FALSE(platform::net::NetAddress::Parse(bad)) << bad;
}

}  // namespace
}  // namespace trading::test

namespace trading::test {
namespace {

TEST(TradeOfferTest, ASecondHostOnTheSamePortIsToldWhyAndNothingStarts) {
  const std::string address = OwnLoopbackAddress(7);
  // Both games get the same address and so compete for one session port.
  game::Game first(TradeGameOptions("first-host", "Hana")), second(TradeGameOptions("second-host", "Ivo"));
  StartTradeGame(first, address);
  StartTradeGame(second, address);
  first.tradeDiscovery.CreateOffer();
  ASSERT_TRUE(first.trades.InSession());
  // The failed start must leave no trace: no session, no open panel and discovery off. Only the
  // error text remains to tell the player.
  second.tradeDiscovery.CreateOffer();
  EXPECT_FALSE(second.trades.InSession());
  EXPECT_FALSE(second.trades.tradePanel.visible);
  EXPECT_EQ(second.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Off);
  EXPECT_EQ(second.tradeDiscovery.lastError, "The trade cannot be offered: cannot listen on " + address + ":" +
                                                 std::to_string(second.tradeSettings.sessionPort));
  // Cancelling ends the first session at once, with no frames run in between, and turns its
  // discovery off too.
  first.trades.CancelTradeOffer();
  EXPECT_FALSE(first.trades.InSession());
  EXPECT_EQ(first.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Off);
}

}  // namespace
}  // namespace trading::test
