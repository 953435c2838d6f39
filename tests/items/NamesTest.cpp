/*
 * Checks the look-ups that turn an item and its catalog entry into something to show: names,
 * pictures, rarity sprites and colours, collection sprites and weapons. Most tests are tables of
 * rows, each giving an id with optional stats and the exact result expected from ItemsManager. The
 * names of hidden knives and gloves depend on the pool and the type together, so that test builds
 * a catalog of its own with one entry per combination.
 */
#include "ItemsFixture.h"
#include "platform/Format.h"

namespace items_test {
namespace {

using core::ItemStats;
using core::StatOptions;
using items::SpriteRef;

using NamesTest = ItemsTest;

// GetItemName takes three flags after the item: isItem picks the two-line form, ShowItemName shows
// or hides the name, and the last allows a name tag to replace it. Each row lists the results for
// the four combinations of the first two.
TEST_F(NamesTest, BothFormsWithAndWithoutTheName) {
  struct Row {
    int32_t id;
    std::vector<ItemStats> stats;
    const char* oneLine;        // isItem false, ShowItemName true
    const char* oneLineHidden;  // isItem false, ShowItemName false
    const char* twoLine;        // isItem true, ShowItemName true
    const char* twoLineHidden;  // isItem true, ShowItemName false
  };
  const ItemStats statTrak{StatOptions::StatTrak, "0"};
  // Hiding works differently in the two forms. In one line only a plain item loses its name,
  // leaving the star or the finish behind (" | Tidewater", "★ "), while a StatTrak, Souvenir, coin
  // or medal row keeps its full text. In two lines the hidden result is empty, except for knives
  // and gloves, which give the special item text of their pool.
  const std::vector<Row> rows = {
      {200, {}, "Marlin-9 | Tidewater", " | Tidewater", "Marlin-9\nTidewater", ""},
      {200,
       {statTrak},
       "StatTrak™ Marlin-9 | Tidewater",
       "StatTrak™ Marlin-9 | Tidewater",
       "StatTrak™ Marlin-9\nTidewater",
       ""},
      {400,
       {{StatOptions::Souvenir, std::nullopt}},
       "Souvenir Marlin-9 | Sand Dune",
       "Souvenir Marlin-9 | Sand Dune",
       "Souvenir Marlin-9\nSand Dune",
       ""},
      {300,
       {statTrak},
       "★ StatTrak™ Talon Knife | Doppler",
       "★ StatTrak™ Talon Knife | Doppler",
       "★ StatTrak™ Talon Knife\nDoppler",
       "★ Rare Special Item ★"},
      {303, {}, "★ Cleaver Knife", "★ ", "★ Cleaver Knife", "★ Falchion Knife ★"},
      {302,
       {},
       "★ Grip Gloves | Ember Weave",
       "★  | Ember Weave",
       "★ Grip Gloves\nEmber Weave",
       "★ Gloves ★"},
      {700,
       {{StatOptions::OperationCoin, "Bronze:3:05 March 2024"}},
       "Bronze Riverside Coin",
       "Bronze Riverside Coin",
       "Bronze Riverside Coin",
       ""},
      {701,
       {{StatOptions::ServiceMedal, "3:05 March 2024"}},
       "Level 3 Service Medal",
       "Level 3 Service Medal",
       "Level 3 Service Medal",
       ""},
      // An empty finish is left out of the one-line form only.
      {803, {}, "Proving Crate Key", "", "Proving Crate Key\n", ""},
      {100, {}, "Harbor Case", "", "Harbor Case", ""},
  };
  for (const Row& row : rows) {
    const auto item = Make(row.id, row.stats);
    // No row carries a name tag, so allowing one must not change any of the four results.
    for (const bool tag : {false, true}) {
      EXPECT_EQ(manager.GetItemName(*item, false, true, tag), row.oneLine) << row.id;
      EXPECT_EQ(manager.GetItemName(*item, false, false, tag), row.oneLineHidden) << row.id;
      EXPECT_EQ(manager.GetItemName(*item, true, true, tag), row.twoLine) << row.id;
      EXPECT_EQ(manager.GetItemName(*item, true, false, tag), row.twoLineHidden) << row.id;
    }
  }
}

// The quoted tag replaces the entire name, star and StatTrak included, but only if the name is
// shown and tags are allowed. With the name hidden the tag is ignored, and the results are the
// same as for the untagged knife in the table above.
TEST_F(NamesTest, NameTagOnlyWithBothFlags) {
  const auto item = Make(300, {{StatOptions::StatTrak, "0"}, {StatOptions::Nametag, "Dock Boss"}});
  EXPECT_EQ(manager.GetItemName(*item, false, true, true), "\"Dock Boss\"");
  EXPECT_EQ(manager.GetItemName(*item, true, true, true), "\"Dock Boss\"");
  EXPECT_EQ(manager.GetItemName(*item, false, true, false), "★ StatTrak™ Talon Knife | Doppler");
  EXPECT_EQ(manager.GetItemName(*item, true, false, true), "★ Rare Special Item ★");
  EXPECT_EQ(manager.GetItemName(*item, false, false, true), "★ StatTrak™ Talon Knife | Doppler");
}

TEST(HiddenNames, ByPoolAndByType) {
  struct Row {
    const char* pool;
    core::ItemType type;
    const char* shown;
  };
  // The pool decides first and the type only fills in: "GlovesClassic" shows gloves even for a
  // knife, while "LanternClassic" matches no special text, so a knife gets the rare special item
  // line and gloves get the gloves line.
  const std::vector<Row> rows = {
      {"FalchionClassic", core::ItemType::Knife, "★ Falchion Knife ★"},
      {"BowieClassic", core::ItemType::Knife, "★ Bowie Knife ★"},
      {"Classic", core::ItemType::Knife, "★ Rare Special Item ★"},
      {"GlovesClassic", core::ItemType::Gloves, "★ Gloves ★"},
      {"GlovesClassic", core::ItemType::Knife, "★ Gloves ★"},
      {"DaggersClassic", core::ItemType::Knife, "★ Shadow Daggers ★"},
      {"HuntsmanClassic", core::ItemType::Knife, "★ Huntsman Knife ★"},
      {"ButterflyClassic", core::ItemType::Knife, "★ Butterfly Knife ★"},
      {"LanternClassic", core::ItemType::Knife, "★ Rare Special Item ★"},
      {"LanternClassic", core::ItemType::Gloves, "★ Gloves ★"},
      {"", core::ItemType::Gloves, "★ Gloves ★"},
  };
  core::Database db;
  for (size_t i = 0; i < rows.size(); ++i) {
    core::DBItem entry;
    // Ids are the row index plus one, and the second loop relies on the same rule to find the
    // entry of each row.
    entry.id = static_cast<int32_t>(i + 1);
    entry.itemName = "Blade";
    entry.itemSkin = "Vanilla";
    entry.itemType = rows[i].type;
    // An empty pool adds no Collection stat at all, so the last row covers an entry without a
    // collection and not one with an empty name.
    if (*rows[i].pool) entry.dbitemStats.push_back({core::DBStatOptions::Collection, rows[i].pool});
    db.dbItems.push_back(entry);
  }
  db.RebuildIndex();
  platform::Random random(1);
  items::ItemsManager manager(db, random);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto item = core::MakeItem(static_cast<int32_t>(i + 1));
    EXPECT_EQ(manager.GetItemName(*item, true, false, false), rows[i].shown) << rows[i].pool;
  }
}

TEST_F(NamesTest, Pictures) {
  struct Row {
    int32_t id;
    std::vector<ItemStats> stats;
    SpriteRef picture;
  };
  // The variant in brackets is the part of the stat before the first colon, so "Ruby:12" gives
  // "300(Ruby)" and the number is dropped. Medal levels stop at 46: 47 and 120 both give
  // "701(46)". Fade has no picture per value and uses the plain sprite, named by the id alone.
  const std::vector<Row> rows = {
      {300,
       {{StatOptions::Wear, "0.01:3"}, {StatOptions::Doppler, "Ruby:12"}},
       {"SkinPatterns/", "300(Ruby)"}},
      {300, {{StatOptions::Doppler, "Phase 3:99"}}, {"SkinPatterns/", "300(Phase 3)"}},
      {205, {{StatOptions::GammaDoppler, "Emerald:5"}}, {"SkinPatterns/", "205(Emerald)"}},
      {700, {{StatOptions::OperationCoin, "Silver:4:01 May 2024"}}, {"SkinPatterns/", "700(Silver)"}},
      {701, {{StatOptions::ServiceMedal, "3:01 May 2024"}}, {"SkinPatterns/", "701(3)"}},
      {701, {{StatOptions::ServiceMedal, "46:01 May 2024"}}, {"SkinPatterns/", "701(46)"}},
      {701, {{StatOptions::ServiceMedal, "47:01 May 2024"}}, {"SkinPatterns/", "701(46)"}},
      {701, {{StatOptions::ServiceMedal, "120:01 May 2024"}}, {"SkinPatterns/", "701(46)"}},
      {201, {{StatOptions::Fade, "40"}}, {"ItemSprites/", "201"}},
      {100, {}, {"ItemSprites/", "100"}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(manager.GetItemImage(*Make(row.id, row.stats)), row.picture) << row.id;
}

TEST_F(NamesTest, RaritySpritesAndColours) {
  struct Row {
    int rarity;
    const char* sprite;
    const char* colour;
  };
  const Row rows[] = {
      {0, "ConsumerBG", "AABED2FF"},   {1, "IndustrialBG", "6496D2FF"}, {2, "MilspecBG", "4664FFFF"},
      {3, "RestrictedBG", "8246FFFF"}, {4, "ClassifiedBG", "D232E6FF"}, {5, "CovertBG", "E64B4BFF"},
  };
  // The row number is cast straight to ItemRarity, so this also ties the numeric order of the
  // rarities, 0 for Consumer up to 5 for Covert, to their colours.
  for (const Row& row : rows) {
    const auto rarity = static_cast<core::ItemRarity>(row.rarity);
    EXPECT_EQ(platform::ColorToHex(items::ItemsManager::RarityColor(rarity)), row.colour);
  }
  // Numbers on both sides of the valid range 0 to 5 must give the fallback grey, not a neighbour's
  // colour.
  for (const int outside : {-1, 6, 42}) {
    EXPECT_EQ(platform::ColorToHex(items::ItemsManager::RarityColor(static_cast<core::ItemRarity>(outside))),
              "969696FF");
  }
  const std::pair<int32_t, const char*> byItem[] = {
      {400, "ConsumerBG"}, {202, "RestrictedBG"}, {302, "CovertBG"}};
  for (const auto& [id, sprite] : byItem) {
    EXPECT_EQ(manager.GetRaritySprite(*Make(id)), (SpriteRef{"Rarities/", sprite}));
  }
  // Id 204 must give the same colour as rarity 4 in the table above.
  EXPECT_EQ(platform::ColorToHex(manager.GetRarityColor(*Make(204))), "D232E6FF");
}

// The catalog holds id 200 twice, with different rarities, and each look-up here has to settle on
// the earlier entry. A change to the index that lets later entries overwrite earlier ones would
// turn Milspec into Covert.
TEST_F(NamesTest, CatalogLookUpsUseTheFirstEntryOfAnId) {
  const auto marlin = Make(200);
  EXPECT_EQ(manager.GetItemType(*marlin), core::ItemType::Weapon);
  EXPECT_EQ(manager.GetItemRarity(*marlin), core::ItemRarity::Milspec);  // not the later Covert entry
  EXPECT_EQ(manager.GetCollectionSprite(*marlin), (SpriteRef{"Collections/", "Harbor Collection"}));
  EXPECT_EQ(manager.GetItemName(*marlin, false, true, false), "Marlin-9 | Tidewater");
  // The sprite name is the collection text itself, whether it names a collection or a pool of
  // knives.
  EXPECT_EQ(manager.GetCollectionSprite(*Make(303)), (SpriteRef{"Collections/", "FalchionClassic"}));
  EXPECT_EQ(manager.GetItemType(*Make(302)), core::ItemType::Gloves);
  EXPECT_TRUE(manager.CheckItemInternalAccess(*Make(100)));
  EXPECT_FALSE(manager.CheckItemInternalAccess(*Make(102)));
  // An id without an entry reads as an empty one instead of failing.
  EXPECT_EQ(manager.GetItemName(*Make(99999), false, true, false), "");
  EXPECT_FALSE(manager.CheckItemInternalAccess(*Make(99999)));
}

TEST_F(NamesTest, WeaponByExactName) {
  const core::Weapon* boreas = manager.GetWeaponByName("Boreas Rifle");
  // Asserted and not merely expected, because the lines below read through the pointer.
  ASSERT_NE(boreas, nullptr);
  EXPECT_EQ(boreas->damage, 36);  // the first of two with that name
  EXPECT_EQ(boreas->side, core::Team::T);
  // The match is exact: another case, a mere beginning of the name and an empty name all give a
  // null pointer, which callers have to check.
  EXPECT_EQ(manager.GetWeaponByName("boreas rifle"), nullptr);
  EXPECT_EQ(manager.GetWeaponByName("Boreas"), nullptr);
  EXPECT_EQ(manager.GetWeaponByName(""), nullptr);
}

}  // namespace
}  // namespace items_test
