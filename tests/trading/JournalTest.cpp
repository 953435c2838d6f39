/*
 * Round-trips a trade journal through its encoder and decoder, checks that the trade digest
 * depends on the id and on both lists, and checks the byte form of the session messages.
 * Everything runs on bytes in memory, without a game or a network. DecodeJournal returns nothing
 * on success and a value on failure, while the message decoders return a result that is true on
 * success, so the two kinds of check read opposite ways.
 */
#include <gtest/gtest.h>

#include "trading/TradeJournal.h"
#include "trading/TradeMessages.h"

namespace trading::test {
namespace {

TradeJournal Sample() {
  TradeJournal j;
  // Needs all 64 bits, so a device number narrowed on the way out or back fails the check on
  // back.device.
  j.device = 0xFEDCBA9876543210ull;
  PendingTrade p;
  p.tradeId = 0x8000000000000001ull;
  p.hostDevice = 42;
  p.digest = 7;
  p.hostNickname = "Hana";
  p.hostAddress = "10.0.0.7";
  p.gives = {core::MakeItem(201)};
  p.gives[0]->AddStat(core::StatOptions::Nametag, "mine");
  p.receives = {core::MakeItem(200), core::MakeItem(500)};
  j.pending = p;
  j.decided = {{1, 2, "Gus"}, {3, 4, ""}};
  return j;
}

TEST(TradeJournalTest, AJournalReadsBackAsWrittenAndAnythingElseIsRefusedWithoutATrace) {
  const auto bytes = EncodeJournal(Sample());
  TradeJournal back;
  ASSERT_EQ(DecodeJournal(bytes, back), std::nullopt);
  EXPECT_EQ(EncodeJournal(back), bytes);
  ASSERT_TRUE(back.pending);
  EXPECT_EQ(back.pending->hostNickname, "Hana");
  EXPECT_EQ(back.pending->gives[0]->StatText(core::StatOptions::Nametag), "mine");
  EXPECT_EQ(back.decided.size(), 2u);
  EXPECT_EQ(back.device, 0xFEDCBA9876543210ull);

  std::string otherFormat = bytes;
  otherFormat[4] = 2;
  std::string notOurs = bytes;
  notOurs[0] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"cut short", bytes.substr(0, bytes.size() - 1)},
      {"a byte more", bytes + "x"},
      {"another format", otherFormat},
      {"not a journal", notOurs},
  };
  for (const auto& c : cases) {
    TradeJournal out;
    // The 5 is a marker: a refused decode must leave the caller's journal as it was, not half
    // filled.
    out.device = 5;
    EXPECT_TRUE(DecodeJournal(c.bytes, out)) << c.what;
    EXPECT_EQ(out.device, 5u) << c.what;
    EXPECT_FALSE(out.pending) << c.what;
  }
  TradeJournal empty;
  ASSERT_EQ(DecodeJournal(EncodeJournal({}), empty), std::nullopt);
  EXPECT_FALSE(empty.pending);
}

TEST(TradeJournalTest, TheDigestTellsApartTheIdAndEitherList) {
  const std::vector<uint8_t> a{1, 2, 3}, b{4, 5};
  const uint64_t d = TradeDigest(9, a, b);
  EXPECT_EQ(TradeDigest(9, a, b), d);
  EXPECT_NE(TradeDigest(10, a, b), d);
  EXPECT_NE(TradeDigest(9, b, a), d);
  // Joined, both pairs read 1 2 3 4 5, so the digest has to cover where the first list ends.
  EXPECT_NE(TradeDigest(9, std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{3, 4, 5}), d);  // same bytes, moved
}

TEST(TradeJournalTest, TheNewSessionMessagesCarryTheirNumbersExactly) {
  // The id travels lowest byte first.
  EXPECT_EQ(EncodeTradeId(0x0102030405060708ull), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  const TradeDecision decision{0xFFFFFFFFFFFFFFFFull, 3, true};
  EXPECT_EQ(DecodeDecision(EncodeDecision(decision)).value, decision);
  auto flagTwo = EncodeDecision(decision);
  // The flag is the last byte, and 2 is refused instead of being read as true.
  flagTwo.back() = 2;
  EXPECT_FALSE(DecodeDecision(flagTwo));
  EXPECT_FALSE(DecodeTicket(std::vector<uint8_t>(15, 0)));
  EXPECT_FALSE(DecodeVote(std::vector<uint8_t>(17, 0)));
  EXPECT_EQ(DecodeRefusal(EncodeRefusal(std::string(400, 'r'))).value, std::string(kMaxRefusalBytes, 'r'));
  std::string wide;
  // Makes 400 bytes; a cut between the two bytes of a character would leave invalid UTF-8.
  for (int i = 0; i < 200; ++i) wide += "\xC3\xA9";
  const auto cut = DecodeRefusal(EncodeRefusal(wide));
  ASSERT_TRUE(cut);  // cut at a character, still text
  EXPECT_EQ(cut.value->size(), kMaxRefusalBytes);
}

}  // namespace
}  // namespace trading::test
