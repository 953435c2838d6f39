/*
 * Checks what happens to items that arrive from another player before they may join an inventory:
 * each is reduced to properties its catalogue entry allows, or refused with a reason. A small
 * catalogue built here supplies the kinds, and a table of cases runs single items through
 * NormaliseReceivedItem. Further tests cover whole lists, which are accepted or refused as one,
 * and the item count of a profile after a trade. The functions under test return a reason on
 * refusal and nothing on success, so EXPECT_FALSE means accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Database.h"
#include "trading/ReceivedItems.h"

namespace trading::test {
namespace {

using core::StatOptions;
using Stats = std::vector<core::ItemStats>;

// Flags such as StatTrak or Souvenir are stored as stats with an empty text, and the price list
// follows as one more stat, its conditions separated by semicolons. The tradeable argument ends up
// in internalAccess, which is what makes kind 700 refused in the cases below.
core::DBItem Entry(int32_t id, const char *name, const char *skin, core::ItemType type, const char *priceList,
                   std::vector<core::DBStatOptions> flags = {}, bool tradeable = true) {
  core::DBItem e;
  e.id = id;
  e.itemName = name;
  e.itemSkin = skin;
  e.itemType = type;
  e.internalAccess = tradeable;
  for (const auto f : flags) e.dbitemStats.push_back({f, ""});
  e.dbitemStats.push_back({core::DBStatOptions::PriceList, priceList});
  return e;
}

core::Database Catalog() {
  using core::DBStatOptions;
  using core::ItemType;
  // The kinds differ so that one property can be tried where it belongs and where it does not: 200
  // takes StatTrak but no souvenir mark, 400 the reverse, 201 and 300 have finishes with their own
  // pattern property, 100 is a container, and 500 is the one kind that is valid as a sticker.
  // Changing an entry can change the expected result of several cases.
  core::Database db;
  const char *all = "Factory New;Minimal Wear;Field Tested;Well Worn;Battle Scarred";
  db.dbItems = {
      Entry(200, "Marlin-9", "Tidewater", ItemType::Weapon, all, {DBStatOptions::StatTrak}),
      Entry(201, "Kestrel SMG", "Fade", ItemType::Weapon, "Factory New;Minimal Wear", {DBStatOptions::StatTrak}),
      Entry(300, "Talon Knife", "Doppler", ItemType::Knife, "Factory New;Minimal Wear", {DBStatOptions::StatTrak}),
      Entry(400, "Marlin-9", "Sand Dune", ItemType::Weapon, all, {DBStatOptions::Souvenir}),
      Entry(100, "Harbor Case", "Vanilla", ItemType::Container, "Regular"),
      Entry(500, "Paper Crane", "Vanilla", ItemType::Sticker, "Regular"),
      Entry(700, "Riverside Coin", "Vanilla", ItemType::Medal, "Regular", {}, false),
  };
  // The entries were assigned straight to dbItems, so the index is built only once they are all in
  // place.
  db.RebuildIndex();
  return db;
}

// Without a second argument the stat has no text at all, which is how a souvenir mark is expected
// to end up even when it arrived with the text "yes".
core::ItemStats S(StatOptions o, std::optional<std::string> v = std::nullopt) { return {o, std::move(v)}; }

// A wear number and an angle joined by a colon; the cases below refuse a non-finite number, a
// number outside the kind's range and an angle of 361.
const std::string kWear = "0.12345678901234:90";

TEST(ReceivedItemsTest, ItemsBecomeWhatTheGameCouldHaveMadeOrAreRefused) {
  const auto db = Catalog();
  // The tag limit counts characters, not bytes: 64 of one byte and 64 of two bytes both pass,
  // while 65 of one byte are refused.
  const std::string tag64(64, 'x');
  std::string tag64Wide;
  for (int i = 0; i < 64; ++i) tag64Wide += "\xC3\xA9";  // 64 characters, 128 bytes
  // Three results are told apart: no value in out means the item is refused, an empty Stats means
  // it is accepted with its properties stripped, and a filled one lists exactly what remains, in
  // order. Properties that do not fit the kind are dropped, such as a name tag on a case, but
  // impossible values on a kind that takes them refuse the whole item, such as a fade of 101 on
  // kind 201.
  struct Case {
    const char *what;
    int32_t id;
    Stats in;
    std::optional<Stats> out;  // nothing: refused
  } cases[] = {
      {"a plain weapon stays as it is",
       200,
       {S(StatOptions::Wear, kWear), S(StatOptions::Condition, "Field Tested")},
       Stats{S(StatOptions::Wear, kWear), S(StatOptions::Condition, "Field Tested")}},
      {"a wear that is no number", 200, {S(StatOptions::Wear, "NaN:inf")}, std::nullopt},
      {"an infinite wear", 200, {S(StatOptions::Wear, "inf:10")}, std::nullopt},
      {"a wear past its kind's range", 201, {S(StatOptions::Wear, "0.50000000000000:10")}, std::nullopt},
      {"a wear angle past 360", 200, {S(StatOptions::Wear, "0.20000000000000:361")}, std::nullopt},
      {"a condition that does not exist", 200, {S(StatOptions::Condition, "Pristine Beyond Words")}, std::nullopt},
      {"two StatTrak counters: one, reset",
       200,
       {S(StatOptions::StatTrak, "57"), S(StatOptions::StatTrak, "3")},
       Stats{S(StatOptions::StatTrak, "0")}},
      {"StatTrak on a kind without it", 400, {S(StatOptions::StatTrak, "5")}, Stats{}},
      {"a souvenir mark with a text", 400, {S(StatOptions::Souvenir, "yes")}, Stats{S(StatOptions::Souvenir)}},
      {"a souvenir mark on a kind without souvenirs", 200, {S(StatOptions::Souvenir)}, Stats{}},
      {"an unknown sticker id", 200, {S(StatOptions::Sticker, "999999999")}, std::nullopt},
      {"a negative sticker id", 200, {S(StatOptions::Sticker, "-1")}, std::nullopt},
      {"a weapon as a sticker", 200, {S(StatOptions::Sticker, "201")}, std::nullopt},
      {"four stickers", 200, Stats(4, S(StatOptions::Sticker, "500")), Stats(4, S(StatOptions::Sticker, "500"))},
      {"five stickers", 200, Stats(5, S(StatOptions::Sticker, "500")), std::nullopt},
      {"stickers on a case, twice equipped",
       100,
       {S(StatOptions::Equipped, "CT"), S(StatOptions::Equipped, "T"), S(StatOptions::Sticker, "500")},
       Stats{}},
      {"coin and medal properties on a weapon",
       200,
       {S(StatOptions::OperationCoin, "Gold:9:01 January 2026"), S(StatOptions::ServiceMedal, "3:01 January 2026")},
       Stats{}},
      {"the sender's new mark and loadout", 200, {S(StatOptions::isNew), S(StatOptions::Equipped, "CT:T")}, Stats{}},
      {"a name tag of 64 characters", 200, {S(StatOptions::Nametag, tag64)}, Stats{S(StatOptions::Nametag, tag64)}},
      {"a name tag of 64 two-byte characters",
       200,
       {S(StatOptions::Nametag, tag64Wide)},
       Stats{S(StatOptions::Nametag, tag64Wide)}},
      {"a name tag of 65 characters", 200, {S(StatOptions::Nametag, tag64 + "x")}, std::nullopt},
      {"a name tag of 32767 bytes", 200, {S(StatOptions::Nametag, std::string(32767, 'n'))}, std::nullopt},
      {"a name tag on a case", 100, {S(StatOptions::Nametag, "Box")}, Stats{}},
      {"the pattern of its finish", 201, {S(StatOptions::Fade, "87")}, Stats{S(StatOptions::Fade, "87")}},
      {"a fade past 100", 201, {S(StatOptions::Fade, "101")}, std::nullopt},
      {"another finish's pattern", 201, {S(StatOptions::Web, "2")}, Stats{}},
      {"a Doppler phase", 300, {S(StatOptions::Doppler, "Ruby:12")}, Stats{S(StatOptions::Doppler, "Ruby:12")}},
      {"a Doppler phase that does not exist", 300, {S(StatOptions::Doppler, "Phase 9:12")}, std::nullopt},
      {"a second condition is dropped",
       200,
       {S(StatOptions::Condition, "Well Worn"), S(StatOptions::Condition, "Factory New")},
       Stats{S(StatOptions::Condition, "Well Worn")}},
      {"a property option this game does not know", 200, {S(static_cast<StatOptions>(15), "x")}, std::nullopt},
      {"an unknown id", 9999, {}, std::nullopt},
      {"an untradeable kind", 700, {}, std::nullopt},
  };
  for (const auto &c : cases) {
    core::Item item;
    item.id = c.id;
    item.itemStats = c.in;
    // Works on the item in place, so the same object is compared afterwards with either the
    // cleaned or the original stats.
    const auto why = NormaliseReceivedItem(db, item);
    if (c.out) {
      EXPECT_FALSE(why) << c.what << ": " << why.value_or("");
      EXPECT_EQ(item.itemStats, *c.out) << c.what;
    } else {
      EXPECT_TRUE(why) << c.what;
      EXPECT_EQ(item.itemStats, c.in) << c.what << ": a refused item is left as it came";
    }
  }
}

TEST(ReceivedItemsTest, AListIsNormalisedAsAWholeOrNotAtAll) {
  const auto db = Catalog();
  auto good = core::MakeItem(200);
  good->AddStat(StatOptions::Equipped, "CT");
  auto bad = core::MakeItem(200);
  bad->AddStat(StatOptions::Sticker, "-1");
  // The good item comes first, so a list cleaned item by item in place would already have lost its
  // Equipped stat by the time the bad sticker is met.
  core::ItemList list{good, bad};
  EXPECT_TRUE(NormaliseReceivedItems(db, list));
  EXPECT_EQ(list[0], good);
  EXPECT_TRUE(good->HasStat(StatOptions::Equipped));

  // The same item alone is accepted, which shows that the refusal above came from its neighbour.
  core::ItemList fine{good};
  EXPECT_FALSE(NormaliseReceivedItems(db, fine));
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_NE(fine[0],
            good);  // the received object is not the one the peer's list held
  EXPECT_FALSE(fine[0]->HasStat(StatOptions::Equipped));
}

TEST(ReceivedItemsTest, AProfileMayNotGrowPastWhatItsSaveReaderTakes) {
  core::Data profile;
  profile.nickname = "Gus";
  // One item pointer repeated 99,999 times is enough, as only the count matters here.
  profile.items.assign(99'999, core::MakeItem(200));
  const core::ItemList one{core::MakeItem(200)}, two{core::MakeItem(200), core::MakeItem(200)};
  // The second argument is how many items leave the profile: 99,999 - 0 + 1 and 99,999 - 1 + 2
  // both give exactly 100,000, which is still allowed, while 99,999 - 0 + 2 gives 100,001 and is
  // refused.
  EXPECT_FALSE(CheckProfileAfterTrade(profile, 0, one));
  EXPECT_FALSE(CheckProfileAfterTrade(profile, 1, two));
  const auto why = CheckProfileAfterTrade(profile, 0, two);
  ASSERT_TRUE(why);
  EXPECT_EQ(*why, "Gus's inventory would hold 100001 items, more than 100000.");
}

}  // namespace
}  // namespace trading::test
