/*
 * Runs the item tile, the inspection screen and the new-item preview against a small fixture
 * catalogue and checks the sprites, texts, sizes and visibility they end up with. A test builds an
 * item from an id and a list of stats, hands it to a view, calls the view's refresh or inspect
 * method, and reads the view's public widgets. Several tests reuse one view for successive items,
 * so they also prove that state left by the previous item is cleared. The views share the
 * database, resources, scheduler and random source of one context, which googletest builds afresh
 * for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "inventory/ItemInspectionBehaviour.h"

namespace {

using core::StatOptions;
using platform::ui::SpriteRef;

// Members initialise in declaration order, and that order matters: the catalogue is loaded into
// ctx.database before the items manager, the services and the audio player are built on it. Moving
// `loaded` below them would hand them an unfilled database while they are being constructed.
struct ItemViewsFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    // With a manual clock, time passes when a test calls ctx.Advance, so animation checks don't
    // depend on how fast the machine runs. The fixed seed likewise makes random draws repeatable.
    o.manualClock = true;
    o.seeded = true;
    o.seed = 5;
    return o;
  }
  core::GameContext ctx{Options()};
  // An initialiser can't use ASSERT, so a failed load is recorded as a test failure and the test
  // body still runs. The names added by hand are the placeholder sprite shown for an empty tile
  // and the sound expected when an inspection opens.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    for (const char* n : {"Question"}) ctx.database.otherGUI.Add(n);
    ctx.database.sounds.Add("itemInspect");
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  inventory::ItemViewServices services{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  platform::AudioMixer mixer;
  float volume = 1;
  platform::AudioPlayer audio{ctx.database.sounds, ctx.resources, mixer, volume};

  // The given stats replace whatever list MakeItem set up, so an item made with {} has no stats at
  // all.
  static core::ItemPtr Make(int32_t id, std::vector<core::ItemStats> stats) {
    auto item = core::MakeItem(id);
    item->itemStats = std::move(stats);
    return item;
  }
};

TEST_F(ItemViewsFixture, TileFillsFromItsItem) {
  inventory::ItemBehaviour tile(services);
  tile.UpdateInfo();  // step 1: no item
  EXPECT_EQ(tile.itemImage.sprite, (SpriteRef{"OtherGUI/", "Question"}));
  EXPECT_EQ(tile.itemName.text, "No\nItem");
  EXPECT_EQ(tile.itemRarity.sprite, (SpriteRef{"Rarities/", "Consumer"}));
  EXPECT_FALSE(tile.itemScratches.visible);
  EXPECT_FALSE(tile.stickerDisplay.visible);

  // The Wear text holds two numbers split by a colon: the wear itself and the rotation of the
  // scratches in degrees. Sticker appears twice on purpose, because repeated stats of one kind
  // each give a picture, in list order.
  tile.item = Make(202, {{StatOptions::Condition, "Minimal Wear"},
                         {StatOptions::Wear, "0.10000000000000:45"},
                         {StatOptions::StatTrak, "3"},
                         {StatOptions::Sticker, "500"},
                         {StatOptions::Sticker, "510"},
                         {StatOptions::Equipped, "CT:T"}});
  tile.UpdateInfo();
  EXPECT_EQ(tile.objectName, "StatTrak™ Boreas Rifle | Case Hardened");  // step 2
  EXPECT_EQ(tile.itemImage.size, (platform::ui::Vec2{200, 180}));
  EXPECT_EQ(tile.itemRarity.sprite, (SpriteRef{"Rarities/", "Restricted"}));  // step 3
  EXPECT_EQ(tile.itemImage.sprite, (SpriteRef{"ItemSprites/", "202"}));     // step 4
  EXPECT_EQ(tile.itemName.text, "StatTrak™ Boreas Rifle\nCase Hardened");  // step 5
  EXPECT_TRUE(tile.itemScratches.visible);                                  // step 6
  // Wear 0.1 times 255 is 25.5, which rounds to an alpha of 26.
  EXPECT_FLOAT_EQ(tile.itemScratches.color.a, 26.0f / 255);
  EXPECT_FLOAT_EQ(tile.itemScratches.rotation, 45);
  ASSERT_EQ(tile.stickers.size(), 2u);  // step 7
  EXPECT_EQ(tile.stickers[1].sprite, (SpriteRef{"ItemSprites/", "Sticker510"}));
  EXPECT_EQ(tile.stickers[0].size, (platform::ui::Vec2{30, 30}));
  EXPECT_TRUE(tile.CTEquip.visible);  // step 8
  EXPECT_TRUE(tile.TEquip.visible);

  // The stat is changed in place on the item the tile already holds; the badge follows at the next
  // UpdateInfo.
  tile.item->FindStat(StatOptions::Equipped)->statCapacity = "T";  // unequipped for CT
  // The item still carries its wear and stickers, so it is these flags that hide the scratches and
  // empty the sticker list.
  tile.ShowDetails = {true, false, false};
  tile.UpdateInfo();
  EXPECT_FALSE(tile.CTEquip.visible);
  EXPECT_TRUE(tile.TEquip.visible);
  EXPECT_FALSE(tile.itemScratches.visible);
  EXPECT_FALSE(tile.stickerDisplay.visible);
  EXPECT_TRUE(tile.stickers.empty());

  tile.item = Make(700, {});  // a medal has a lower picture area
  tile.UpdateInfo();
  EXPECT_EQ(tile.itemImage.size, (platform::ui::Vec2{200, 140}));
  EXPECT_FALSE(tile.CTEquip.visible);
  EXPECT_FALSE(tile.TEquip.visible);
}

TEST_F(ItemViewsFixture, WearOverlayOpacityRoundsHalfToEven) {
  struct Case {
    const char* wear;
    int alpha;
  };
  // 0.02 gives 5.1 and so 5, while 0.5 gives 127.5 and goes to the even 128. The 0.7 case must end
  // at 178, where rounding 178.5 upwards would give 179.
  const Case cases[] = {{"0.02000000000000:0", 5},   {"0.50000000000000:0", 128}, {"0.00000000000000:0", 0},
                        {"1.00000000000000:0", 255}, {"0.30000000000000:0", 77} /* 0.3 reads as a float just above it */,  {"0.70000000000000:0", 178}};
  for (const auto& c : cases) {
    platform::ui::Image overlay;
    ASSERT_TRUE(inventory::ApplyWearOverlay(*Make(200, {{StatOptions::Wear, c.wear}}), overlay));
    EXPECT_FLOAT_EQ(overlay.color.a, c.alpha / 255.0f) << c.wear;
    // Wear changes the overlay's alpha and leaves the red channel at full.
    EXPECT_EQ(overlay.color.r, 1);
  }
  platform::ui::Image overlay;
  // Without a Wear stat the function returns false and the overlay is hidden, so a caller can tell
  // the two outcomes apart.
  EXPECT_FALSE(inventory::ApplyWearOverlay(*Make(100, {}), overlay));
  EXPECT_FALSE(overlay.visible);
}

TEST_F(ItemViewsFixture, HiddenSpecialItemsShowThePoolPicture) {
  const auto root = std::filesystem::path(GAME_TEST_BINARY_DIR) / "pool-pictures";
  std::filesystem::create_directories(root / "ItemSprites");
  // The stream is a temporary, so the file is closed before the tile looks for it. Its content is
  // just the text "png": the choice of sprite needs the file to exist, not to decode.
  std::ofstream(root / "ItemSprites" / "HarborClassic.png") << "png";
  ctx.resources.AddRoot(root);
  inventory::ItemBehaviour tile(services);
  tile.ShowDetails = {false, true, true};
  struct Case {
    int32_t id;
    SpriteRef sprite;
    float height;
  };
  const Case cases[] = {
      {300, {"ItemSprites/", "HarborClassic"}, 140},  // the pool has a picture
      {303, {"ItemSprites/", "Classic"}, 180},        // a knife pool without one
      {801, {"ItemSprites/", "Classic"}, 180},        // no pool at all
  };
  for (const auto& c : cases) {
    tile.item = Make(c.id, {});
    tile.UpdateInfo();
    EXPECT_EQ(tile.itemImage.sprite, c.sprite) << c.id;
    EXPECT_FLOAT_EQ(tile.itemImage.size.y, c.height) << c.id;
  }
  tile.item = Make(302, {});  // gloves without their pool picture fall back to the gloves one
  // The file goes after the table has run, because id 300 needs it there. The fallback also shows
  // that UpdateInfo looks for the picture again instead of trusting an earlier find.
  std::filesystem::remove(root / "ItemSprites" / "HarborClassic.png");
  tile.UpdateInfo();
  EXPECT_EQ(tile.itemImage.sprite, (SpriteRef{"ItemSprites/", "GlovesClassic"}));
}

TEST_F(ItemViewsFixture, GoldenTilesGlareAndTapsOpenTheOptions) {
  inventory::ItemBehaviour tile(services);
  tile.EnableGlare = true;
  tile.item = Make(300, {});
  tile.UpdateInfo();
  EXPECT_EQ(tile.itemRarity.sprite, (SpriteRef{"Rarities/", "Gold"}));
  EXPECT_EQ(tile.itemName.align, platform::ui::Align::UpperCenter);
  EXPECT_TRUE(tile.glare.visible);
  // At 0.85 seconds the glare should be close to full opacity. Its horizontal position is checked
  // against a range, -100 to 99, rather than one exact value.
  ctx.Advance(0.85);
  EXPECT_NEAR(tile.glare.opacity, 1, 0.01);
  EXPECT_GE(tile.glare.position.x, -100);
  EXPECT_LE(tile.glare.position.x, 99);

  std::vector<platform::ui::Vec2> opened;
  // Recording the positions lets one count cover three taps: the first opens the options, the
  // second is ignored while UseToggle is visible, and the third is ignored because AllowOptions is
  // off. UseToggle is hidden again before the third so that AllowOptions alone is tested.
  tile.openOptions = [&](const core::ItemPtr&, platform::ui::Vec2 at) { opened.push_back(at); };
  tile.OnTap({{1, 1}});
  tile.UseToggle.visible = true;
  tile.OnTap({{2, 2}});
  tile.UseToggle.visible = false;
  tile.AllowOptions = false;
  tile.OnTap({{3, 3}});
  ASSERT_EQ(opened.size(), 1u);
  // The menu opens beside the tap, not on it: (1, 1) becomes (1.3, 0.9), an offset of 0.3 and
  // -0.1.
  EXPECT_FLOAT_EQ(opened[0].x, 1.3f);
  EXPECT_FLOAT_EQ(opened[0].y, 0.9f);
}

TEST_F(ItemViewsFixture, InspectionStatRows) {
  struct Case {
    std::vector<core::ItemStats> stats;
    std::vector<std::string> rows;
  };
  // Compound values are split at colons, so "Silver:12:05 March 2026" yields the mission count 12
  // and the date, while a bare "Bronze" yields no rows. Condition, stickers, name tags and the
  // souvenir mark add no row either.
  const Case cases[] = {
      {{{StatOptions::Condition, "Field Tested"}, {StatOptions::Wear, "0.25000000000000:90"}, {StatOptions::StatTrak, "7"}},
       {"Wear: 0.25000000000000", "StatTrak™: 7"}},
      {{{StatOptions::Fade, "83"}}, {"Fade: 83%"}},
      {{{StatOptions::CaseHardened, "70,30"}}, {"Blue: 70%, Gold: 30%"}},
      {{{StatOptions::Web, "3"}}, {"3 Webs"}},
      {{{StatOptions::Doppler, "Ruby:42"}}, {"Ruby: 42%"}},
      {{{StatOptions::GammaDoppler, "Emerald:9"}}, {"Emerald: 9%"}},
      {{{StatOptions::OperationCoin, "Silver:12:05 March 2026"}}, {"Missions Completed: 12", "Coin Received: 05 March 2026"}},
      {{{StatOptions::OperationCoin, "Bronze"}}, {}},
      {{{StatOptions::ServiceMedal, "2:23 December 2026"}}, {"Level: 2", "Coin Received: 23 December 2026"}},
      {{{StatOptions::Sticker, "500"}, {StatOptions::Nametag, "Ripper"}, {StatOptions::Souvenir, std::nullopt}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inventory::ItemInspectionBehaviour::StatRows(*Make(200, c.stats)), c.rows);
  }
}

TEST_F(ItemViewsFixture, InspectingAWeaponSticker) {
  mixer.SetOutputAttached(true);
  inventory::ItemInspectionBehaviour inspection(services, audio);
  core::ItemList mine{Make(203, {})};
  // The explicit return type is needed: without it the lambda would return a copy, and the
  // reference passed on to the caller would dangle.
  inspection.localItems = [&]() -> const core::ItemList& { return mine; };
  auto weapon = Make(202, {{StatOptions::Condition, "Well Worn"}, {StatOptions::Wear, "0.40000000000000:10"},
                           {StatOptions::Sticker, "501"}});
  // The second argument says whether the item comes from an opening; false labels the button
  // "Close", true "Accept".
  inspection.InspectItem(weapon, false);
  EXPECT_TRUE(inspection.screen.visible);
  EXPECT_EQ(inspection.ItemRarity.sprite, (SpriteRef{"Rarities/", "RestrictedBG"}));
  EXPECT_EQ(inspection.ItemImage.size, (platform::ui::Vec2{935, 665}));
  EXPECT_EQ(inspection.ButtonText.text, "Close");
  EXPECT_TRUE(inspection.InspectStatsButton.visible);
  EXPECT_TRUE(inspection.colButton.visible);
  EXPECT_EQ(inspection.colButton.image.sprite, (SpriteRef{"Collections/", "Harbor Collection"}));
  ASSERT_EQ(inspection.stickers.size(), 1u);
  EXPECT_EQ(inspection.stickers[0].size, (platform::ui::Vec2{125, 125}));
  EXPECT_EQ(audio.LastPlayed(), "itemInspect");

  inspection.InspectStatsMenu();
  EXPECT_TRUE(inspection.ItemStatsMenu.visible);
  // Of the weapon's three stats, Wear alone produces a row.
  ASSERT_EQ(inspection.statRows.size(), 1u);
  // The same call toggles the menu, so a second one closes it.
  inspection.InspectStatsMenu();
  EXPECT_FALSE(inspection.ItemStatsMenu.visible);

  inspection.InspectCollectionInfo();
  EXPECT_TRUE(inspection.CollectionMenu.visible);
  EXPECT_EQ(inspection.colName.text, "Harbor Collection Collection");
  EXPECT_EQ(inspection.colTeam.text, "Team: Terrorist");  // the first weapon named inside wins
  EXPECT_EQ(inspection.colType.text, "Type: Rifle");
  EXPECT_EQ(inspection.colExterior.text, "Exterior: Well Worn");
  EXPECT_EQ(inspection.colRarity.text, "Restricted");
  ASSERT_EQ(inspection.collectionRows.size(), 6u);
  EXPECT_EQ(inspection.collectionRows[0].text, "Marlin-9 | Tidewater");
  EXPECT_FALSE(inspection.collectionRows[0].bold);
  // The tick and bold type mark a collection item the player owns. Ownership comes from
  // localItems, which holds item 203 and not the weapon being inspected.
  EXPECT_EQ(inspection.collectionRows[3].text, "✓Vandal Pistol | Rust Bloom");
  EXPECT_TRUE(inspection.collectionRows[3].bold);

  // The screen is reused without closing it first, so the stats button shown for the weapon must
  // be hidden again for an item with no stats.
  auto sticker = Make(500, {});
  inspection.InspectItem(sticker, false);
  EXPECT_FALSE(inspection.InspectStatsButton.visible);
  inspection.CloseInspectMenu();
  EXPECT_FALSE(inspection.colButton.visible);
  EXPECT_FALSE(inspection.CollectionMenu.visible);

  auto medal = Make(701, {{StatOptions::ServiceMedal, "2:23 December 2026"}});
  inspection.InspectItem(medal, false);
  EXPECT_TRUE(inspection.InspectStatsButton.visible);
  EXPECT_EQ(inspection.ItemImage.size, (platform::ui::Vec2{935, 465}));
}

TEST_F(ItemViewsFixture, AcceptingAfterAnOpeningClearsTheNewMarker) {
  inventory::ItemInspectionBehaviour inspection(services, audio);
  bool openingShown = true;
  // These two callbacks stand in for the opening screen: one reports whether it is shown, the
  // other hides it.
  inspection.openingShown = [&] { return openingShown; };
  inspection.hideOpening = [&] { openingShown = false; };
  auto won = Make(200, {{StatOptions::isNew, std::nullopt}});
  inspection.InspectItem(won, true);
  EXPECT_EQ(inspection.ButtonText.text, "Accept");
  inspection.CloseInspectMenu();
  // The inspection works on the shared item, so the removed marker is visible through this pointer
  // too.
  EXPECT_FALSE(won->HasStat(StatOptions::isNew));
  EXPECT_FALSE(openingShown);

  auto kept = Make(200, {{StatOptions::isNew, std::nullopt}});
  inspection.InspectItem(kept, false);
  inspection.CloseInspectMenu();
  EXPECT_TRUE(kept->HasStat(StatOptions::isNew)) << "from the inventory the marker stays";
}

TEST_F(ItemViewsFixture, NewItemPreview) {
  inventory::ItemPreviewBehaviour preview(services);
  // The operation icon's name is built from this answer by putting "The " in front.
  preview.ongoingOperationName = [] { return std::string("Riverside"); };
  // The doppler value supplies the variant in brackets, turning "Emerald:3" into the sprite
  // "205(Emerald)". The text on isNew makes the type label visible; the second item carries the
  // marker without text and the label stays hidden.
  preview.item = Make(205, {{StatOptions::Wear, "0.02000000000000:5"},
                            {StatOptions::GammaDoppler, "Emerald:3"},
                            {StatOptions::Sticker, "500"},
                            {StatOptions::isNew, "Operation Drop"}});
  preview.UpdateInfo();
  EXPECT_EQ(preview.itemName.text, "Tempest Rifle | Gamma Doppler");
  EXPECT_EQ(preview.itemImage.sprite, (SpriteRef{"SkinPatterns/", "205(Emerald)"}));
  EXPECT_EQ(preview.itemRarity.sprite, (SpriteRef{"Rarities/", "CovertPreview"}));
  EXPECT_FLOAT_EQ(preview.itemScratches.color.a, 5.0f / 255);
  ASSERT_EQ(preview.stickers.size(), 1u);
  EXPECT_EQ(preview.stickers[0].size, (platform::ui::Vec2{50, 50}));
  EXPECT_TRUE(preview.itemType.visible);
  EXPECT_EQ(preview.operationIcon.sprite, (SpriteRef{"Collections/", "The Riverside"}));

  preview.item = Make(100, {{StatOptions::isNew, std::nullopt}});
  preview.UpdateInfo();
  EXPECT_FALSE(preview.itemType.visible);
  EXPECT_FALSE(preview.itemScratches.visible);
}

}  // namespace
