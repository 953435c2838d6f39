/*
 * Puts a real game on one end of a loopback trade session and a hand-driven network endpoint on
 * the other, which sends messages that break the trade's rules. HostileClientTest lets the game
 * host and a RawPeer join it; HostileHostTest lets the game join a bare server, and
 * CompletedByHost carries that setup through to a finished trade. Both ends run on the test's
 * thread, so a test sends, then pumps until a condition holds, and then checks the items, the
 * outcome, the notifications or the journal of pending trades.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/net/NetTransport.h"
#include "tests/trading/TradeFixture.h"
#include "trading/TradeMessages.h"

namespace trading::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Stats = std::vector<core::ItemStats>;
using platform::net::MessageType;

MessageType Type(TradeMessage m) { return static_cast<MessageType>(m); }

// The encoders return an optional. An empty one is recorded as a test failure, and the test goes
// on with no bytes instead of reading a value that is not there.
Bytes Encoded(const std::optional<Bytes>& b) {
  EXPECT_TRUE(b);
  return b.value_or(Bytes{});
}

Bytes ProfileBytes(const std::string& nickname, core::ItemList items = {}) {
  core::Data d;
  d.nickname = nickname;
  d.items = std::move(items);
  return Encoded(EncodeProfile(d));
}

// A peer speaking the wire form directly, saying whatever a test tells it to.
struct RawPeer {
  // The callbacks set in the constructor capture this, so a peer has to stay at the address it was
  // built at.
  platform::net::NetClient client;
  struct Received {
    MessageType type;
    Bytes payload;
  };
  std::vector<Received> received;
  bool dropped = false;

  RawPeer() {
    client.onDisconnected = [this] { dropped = true; };
    // Got knows just the types registered here. To wait for another message from the host, add it
    // to this list first, or the wait cannot succeed.
    for (auto m : {TradeMessage::PrepareData, TradeMessage::SelectedItemsUpdate, TradeMessage::CompletionItems,
                   TradeMessage::CompletionAccepted, TradeMessage::TradeRefused, TradeMessage::TradeTicket,
                   TradeMessage::TradeDecision}) {
      client.handlers.Register(Type(m), [this, m](platform::net::ConnectionId, std::span<const uint8_t> bytes) {
        received.push_back({Type(m), Bytes(bytes.begin(), bytes.end())});
        return true;
      });
    }
  }
  void Send(TradeMessage m, const Bytes& payload) { client.Send(Type(m), payload); }
  bool Got(TradeMessage m) const {
    for (const auto& r : received)
      if (r.type == Type(m)) return true;
    return false;
  }
};

// A host game ("Hana" with a Marlin and a sticker) facing a hostile client.
struct HostileClientTest : ::testing::Test {
  // HostileHostTest asks for number 2, which keeps the two fixtures' addresses apart.
  std::string address = OwnLoopbackAddress(1);
  game::Game host{TradeGameOptions("hostile-host", "Hana")};
  core::ItemPtr marlin, crane;
  std::vector<std::string> notes;

  void SetUp() override {
    StartTradeGame(host, address);
    // The order of the two gifts matters: ExpectUnharmed compares the inventory with the list
    // {marlin, crane}.
    marlin = Give(host, kMarlin);
    crane = Give(host, kPaperCrane);
    host.ctx.events.onNotificationCall.Subscribe([this](core::IconType, std::string t) { notes.push_back(t); });
    host.tradeDiscovery.CreateOffer();
    ASSERT_TRUE(host.trades.InSession());
  }
  // Frames go on after the cancel until the session has really ended, so the wind-down takes place
  // while the fixture is still whole.
  void TearDown() override {
    host.trades.CancelTradeOffer();
    PumpUntil([this] { host.Frame(); }, [this] { return !host.trades.InSession(); });
  }

  // Runs one host frame and one poll of the peer in turn until done holds. Both are needed even
  // when a test waits for one side only, since an answer from that side may depend on the other
  // having read its message.
  bool Pump(RawPeer& peer, const std::function<bool()>& done) {
    return PumpUntil(
        [&] {
          host.Frame();
          peer.client.Poll();
        },
        done);
  }
  // Connects the peer and waits until the host has both noted the connection and sent its profile.
  // With sendProfile false the session is left there, so that the next message stands where the
  // peer's profile was due.
  void Join(RawPeer& peer, bool sendProfile = true, core::ItemList items = {}) {
    platform::net::NetAddress a;
    a.host = address;
    a.port = host.tradeSettings.sessionPort;
    ASSERT_TRUE(peer.client.Start(a));
    ASSERT_TRUE(Pump(peer, [&] { return host.trades.connClient.has_value() && peer.Got(TradeMessage::PrepareData); }));
    if (sendProfile) {
      peer.Send(TradeMessage::PrepareData, ProfileBytes("Mallory", std::move(items)));
      ASSERT_TRUE(Pump(peer, [&] { return host.trades.OtherProfileArrived(); }));
    }
  }
  // After every attack: the host dropped the peer, told the player, kept every item and answers
  // discovery again for the next client.
  void ExpectUnharmed(RawPeer& peer, const std::string& what) {
    EXPECT_TRUE(Pump(peer, [&] { return !host.trades.connClient && peer.dropped; })) << what;
    EXPECT_EQ(host.playerData.items, (core::ItemList{marlin, crane})) << what;
    // Received items are marked isNew, as the last case of CompletedByHost shows; the host's own
    // Marlin must not have been handled like one.
    EXPECT_FALSE(marlin->HasStat(core::StatOptions::isNew)) << what;
    ASSERT_TRUE(host.trades.lastOutcome) << what;
    EXPECT_FALSE(host.trades.lastOutcome->completed) << what;
    ASSERT_FALSE(notes.empty()) << what;
    // rfind with position 0 looks at the start of the text alone, so a result of 0 means that the
    // note begins with these words.
    EXPECT_EQ(notes.back().rfind("Trade is cancelled:", 0), 0u) << what << ": " << notes.back();
    // Losing the peer ends the connection but not the offer: the host's session stays open.
    EXPECT_TRUE(host.trades.InSession()) << what;
    EXPECT_EQ(host.tradeDiscovery.mode(), TradesNetworkDiscovery::Mode::Answering) << what;
    EXPECT_FALSE(peer.Got(TradeMessage::CompletionAccepted)) << what;
  }
};

// Written byte by byte, so it does not depend on what EncodeProfile would accept. The count is
// stored low byte first: 0x9C * 256 + 0x41 = 39936 + 65 = 40001, one more than the length of the
// text.
Bytes OversizedNickname() {
  Bytes b{1, 0, 0, 0, 0};
  b.push_back(0x41);  // count 40001: a 40000-byte text
  b.push_back(0x9C);
  b.resize(b.size() + 40000, 'M');
  return b;
}

Bytes ItemsBytes(core::ItemList items) { return Encoded(EncodeItems(items)); }

TEST_F(HostileClientTest, GarbageOversizedAndOutOfOrderMessagesEndTheConnectionAndChangeNothing) {
  // The seed is fixed rather than drawn, so that a failing run can be repeated with the same
  // noise.
  platform::Random random(77);
  Bytes noise(300);
  for (auto& b : noise) b = static_cast<uint8_t>(random.Int(0, 255));

  struct Attack {
    const char* what;
    // Chooses the stage at which the message arrives: in place of the peer's profile, or after
    // both profiles have been exchanged.
    bool profileFirst;
    std::function<void(RawPeer&)> send;
  } attacks[] = {
      {"random bytes as a profile", false, [&](RawPeer& p) { p.Send(TradeMessage::PrepareData, noise); }},
      {"an oversized nickname", false, [](RawPeer& p) { p.Send(TradeMessage::PrepareData, OversizedNickname()); }},
      {"an offer before the profile", false,
       [](RawPeer& p) { p.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kKestrel)})); }},
      {"a second profile", true, [](RawPeer& p) { p.Send(TradeMessage::PrepareData, ProfileBytes("Again")); }},
      {"an unknown message type", true,
       [](RawPeer& p) {
         // Goes through the client directly, because Send takes a TradeMessage and 99 is meant to
         // be none of them.
         p.client.Send(99, Bytes{1, 2, 3});
       }},
      {"an offer of an unknown id", true,
       [](RawPeer& p) { p.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(9999)})); }},
      {"an offer of an untradeable item", true,
       [](RawPeer& p) { p.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kCoin)})); }},
      {"a completion nobody asked for", true,
       [](RawPeer& p) { p.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kKestrel)})); }},
      {"a ready state of two bytes", true,
       [](RawPeer& p) {
         // Spelled out by hand, since EncodeReadyState takes a single bool and cannot be asked for
         // a second byte.
         p.Send(TradeMessage::SendReadyState, Bytes{1, 1});
       }},
      {"random bytes as an offer", true, [&](RawPeer& p) { p.Send(TradeMessage::SelectedItemsUpdate, noise); }},
  };
  // The host is shared by the cases while the peer is new in each. A case therefore also depends
  // on the host having recovered from the one before it.
  for (const auto& attack : attacks) {
    RawPeer peer;
    Join(peer, attack.profileFirst);
    // Counted after joining and before the attack, so that the check below sees exactly the one
    // note which the attack caused.
    const size_t before = notes.size();
    attack.send(peer);
    ExpectUnharmed(peer, attack.what);
    EXPECT_EQ(notes.size(), before + 1) << attack.what;
  }
}

// The peer offers a Kestrel and readies; the host readies and sends its side. What the peer sends
// back decides.
TEST_F(HostileClientTest, ACompletionThatDiffersFromTheLastOfferIsRefused) {
  // Has the id of the offered Kestrel but one more stat, so a comparison by id alone would not
  // tell them apart.
  auto statTrak = core::MakeItem(kKestrel);
  statTrak->AddStat(core::StatOptions::StatTrak, "0");
  struct Case {
    const char* what;
    core::ItemList completion;
  } cases[] = {
      {"an item never offered", {core::MakeItem(kTalon)}},
      {"the offer and one more", {core::MakeItem(kKestrel), core::MakeItem(kTalon)}},
      {"nothing at all", {}},
      {"the same id with another property", {statTrak}},
      {"an unknown id", {core::MakeItem(9999)}},
  };
  for (const auto& c : cases) {
    RawPeer peer;
    Join(peer);
    ASSERT_TRUE(Switch(host, marlin));
    peer.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kKestrel)}));
    peer.Send(TradeMessage::SendReadyState, EncodeReadyState(true));
    ASSERT_TRUE(Pump(peer, [&] { return host.trades.readyStates[1]; })) << c.what;
    // The peer's ready is already in, so this one makes both sides ready and the host sends its
    // completion. Waiting for readyStates[1] first fixes that order.
    host.trades.ReadyButton();
    ASSERT_TRUE(Pump(peer, [&] { return peer.Got(TradeMessage::CompletionItems); })) << c.what;
    peer.Send(TradeMessage::CompletionItems, ItemsBytes(c.completion));
    ExpectUnharmed(peer, c.what);
  }
}

TEST_F(HostileClientTest, AnOfferChangedAfterTheHostReadiedCancelsTheTrade) {
  RawPeer peer;
  Join(peer);
  peer.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kKestrel)}));
  // The Kestrel has to be on the host's screen before it readies, otherwise there would be no
  // earlier offer for the swap to differ from.
  ASSERT_TRUE(Pump(peer, [&] { return host.trades.ClientItemsContent.Count() == 1; }));
  host.trades.ReadyButton();
  // A swap to something else after the host agreed, then the ready that would complete.
  peer.Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kPaperCrane)}));
  peer.Send(TradeMessage::SendReadyState, EncodeReadyState(true));
  ASSERT_TRUE(Pump(peer, [&] { return peer.Got(TradeMessage::CompletionItems); }));
  // This agrees with the peer's latest offer, unlike the completions in the test above. What it
  // differs from is the offer that stood when the host readied.
  peer.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kPaperCrane)}));
  ExpectUnharmed(peer, "a swapped offer");
  EXPECT_EQ(notes.back(), "Trade is cancelled:The other player's items changed after you were ready.");
}

TEST_F(HostileClientTest, TheOtherSidesInventoryShowsOnlyOnceItsProfileArrived) {
  RawPeer peer;
  Join(peer, false);
  // The click comes before the profile is sent, and so must show nothing. The same click is
  // repeated once the profile is there.
  host.trades.clientInvButton.Click();
  EXPECT_TRUE(host.trades.inventoriesContent.Empty());
  peer.Send(TradeMessage::PrepareData, ProfileBytes("Mallory", {core::MakeItem(kTalon), core::MakeItem(kCoin)}));
  ASSERT_TRUE(Pump(peer, [&] { return host.trades.OtherProfileArrived(); }));
  EXPECT_EQ(host.trades.ClientNickname.text, "Mallory's items:");
  host.trades.clientInvButton.Click();
  // The profile holds two items but one is shown: the coin is the untradeable item of the attack
  // list above.
  ASSERT_EQ(host.trades.inventoriesContent.Count(), 1u);
  EXPECT_EQ(host.trades.inventoriesContent[0].item->id, kTalon);
}

// A hostile host against a client game ("Gus" with a Kestrel, offered and ready).
struct HostileHostTest : ::testing::Test {
  std::string address = OwnLoopbackAddress(2);
  game::Game guest{TradeGameOptions("hostile-guest", "Gus")};
  platform::net::NetServer server;
  // Holds a value while the guest is connected. Send dereferences it, so it may be called only
  // then, and an empty value is how a test sees that the guest has hung up.
  std::optional<platform::net::ConnectionId> peer;
  // Kept in order of arrival. Tests wait on its size: the guest's profile comes first, its offer
  // second and its ready state third.
  std::vector<RawPeer::Received> received;
  core::ItemPtr kestrel;

  void SetUp() override {
    StartTradeGame(guest, address);
    kestrel = Give(guest, kKestrel);
    server.onClientConnected = [this](platform::net::ConnectionId id) { peer = id; };
    server.onClientDisconnected = [this](platform::net::ConnectionId) { peer.reset(); };
    for (auto m : {TradeMessage::PrepareData, TradeMessage::SelectedItemsUpdate, TradeMessage::SendReadyState,
                   TradeMessage::CompletionItems, TradeMessage::TradeRefused, TradeMessage::CompletionVote,
                   TradeMessage::CompletionAcknowledged, TradeMessage::TradeQuery}) {
      server.handlers.Register(Type(m), [this, m](platform::net::ConnectionId, std::span<const uint8_t> bytes) {
        // The bytes are copied because a span does not own them and the tests decode payloads
        // after this handler has returned.
        received.push_back({Type(m), Bytes(bytes.begin(), bytes.end())});
        return true;
      });
    }
    // Callbacks and handlers are in place before the server starts, and the server listens before
    // the guest connects, so the guest's first message finds its handler.
    ASSERT_TRUE(server.Start(address, guest.tradeSettings.sessionPort));
    guest.trades.ConnectToOffer(address);
    ASSERT_TRUE(Pump([this] { return peer && !received.empty(); }));
    Send(TradeMessage::PrepareData, ProfileBytes("Mallory"));
    ASSERT_TRUE(Pump([this] { return guest.trades.OtherProfileArrived(); }));
  }
  void TearDown() override { guest.trades.CancelTradeOffer(); }
  void Send(TradeMessage m, const Bytes& b) { server.Send(*peer, Type(m), b); }
  bool Pump(const std::function<bool()>& done) {
    return PumpUntil(
        [this] {
          guest.Frame();
          server.Poll();
        },
        done);
  }
  // Tells whether the guest has handed over its side of the trade; the cases that expect a refusal
  // check that it has not.
  bool GotCompletion() const { return Got(TradeMessage::CompletionItems); }
  bool Got(TradeMessage m) const { return Last(m) != nullptr; }
  // Searches from the newest message back and gives nullptr if there is none. The pointer leads
  // into received, so it is good only until that vector grows or is cleared; copy the bytes to
  // keep them longer.
  const Bytes* Last(TradeMessage m) const {
    for (auto r = received.rbegin(); r != received.rend(); ++r)
      if (r->type == Type(m)) return &r->payload;
    return nullptr;
  }
  // The ticket this host hands out. The guest's vote, query and acknowledgement are checked
  // against its tradeId, and a later decision counts only with its hostDevice.
  static constexpr TradeTicket kTicket{0x1122334455667788ull, 0xABCDEF0123456789ull};
  void SendTicket() { Send(TradeMessage::TradeTicket, EncodeTicket(kTicket)); }
};

TEST_F(HostileHostTest, TheClientGivesNothingToAHostThatBreaksTheRules) {
  struct Case {
    const char* what;
    bool clientReady;
    std::function<void(HostileHostTest&)> send;
  } cases[] = {
      {"a completion while the client is not ready", false,
       [](HostileHostTest& t) { t.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kMarlin)})); }},
      {"a completion without a ticket", true,
       [](HostileHostTest& t) { t.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kMarlin)})); }},
      {"a completion other than the offer the client saw", true,
       [](HostileHostTest& t) {
         // The ticket is the regular one, which leaves the items as the sole thing wrong: a Boreas
         // where the guest saw a Marlin.
         t.SendTicket();
         t.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kBoreas)}));
       }},
      {"a ticket of no host game", true,
       [](HostileHostTest& t) {
         // Here the completion does match the offer, so the refusal has to come from the ticket,
         // whose second number is 0.
         t.Send(TradeMessage::TradeTicket, EncodeTicket({7, 0}));
         t.Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kMarlin)}));
       }},
      {"an acceptance before any completion", true,
       [](HostileHostTest& t) { t.Send(TradeMessage::CompletionAccepted, {}); }},
      {"a ready state, which only clients send", true,
       [](HostileHostTest& t) { t.Send(TradeMessage::SendReadyState, Bytes{1}); }},
  };
  // SetUp has already connected the guest for the first case. Each case ends with the connection
  // closed, so the later ones have to connect and exchange profiles again.
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {
      // Old messages would satisfy the wait for a first message below, and would also throw off
      // the counts of 2 and 3 further down.
      received.clear();
      guest.trades.ConnectToOffer(address);
      ASSERT_TRUE(Pump([this] { return peer && !received.empty(); })) << c.what;
      Send(TradeMessage::PrepareData, ProfileBytes("Mallory"));
      ASSERT_TRUE(Pump([this] { return guest.trades.OtherProfileArrived(); })) << c.what;
    }
    first = false;
    Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kMarlin)}));
    ASSERT_TRUE(Pump([this] { return guest.trades.HostItemsContent.Count() == 1; })) << c.what;
    guest.trades.LoadPlayerInventory();
    ASSERT_TRUE(Switch(guest, kestrel)) << c.what;
    if (c.clientReady) guest.trades.ReadyButton();
    // Two messages are the profile and the offer; a ready client adds its ready state as the
    // third. Waiting for them makes sure that the guest has reached the intended state before the
    // rule is broken.
    ASSERT_TRUE(Pump([&] { return received.size() >= (c.clientReady ? 3u : 2u); })) << c.what;
    c.send(*this);
    // Both ends must have seen the break. Waiting for peer to be empty keeps the next round from
    // taking this connection for its new one.
    ASSERT_TRUE(Pump([this] { return !guest.trades.InSession() && !peer; })) << c.what;
    EXPECT_FALSE(GotCompletion()) << c.what;
    EXPECT_EQ(guest.playerData.items, (core::ItemList{kestrel})) << c.what;
    ASSERT_TRUE(guest.trades.lastOutcome) << c.what;
    EXPECT_FALSE(guest.trades.lastOutcome->completed) << c.what;
    // A refusal before the vote leaves nothing held, so no trade may be waiting in the journal.
    EXPECT_FALSE(guest.trades.journal().pending) << c.what;
  }
}

TEST_F(HostileHostTest, AVotedTradeWaitsForItsOwnHostsWordWhateverElseHappens) {
  Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kMarlin)}));
  ASSERT_TRUE(Pump([this] { return guest.trades.HostItemsContent.Count() == 1; }));
  ASSERT_TRUE(Switch(guest, kestrel));
  guest.trades.ReadyButton();
  ASSERT_TRUE(Pump([this] { return received.size() >= 3; }));
  SendTicket();
  // Kept in encoded form because the digest in the vote is computed over the bytes of both sides,
  // the host's first, and not over decoded items.
  const Bytes hostItems = ItemsBytes({core::MakeItem(kMarlin)});
  Send(TradeMessage::CompletionItems, hostItems);
  ASSERT_TRUE(Pump([this] { return Got(TradeMessage::CompletionVote); }));
  // A copy, since Last points into received, which ask clears further down.
  const Bytes clientItems = *Last(TradeMessage::CompletionItems);
  EXPECT_EQ(Ids(DecodeItems(clientItems).value.value()), (std::vector<int32_t>{kKestrel}));
  const auto vote = DecodeVote(*Last(TradeMessage::CompletionVote));
  ASSERT_TRUE(vote);
  EXPECT_EQ(*vote.value, (CompletionVote{kTicket.tradeId, TradeDigest(kTicket.tradeId, hostItems, clientItems)}));
  // Held for the trade, on disk: out of the inventory, in the journal.
  EXPECT_TRUE(guest.playerData.items.empty());
  ASSERT_TRUE(guest.trades.journal().pending);
  EXPECT_EQ(guest.trades.journal().pending->gives, (core::ItemList{kestrel}));
  EXPECT_EQ(guest.trades.pendingText.text, "Pending trade with Mallory: 1 of your items wait for Mallory's game");

  // Neither a lost host nor the player's Cancel settles it.
  server.Disconnect(*peer);
  ASSERT_TRUE(Pump([this] { return !guest.trades.InSession(); }));
  ASSERT_TRUE(guest.trades.lastOutcome);
  EXPECT_TRUE(guest.trades.lastOutcome->pending);
  EXPECT_FALSE(guest.trades.lastOutcome->completed);
  EXPECT_TRUE(guest.trades.journal().pending);

  // Next contact: the query comes first. Another game's answer settles nothing...
  auto ask = [this](const TradeDecision& answer) {
    // Emptied so that the checks on TradeQuery and PrepareData speak of this contact and not of
    // the earlier one.
    received.clear();
    guest.trades.lastOutcome.reset();
    guest.trades.ConnectToOffer(address);
    if (!Pump([this] { return Got(TradeMessage::TradeQuery); })) return false;
    EXPECT_FALSE(Got(TradeMessage::PrepareData));
    EXPECT_EQ(DecodeTradeId(*Last(TradeMessage::TradeQuery)).value, kTicket.tradeId);
    Send(TradeMessage::TradeDecision, EncodeDecision(answer));
    return Pump([this] { return !guest.trades.InSession(); });
  };
  // The trade id is right and the device is not, so the Kestrel stays held and out of the
  // inventory.
  ASSERT_TRUE(ask({kTicket.tradeId, 0x5555, false}));
  EXPECT_TRUE(guest.trades.journal().pending);
  EXPECT_TRUE(guest.playerData.items.empty());
  // ...its own host's "not committed" gives the items back, saved.
  ASSERT_TRUE(ask({kTicket.tradeId, kTicket.hostDevice, false}));
  EXPECT_FALSE(guest.trades.journal().pending);
  EXPECT_EQ(guest.playerData.items, (core::ItemList{kestrel}));
  // An acknowledgement belongs to a completed trade, and this one was called off.
  EXPECT_FALSE(Got(TradeMessage::CompletionAcknowledged));
  // A second game with the guest's options reads what the guest saved, which proves that the
  // return of the Kestrel reached the disk. Ids are compared because the items loaded here are new
  // objects.
  game::Game reread(TradeGameOptions("hostile-guest", "Gus"));
  reread.players.botsCount = 0;
  ASSERT_EQ(reread.Start(), std::nullopt);
  EXPECT_EQ(Ids(reread.playerData.items), (std::vector<int32_t>{kKestrel}));
  EXPECT_FALSE(reread.trades.journal().pending);
}

// The host's side of a whole trade, up to the client's completion: a Marlin (with `stats`) for
// the client's Kestrel.
struct CompletedByHost : HostileHostTest {
  std::vector<std::string> notes;
  void SetUp() override {
    HostileHostTest::SetUp();
    guest.ctx.events.onNotificationCall.Subscribe([this](core::IconType, std::string t) { notes.push_back(t); });
  }
  // Plays the host's part until the guest votes or leaves. True means that one of the two
  // happened, not that the trade is going well, so callers must check which; false means that a
  // step did not come about in time.
  bool RunUpToTheClientsCompletion(const Stats& stats) {
    auto marlin = core::MakeItem(kMarlin);
    marlin->itemStats = stats;
    Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({marlin}));
    // The guest may refuse the stats as soon as it sees the offer. Without the second condition
    // this would wait for an item that is not going to be shown.
    if (!Pump([this] { return guest.trades.HostItemsContent.Count() == 1 || !guest.trades.InSession(); })) return false;
    if (!guest.trades.InSession()) return true;
    if (!Switch(guest, kestrel)) return false;
    guest.trades.ReadyButton();
    if (!Pump([this] { return received.size() >= 3; })) return false;
    SendTicket();
    Send(TradeMessage::CompletionItems, ItemsBytes({marlin}));
    return Pump([this] { return Got(TradeMessage::CompletionVote) || !guest.trades.InSession(); });
  }
};

TEST_F(CompletedByHost, MessagesAfterACompletedTradeEndTheConnectionQuietlyAndItStaysCompleted) {
  ASSERT_TRUE(RunUpToTheClientsCompletion({}));
  // The vote is in, so this acceptance is what completes the trade for the guest; it then clears
  // its journal and acknowledges the trade id.
  Send(TradeMessage::CompletionAccepted, EncodeTradeId(kTicket.tradeId));
  ASSERT_TRUE(Pump([this] { return guest.trades.lastOutcome.has_value(); }));
  ASSERT_TRUE(guest.trades.lastOutcome->completed);
  ASSERT_TRUE(Pump([this] { return Got(TradeMessage::CompletionAcknowledged); }));
  EXPECT_EQ(DecodeTradeId(*Last(TradeMessage::CompletionAcknowledged)).value, kTicket.tradeId);
  EXPECT_FALSE(guest.trades.journal().pending);
  // A second acceptance, a late completion and a late offer.
  Send(TradeMessage::CompletionAccepted, EncodeTradeId(kTicket.tradeId));
  Send(TradeMessage::CompletionItems, ItemsBytes({core::MakeItem(kBoreas)}));
  Send(TradeMessage::SelectedItemsUpdate, ItemsBytes({core::MakeItem(kBoreas)}));
  ASSERT_TRUE(Pump([this] { return !guest.trades.InSession(); }));
  ASSERT_TRUE(guest.trades.lastOutcome);
  EXPECT_TRUE(guest.trades.lastOutcome->completed);
  // The whole list is compared: a cancellation note from the closed connection would show up as a
  // second entry.
  EXPECT_EQ(notes, (std::vector<std::string>{"Trade is completed:Check your Inventory!"}));
  // The Marlin came once and no Boreas followed, so neither the repeated acceptance nor the late
  // completion added an item.
  EXPECT_EQ(Ids(guest.playerData.items), (std::vector<int32_t>{kMarlin}));
}

TEST_F(CompletedByHost, ReceivedItemsAreTakenAsTheGameWouldHaveMadeThemOrRefused) {
  using core::StatOptions;
  // A pair the guest accepts, as the last case shows. The refused cases replace one of the two or
  // add to them, which leaves a single stat to blame.
  const core::ItemStats wear{StatOptions::Wear, "0.20000000000000:15"}, worn{StatOptions::Condition, "Field Tested"};
  struct Case {
    const char* what;
    Stats sent;
    std::optional<Stats> kept;  // nothing: the trade is refused
  } cases[] = {
      {"a wear that is no number", {{StatOptions::Wear, "NaN:inf"}, worn}, std::nullopt},
      {"a condition that does not exist", {wear, {StatOptions::Condition, "Pristine Beyond Words"}}, std::nullopt},
      {"a sticker the catalog lacks", {wear, worn, {StatOptions::Sticker, "999999999"}}, std::nullopt},
      // Last: the client owns a Marlin then.
      {"invented extras are dropped, the counter reset",
       {wear,
        worn,
        {StatOptions::StatTrak, "912"},
        {StatOptions::StatTrak, "5"},
        {StatOptions::Equipped, "CT"},
        {StatOptions::Equipped, "T"},
        {StatOptions::OperationCoin, "Gold:3:01 May 2026"}},
       Stats{wear, worn, {StatOptions::StatTrak, "0"}, {StatOptions::isNew, std::nullopt}}},
  };
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {
      // The outcome of the refused case before would otherwise satisfy the wait for has_value
      // below before this trade had completed.
      guest.trades.lastOutcome.reset();
      received.clear();
      guest.trades.ConnectToOffer(address);
      ASSERT_TRUE(Pump([this] { return peer && !received.empty(); })) << c.what;
      Send(TradeMessage::PrepareData, ProfileBytes("Mallory"));
      ASSERT_TRUE(Pump([this] { return guest.trades.OtherProfileArrived(); })) << c.what;
    }
    first = false;
    ASSERT_TRUE(RunUpToTheClientsCompletion(c.sent)) << c.what;
    if (c.kept) {
      Send(TradeMessage::CompletionAccepted, EncodeTradeId(kTicket.tradeId));
      ASSERT_TRUE(Pump([this] { return guest.trades.lastOutcome.has_value(); })) << c.what;
      ASSERT_TRUE(guest.trades.lastOutcome->completed) << c.what;
      ASSERT_EQ(Ids(guest.playerData.items), (std::vector<int32_t>{kMarlin})) << c.what;
      // Of the seven stats sent, wear and condition stay as they are. The first StatTrak goes from
      // 912 to 0, the second one, both Equipped and the OperationCoin are gone, and isNew is added
      // without a value.
      EXPECT_EQ(guest.playerData.items[0]->itemStats, *c.kept) << c.what;
    } else {
      ASSERT_TRUE(Pump([this] { return !guest.trades.InSession(); })) << c.what;
      // The refusal comes at the offer, before the guest readies, so its own side was not sent and
      // the Kestrel stays.
      EXPECT_FALSE(GotCompletion()) << c.what;
      EXPECT_EQ(guest.playerData.items, (core::ItemList{kestrel})) << c.what;
      ASSERT_TRUE(guest.trades.lastOutcome) << c.what;
      EXPECT_FALSE(guest.trades.lastOutcome->completed) << c.what;
      // Only the beginning is compared, because what follows it depends on the stat that was
      // refused.
      EXPECT_EQ(guest.trades.lastOutcome->reason.rfind("An offered Marlin-9 has ", 0), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace trading::test
