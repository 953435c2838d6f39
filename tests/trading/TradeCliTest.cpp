/*
 * Tests trading from the command line: how id lists are parsed, and two runs that end with status
 * 1 and a printed reason instead of a trade. RunTrade drives its own game's frames, so the last
 * test uses the callback to run the host in the same thread.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "game/TradeCli.h"
#include "tests/trading/TradeFixture.h"

namespace trading::test {
namespace {

TEST(TradeCliTest, GiveListsAreIdsSeparatedByCommas) {
  struct Case {
    const char* text;
    std::vector<int32_t> ids;
    bool ok;
  } cases[] = {
      {"201", {201}, true},    {"201,300,201", {201, 300, 201}, true},
      {"", {}, true},          {"201,", {}, false},
      {"201,,300", {}, false}, {"two", {}, false},
      {"201;300", {}, false},
  };
  for (const auto& c : cases) {
    // Starts filled, so the empty text, which is valid, must clear the list and not just leave it
    // alone. Order and duplicates are kept, as in 201,300,201.
    std::vector<int32_t> ids{999};
    const auto error = game::ParseIdList(c.text, ids);
    EXPECT_EQ(!error, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ids, c.ids) << c.text;
    }
  }
}

TEST(TradeCliTest, AJoinTargetThatIsNoAddressStopsAtOnceWithTheReason) {
  game::Game g(TradeGameOptions("cli", "Gus"));
  StartTradeGame(g, OwnLoopbackAddress(5));
  game::TradeCliOptions options;
  options.joinTarget = "not an address";
  std::ostringstream out;
  EXPECT_EQ(game::RunTrade(g, options, out, [] { return false; }), 1);
  EXPECT_NE(out.str().find("Offers cannot be looked for: \"not an address\" is not an IPv4 address"), std::string::npos)
      << out.str();
}

TEST(TradeCliTest, GivingAnItemNotOwnedCancelsWithoutTrading) {
  const std::string address = OwnLoopbackAddress(6);
  game::Game host(TradeGameOptions("cli-host", "Hana")), guest(TradeGameOptions("cli-guest", "Gus"));
  StartTradeGame(host, address);
  StartTradeGame(guest, address);
  const auto kestrel = Give(guest, kKestrel);
  host.tradeDiscovery.CreateOffer();
  game::TradeCliOptions options;
  options.joinTarget = address;
  // The guest owns only 201, so offering 300 must fail after the connection is made.
  options.give = {kTalon};
  options.timeoutSeconds = 10;
  std::ostringstream out;
  // The host runs between the client's frames.
  const int result = game::RunTrade(guest, options, out, [&] {
    host.Frame();
    return false;
  });
  EXPECT_EQ(result, 1);
  EXPECT_NE(out.str().find("Cannot offer: no tradeable item 300 in the inventory"), std::string::npos) << out.str();
  // The same item object must still be there, alone.
  EXPECT_EQ(guest.playerData.items, (core::ItemList{kestrel}));
  // The guest has given up, but the host's offer has to be ended separately.
  host.trades.CancelTradeOffer();
}

}  // namespace
}  // namespace trading::test
