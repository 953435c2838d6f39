/*
 * Round-trips trade messages through the encoders and decoders, then feeds the decoders bytes
 * built by hand. The builders here write the wire layout without using the encoders, so a mistake
 * made alike in encoder and decoder would still show. SampleProfile supplies a profile filled with
 * distinct values for the round trips, while ProfileHead and OneItemWithStat give valid beginnings
 * that a case completes or spoils in one place. Malformed cases check a piece of the error text as
 * well as the failure, so that a refusal for some other reason does not pass.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "trading/TradeMessages.h"

namespace trading {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<uint8_t> more) { b.insert(b.end(), more); }
// Writes the lowest byte first. The cast to unsigned before the shift makes a negative number go
// out as its two's complement bytes: -2 becomes FE FF FF FF.
void AppendInt(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

TEST(TradeCodecTest, AnItemWithANameTagIsTheNineteenBytesOfTheExample) {
  core::Item item;
  item.id = 5;
  item.AddStat(core::StatOptions::Nametag, "abc");
  platform::net::PayloadWriter w;
  WriteItem(w, &item);
  // In order: presence 1, id 5 in four bytes, statistic count 1, presence 1, option 12 in four
  // bytes, text count 4 in two bytes, then "abc". That is 1 + 4 + 4 + 1 + 4 + 2 + 3 = 19. The text
  // count is the length plus one.
  const Bytes expected{0x01, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                       0x0C, 0x00, 0x00, 0x00, 0x04, 0x00, 0x61, 0x62, 0x63};
  EXPECT_EQ(w.Bytes(), expected);

  platform::net::PayloadReader r(expected);
  core::ItemPtr back;
  ASSERT_TRUE(ReadItem(r, back));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, item);
  // A decoder that stopped early could still give an equal item, so the reader must also be used
  // up.
  EXPECT_EQ(r.Remaining(), 0u);
}

// The values differ from the defaults so that a dropped or swapped field shows up. The negative
// id, the two-byte letter in the nickname, the statistic without a text and the mission without a
// reward each cover a form that plain values would miss.
core::Data SampleProfile() {
  core::Data d;
  d.id = -7;
  d.nickname = "Grüner Fuchs";
  d.avatarID = 12;
  d.dollars = 1234.5f;
  d.rank = {350, 17};
  d.skillXP = 4100;
  d.competitiveWins = 9;
  auto a = core::MakeItem(200);
  a->AddStat(core::StatOptions::Wear, "0.07000000000000:45");
  a->AddStat(core::StatOptions::StatTrak, "12");
  a->AddStat(core::StatOptions::Equipped);  // a null text
  d.items = {a, core::MakeItem(500)};
  d.operation.completedMissions = 2;
  d.operation.stars = 5;
  d.operation.activated = true;
  core::Mission m;
  m.missionType = core::MissionType::Upgrader;
  m.objective = {1, 3};
  m.description = "Win 3 upgrades";
  m.reward = core::MakeItem(100);
  d.operation.missionsList.push_back(m);
  core::Mission noReward;
  noReward.missionType = core::MissionType::Kills;
  noReward.isCompleted = true;
  d.operation.missionsList.push_back(noReward);
  // Set on purpose although the wire does not carry it; the round trip then proves that the date
  // is left out.
  d.lastOnline = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  return d;
}

TEST(TradeCodecTest, AProfileTravelsWholeButForItsLastOnlineDate) {
  const auto sent = SampleProfile();
  const auto bytes = EncodeProfile(sent);
  ASSERT_TRUE(bytes);
  const auto got = DecodeProfile(*bytes);
  ASSERT_TRUE(got) << got.error;
  const auto& d = *got.value;
  EXPECT_EQ(d.id, -7);
  EXPECT_EQ(d.nickname, "Grüner Fuchs");
  EXPECT_EQ(d.avatarID, 12);
  EXPECT_EQ(d.dollars, 1234.5f);
  EXPECT_EQ(d.rank, (std::array<int32_t, 2>{350, 17}));
  EXPECT_EQ(d.skillXP, 4100);
  EXPECT_EQ(d.competitiveWins, 9);
  ASSERT_EQ(d.items.size(), 2u);
  // Compares the items themselves through the pointers, since decoding builds new objects.
  EXPECT_EQ(*d.items[0], *sent.items[0]);
  // A null text has to come back as no value, not as an empty string.
  EXPECT_FALSE(d.items[0]->FindStat(core::StatOptions::Equipped)->statCapacity.has_value());
  EXPECT_EQ(*d.items[1], *sent.items[1]);
  EXPECT_EQ(d.operation.completedMissions, 2);
  EXPECT_EQ(d.operation.stars, 5);
  EXPECT_TRUE(d.operation.activated);
  ASSERT_EQ(d.operation.missionsList.size(), 2u);
  EXPECT_EQ(d.operation.missionsList[0].missionType, core::MissionType::Upgrader);
  EXPECT_EQ(d.operation.missionsList[0].objective, (std::array<int32_t, 2>{1, 3}));
  EXPECT_EQ(d.operation.missionsList[0].description, "Win 3 upgrades");
  ASSERT_TRUE(d.operation.missionsList[0].reward);
  EXPECT_EQ(d.operation.missionsList[0].reward->id, 100);
  EXPECT_FALSE(d.operation.missionsList[1].reward);
  EXPECT_TRUE(d.operation.missionsList[1].isCompleted);
  EXPECT_EQ(d.lastOnline, platform::DateTime::MinValue());
}

// The fields before the operation of a profile with an empty nickname and no items.
Bytes ProfileHead() {
  // The leading 1 marks the profile as present. With the fields below the head is 39 bytes long
  // and stops just where the operation's presence byte belongs, so a caller must append an
  // operation to make it decodable.
  Bytes b{1};
  AppendInt(b, 3);    // id
  Append(b, {1, 0});  // nickname: the empty text
  AppendInt(b, 4);    // avatar
  AppendInt(b, 0);    // dollars 0.0f
  AppendInt(b, 2);    // rank count
  AppendInt(b, 0);
  AppendInt(b, 1);
  AppendInt(b, 0);  // skillXP
  AppendInt(b, 0);  // wins
  AppendInt(b, 0);  // no items
  return b;
}

TEST(TradeCodecTest, AnEmptyNicknameIsCountOneAndANullOperationIsOneZeroByte) {
  core::Data d;
  d.id = 3;
  d.avatarID = 4;
  d.dollars = 0;
  const auto bytes = EncodeProfile(d);
  ASSERT_TRUE(bytes);
  // The count takes two bytes, low byte first, so an empty text is 1, 0. Index 5 is one presence
  // byte plus four id bytes.
  EXPECT_EQ((*bytes)[5], 1);  // the nickname's count, after presence and id
  EXPECT_EQ((*bytes)[6], 0);

  // A single zero in the operation's place means a null operation. The decoder accepts it and
  // leaves the operation with its default values.
  Bytes noOperation = ProfileHead();
  noOperation.push_back(0);
  const auto got = DecodeProfile(noOperation);
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got.value->nickname, "");
  EXPECT_FALSE(got.value->operation.activated);
  EXPECT_TRUE(got.value->operation.missionsList.empty());
}

TEST(TradeCodecTest, TheDiscoveryMessagesCarryTheProfileAndTheVersion) {
  // A request has no fields, so its presence byte is the whole message, and a zero there is
  // refused.
  ASSERT_TRUE(EncodeDiscoveryRequest());
  EXPECT_EQ(*EncodeDiscoveryRequest(), Bytes{1});
  EXPECT_TRUE(DecodeDiscoveryRequest(Bytes{1}));
  EXPECT_FALSE(DecodeDiscoveryRequest(Bytes{0}));

  const auto bytes = EncodeDiscoveryResponse({SampleProfile(), "0.19.0"});
  ASSERT_TRUE(bytes);
  const auto got = DecodeDiscoveryResponse(*bytes);
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(got.value->version, "0.19.0");
  EXPECT_EQ(got.value->traderProfile.nickname, "Grüner Fuchs");
  EXPECT_EQ(got.value->traderProfile.items.size(), 2u);
}

TEST(TradeCodecTest, ReadyStatesAreOneByteAndAnyNonZeroIsTrue) {
  EXPECT_EQ(EncodeReadyState(true), Bytes{1});
  EXPECT_EQ(EncodeReadyState(false), Bytes{0});
  EXPECT_EQ(*DecodeReadyState(Bytes{7}).value, true);
  EXPECT_EQ(*DecodeReadyState(Bytes{0}).value, false);
  // The length must be exactly one byte: neither an empty message nor a second byte is tolerated.
  EXPECT_FALSE(DecodeReadyState(Bytes{}));
  EXPECT_FALSE(DecodeReadyState(Bytes{1, 1}));
}

TEST(TradeCodecTest, ATextOf32768BytesCannotBeSentButOneByteLessCan) {
  core::Item item;
  item.id = 600;
  // 32767 bytes is the longest text that can be sent. One byte more makes the whole list fail to
  // encode; the text is not cut short.
  item.AddStat(core::StatOptions::Nametag, std::string(32767, 'x'));
  EXPECT_TRUE(EncodeItems({std::make_shared<core::Item>(item)}));
  item.itemStats[0].statCapacity = std::string(32768, 'x');
  EXPECT_FALSE(EncodeItems({std::make_shared<core::Item>(item)}));
}

// A list of one item (id 5) with one statistic; the tail after the option is replaced per case.
Bytes OneItemWithStat(int32_t option, Bytes text) {
  // The bytes are list count 1, item presence, id 5, statistic count 1, statistic presence and the
  // option. The text argument must bring its own two-byte count, which lets a case state a count
  // that disagrees with the bytes after it.
  Bytes b;
  AppendInt(b, 1);
  b.push_back(1);
  AppendInt(b, 5);
  AppendInt(b, 1);
  b.push_back(1);
  AppendInt(b, option);
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

TEST(TradeCodecTest, TheDecoderRefusesEveryMalformedList) {
  Bytes longText{0x01, 0x80};  // count 32769: a text of 32768 bytes
  // All the announced bytes are really there, so the refusal comes from the length limit and not
  // from running out of input.
  longText.resize(2 + 32768, 'a');
  // Announces over two billion items with nothing behind them. The decoder has to compare the
  // count with the bytes left instead of believing it.
  Bytes hugeCount;
  AppendInt(hugeCount, 0x7FFFFFFF);
  Bytes negativeCount;
  AppendInt(negativeCount, -2);
  Bytes nullItem;
  // The smallest present item is 1 + 4 + 4 = 9 bytes: presence, id and a statistic count of zero.
  // The zero presence byte and eight more bytes fill that space.
  AppendInt(nullItem, 1);
  nullItem.push_back(0);
  nullItem.resize(nullItem.size() + 8, 0);  // room for one item, so the count itself fits
  Bytes presenceTwo;
  AppendInt(presenceTwo, 1);
  presenceTwo.push_back(2);
  presenceTwo.resize(presenceTwo.size() + 8, 0);
  // A valid list with one byte too many; the decoder must notice input left over after a complete
  // message.
  Bytes trailing = OneItemWithStat(12, {0x04, 0x00, 'a', 'b', 'c'});
  trailing.push_back(0);

  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;  // a piece of the message
  } cases[] = {
      {"empty", {}, "runs past the end"},
      {"text past the end", OneItemWithStat(12, {0x05, 0x00, 'a', 'b', 'c'}), "runs past the end"},
      {"text too long", OneItemWithStat(12, longText), "too long"},
      {"text not UTF-8", OneItemWithStat(12, {0x03, 0x00, 0xC3, 0x28}), "not UTF-8"},
      {"unknown statistic", OneItemWithStat(15, {0x00, 0x00}), "unknown statistic 15"},
      {"negative statistic", OneItemWithStat(-1, {0x00, 0x00}), "unknown statistic -1"},
      {"count past the bytes left", hugeCount, "cannot fit"},
      {"count below -1", negativeCount, "list count of -2"},
      {"null item in a list", nullItem, "null item"},
      {"presence byte 2", presenceTwo, "presence byte"},
      {"bytes after the list", trailing, "bytes after the message"},
  };
  // The case name is added to each failure, as all cases share these two checks.
  for (const auto& c : cases) {
    const auto got = DecodeItems(c.bytes);
    EXPECT_FALSE(got) << c.what;
    EXPECT_NE(got.error.find(c.error), std::string::npos) << c.what << ": " << got.error;
  }
  // The same bytes without the faults decode.
  EXPECT_TRUE(DecodeItems(OneItemWithStat(12, {0x04, 0x00, 'a', 'b', 'c'})));
  // A count of -1 stands for a null list and decodes to an empty one, while -2 is refused above.
  Bytes nullList;
  AppendInt(nullList, -1);
  ASSERT_TRUE(DecodeItems(nullList));
  EXPECT_TRUE(DecodeItems(nullList).value->empty());
}

TEST(TradeCodecTest, TheDecoderRefusesMalformedProfiles) {
  // Puts an operation behind a valid head, so the only fault is inside the operation.
  auto withOperation = [](Bytes operation) {
    Bytes b = ProfileHead();
    b.insert(b.end(), operation.begin(), operation.end());
    return b;
  };
  // Presence, two zero numbers and a mission count of 1, then a present mission whose type is 5.
  // The zeros after it keep the decoder from failing for lack of bytes.
  Bytes unknownMission{1};
  AppendInt(unknownMission, 0);
  AppendInt(unknownMission, 0);
  AppendInt(unknownMission, 1);
  unknownMission.push_back(1);
  AppendInt(unknownMission, 5);                          // past TradeUp
  unknownMission.resize(unknownMission.size() + 12, 0);  // the rest of a mission
  // Repeats the fields of ProfileHead up to the rank, but announces three ranks where two are
  // required.
  Bytes threeRanks{1};
  AppendInt(threeRanks, 3);
  Append(threeRanks, {1, 0});
  AppendInt(threeRanks, 4);
  AppendInt(threeRanks, 0);
  AppendInt(threeRanks, 3);
  for (int i = 0; i < 8; ++i) AppendInt(threeRanks, 0);  // the rest of a profile

  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"null profile", {0}, "null profile"},
      {"unknown mission type", withOperation(unknownMission), "unknown mission type 5"},
      {"rank of three", threeRanks, "not 2"},
      {"cut after the items", ProfileHead(), "runs past the end"},
  };
  for (const auto& c : cases) {
    const auto got = DecodeProfile(c.bytes);
    EXPECT_FALSE(got) << c.what;
    EXPECT_NE(got.error.find(c.error), std::string::npos) << c.what << ": " << got.error;
  }
}

}  // namespace
}  // namespace trading
