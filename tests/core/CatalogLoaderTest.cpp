/*
 * Runs LoadCatalog over a small fixture catalog and checks what ends up in the Database, then
 * damages copies of that catalog and checks the message that comes back. Success is an empty
 * optional; a failure is a text that names the resource, and the entry where there is one. Tests
 * that need a broken file work on a scratch copy, so the shared fixture stays as it is. One test
 * fills the Database by hand to pin down the look-up rule for repeated ids.
 */
#include "core/CatalogLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace core {
namespace {

namespace fs = std::filesystem;

// Source for each scratch copy and read directly by the look-up test, so its content is part of
// the expectations below: changing an entry there means changing the numbers here.
const fs::path kFixture = fs::path(GAME_FIXTURES_DIR) / "catalog";

// A copy of the fixture catalog in a scratch folder, so a test can damage one file.
struct ScratchCatalog {
  fs::path dir;
  explicit ScratchCatalog(const std::string& name)
      : dir(fs::temp_directory_path() / ("catalog-" + name + "-" + std::to_string(::getpid()))) {
    // Leftovers of an earlier run go first, as fs::copy fails on files that already exist.
    fs::remove_all(dir);
    fs::copy(kFixture, dir, fs::copy_options::recursive);
  }
  ~ScratchCatalog() { fs::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

TEST(CatalogLoaderTest, LoadsFixtureWithLookUpRules) {
  Database db;
  ASSERT_EQ(LoadCatalog(platform::Resources(kFixture), db), std::nullopt);
  ASSERT_EQ(db.dbItems.size(), 6u);

  const DBItem* first = db.FindItem(1);
  // The pointer is null for an unknown id, as the look-up of 99 shows, so it is asserted before it
  // is followed.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->itemName, "Ferrule");
  EXPECT_EQ(first->itemRarity, ItemRarity::Milspec);
  EXPECT_TRUE(first->HasStat(DBStatOptions::StatTrak));
  EXPECT_EQ(first->StatText(DBStatOptions::Collection), "The Harbor Collection");
  EXPECT_EQ(db.FindItem(99), nullptr);

  // Keys in any letter case, numbers or names for enumerations, unknown keys ignored.
  const DBItem* box = db.FindItem(2);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->itemName, "Harbor Case");
  EXPECT_EQ(box->itemType, ItemType::Container);
  EXPECT_FLOAT_EQ(box->price, 0.8f);
  EXPECT_EQ(box->StatText(DBStatOptions::KeyNeeded), "Harbor Case Key");
  EXPECT_EQ(db.FindItem(4)->itemType, ItemType::Utility);

  // Keys an entry may leave out keep their defaults.
  const DBItem* bare = db.FindItem(5);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->itemName, "");
  EXPECT_EQ(bare->itemSkin, "");
  EXPECT_EQ(bare->itemRarity, ItemRarity::Consumer);
  EXPECT_FALSE(bare->isSellable);
  EXPECT_FALSE(bare->internalAccess);

  ASSERT_EQ(db.weaponList.size(), 2u);
  EXPECT_EQ(db.weaponList[1].side, Team::T);
  EXPECT_EQ(db.weaponList[0].cost, 200);
  EXPECT_EQ(db.privateRankNames.size(), 2u);
  EXPECT_EQ(db.skillGroupNames[1].name, "Tin I");
  EXPECT_EQ(db.basicNameTags.size(), 25u);
  // The apostrophe is the typographic U+2019, so this also shows that text beyond ASCII survives
  // loading; a plain ' would not match.
  EXPECT_EQ(db.basicNameTags[11], "Don\u2019t Be a Loser, Buy a Defuser!");
}

// The loader refuses a catalog with two entries of one id, but look-ups keep the rule of the first
// entry in list order for catalogs built in memory.
TEST(CatalogLoaderTest, TheFirstEntryOfAnIdWins) {
  Database db;
  db.dbItems = {DBItem{.id = 4, .itemName = "first"}, DBItem{.id = 4, .itemName = "second"}};
  // The list was filled by hand and not by LoadCatalog, so the index has to be rebuilt before
  // look-ups by id.
  db.RebuildIndex();
  ASSERT_NE(db.FindItem(4), nullptr);
  EXPECT_EQ(db.FindItem(4)->itemName, "first");
}

TEST(CatalogLoaderTest, FaultsNameTheResourceAndLeaveTheCatalogUntouched) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* expected;  // a piece of the message
  };
  // The parse error points at column 11, the second comma of [{"id": 1,,}]. In the wrong-type case
  // entry 0 has no PriceList property either, yet the message must be about entry 1: the fields of
  // the entries are read before that rule is checked. The bad-enum entry likewise lacks a price
  // and must still be reported for its rarity.
  const Case cases[] = {
      {"syntax", "ItemsDB.json", "[{\"id\": 1,,}]", "\"ItemsDB\" is malformed: [json.exception.parse_error.101] parse error at line 1, column 11"},
      {"not-array", "weaponList.json", "{\"weaponName\": \"x\"}", "\"weaponList\" is malformed: expected a JSON array"},
      {"wrong-type", "ItemsDB.json", "[{\"id\": 1, \"price\": 1}, {\"id\": \"seven\"}]", "\"ItemsDB\", entry 1, field \"id\": expected an integer"},
      {"bad-enum", "ItemsDB.json", "[{\"id\": 1, \"itemRarity\": \"Legendary\"}]", "\"Legendary\" is not a member name"},
      {"bad-stat", "ItemsDB.json", "[{\"id\": 1, \"price\": 1, \"dbitemStats\": [{\"statOption\": true}]}]", "dbitemStats 0, field \"statOption\""},
      {"ranks-entry", "PrivateRanks/PrivateRanks.json", "[3]", "\"PrivateRanks/PrivateRanks\", entry 0: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchCatalog scratch(c.name);
    scratch.Write(c.file, c.text);
    Database db;
    // This marker has to survive the failed load, which shows that the loader does not fill the
    // caller's catalog piece by piece.
    db.dbItems.push_back(DBItem{.id = 77});
    const auto error = LoadCatalog(platform::Resources(scratch.dir), db);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    ASSERT_EQ(db.dbItems.size(), 1u);
    EXPECT_EQ(db.dbItems[0].id, 77);
  }
}

TEST(CatalogLoaderTest, MissingResourceIsNamed) {
  ScratchCatalog scratch("missing");
  // The resource name in the message is the path below the catalog folder without the .json
  // ending.
  fs::remove(scratch.dir / "MatchmakingRanks" / "MatchmakingRanks.json");
  Database db;
  const auto error = LoadCatalog(platform::Resources(scratch.dir), db);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("\"MatchmakingRanks/MatchmakingRanks\" is missing"), std::string::npos) << *error;
}

}  // namespace
}  // namespace core
