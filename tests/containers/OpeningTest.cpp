/*
 * Takes the container opening screen, the souvenir package countdown and the drop tile through
 * their whole course on the fixture's small catalog. A test puts containers and keys into
 * local.items and calls Open, which draws the roll and with it the winner; OpenTheCase or the
 * button then swaps container and key for that winner at once. The animation only plays
 * afterwards, as ctx.Advance moves the scheduler's time, and it ends by showing the item in the
 * inspection screen. Closing that screen also closes the opening screen, and a further opening
 * needs a new Open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "containers/DropBehaviour.h"
#include "core/DataSystem.h"
#include "tests/inventory/LoopFixture.h"

namespace loop {
namespace {

using containers::OpeningMenuBehaviour;
using core::StatOptions;

struct OpeningTest : LoopFixture {
  // Shows the opening screen for the first owned container of that id, as the options menu does.
  void OpenFromInventory(int32_t id) {
    // Takes the first match in inventory order. Tests that need a later container of the same id
    // call opening.Open with the item itself.
    for (const auto& item : local.items) {
      if (item->id == id) {
        opening.Open(item);
        return;
      }
    }
    // FAIL returns from this helper only; the calling test goes on after the failure is recorded.
    FAIL() << "no container " << id;
  }
  std::vector<int32_t> InspectionIds() {
    std::vector<int32_t> ids;
    for (auto& t : opening.InspectionTiles) ids.push_back(t->tile.item->id);
    return ids;
  }
  // Changes the catalog entry, so each item of that id takes the new name. Nothing here restores
  // the old one.
  void Rename(int32_t id, const std::string& name) {
    for (auto& e : ctx.database.dbItems)
      if (e.id == id) e.itemName = name;
  }
};

TEST_F(OpeningTest, TheInspectionViewSaysWhatTheContainerNeeds) {
  struct Case {
    const char* name;
    int32_t container;
    bool ownsKey;
    bool button;
    // Null where the button is hidden; the label is then not compared.
    const char* label;
    const char* reminder;
    // The ids in display order. The key's tile comes first and is expected even when the player
    // does not own the key.
    std::vector<int32_t> tiles;
  };
  const std::vector<Case> cases{
      {"case with its key",
       kHarborCase,
       true,
       true,
       "Use Key",
       "Key can only be used once",
       {kHarborKey, kHarborCase}},
      {"case without its key",
       kHarborCase,
       false,
       false,
       nullptr,
       "You need a Harbor Key to open this Container",
       {kHarborKey, kHarborCase}},
      {"capsule",
       kRookieCapsule,
       false,
       true,
       "Open Container",
       "This Container can only be opened once",
       {kRookieCapsule}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the key from the first case would still be owned in the second and unlock its
    // container.
    local.items.clear();
    Own(Make(c.container));
    // Any item with the key's id is the key, whatever else it carries.
    if (c.ownsKey) Own(Make(kHarborKey, {{StatOptions::isNew, std::nullopt}}));
    OpenFromInventory(c.container);
    EXPECT_EQ(opening.inspectionTitle.text, "Inspecting the " + items.EntryOf(*Make(c.container)).itemName);
    EXPECT_EQ(opening.OpenButton.visible, c.button);
    if (c.label) {
      EXPECT_EQ(opening.OpenButton.label, c.label);
    }
    EXPECT_EQ(opening.ReminderText.text, c.reminder);
    EXPECT_EQ(InspectionIds(), c.tiles);
    // Each case has to start from a closed screen, as the next Open does in the game.
    opening.CloseOpeningMenu();
  }
}

TEST_F(OpeningTest, ContentTilesListTheCollectionAndTheHiddenSpecialItem) {
  Own(Make(kHarborCase));
  OpenFromInventory(kHarborCase);
  std::vector<int32_t> ids;
  for (const auto* e : opening.CollectionItems) ids.push_back(e->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{200, 201, 202, 203, 204, 205}));
  // Six items of the collection plus one tile for the special item, which comes last, at index 6.
  ASSERT_EQ(opening.ContentTiles.Count(), 7u);
  const auto& special = opening.ContentTiles[6].tile;
  EXPECT_EQ(special.item->id, kTalonDoppler) << "the first knife or gloves of the case's pool";
  EXPECT_EQ(special.ShowDetails, (std::array<bool, 3>{false, false, false}));
  EXPECT_TRUE(special.EnableGlare);
  EXPECT_EQ(special.itemName.text, "★ Rare Special Item ★");
  EXPECT_TRUE(opening.ContentTiles[0].tile.item->itemStats.empty()) << "plain items, no wear";
}

TEST_F(OpeningTest, ContentTilesAppearOneByOneAndStartOverWhenShownAgain) {
  Own(Make(kHarborCase));
  OpenFromInventory(kHarborCase);
  // Counts the tiles that have begun to fade in, not the ones that have finished.
  auto appeared = [this] {
    size_t n = 0;
    for (auto& t : opening.ContentTiles) n += t->root.opacity > 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(appeared(), 0u);
  // The times fall between the steps of a tile about every 0.1 seconds: one tile at 0.15, two at
  // 0.25, and all seven well before 1.25.
  ctx.Advance(0.15);
  EXPECT_EQ(appeared(), 1u);
  EXPECT_GT(opening.ContentTiles[0].root.position.y, 0) << "it drops into place from 50 units up";
  ctx.Advance(0.1);
  EXPECT_EQ(appeared(), 2u);
  ctx.Advance(1);
  EXPECT_EQ(appeared(), 7u);
  EXPECT_FLOAT_EQ(opening.ContentTiles[0].root.opacity, 1);
  EXPECT_FLOAT_EQ(opening.ContentTiles[0].root.position.y, 0);

  opening.CloseOpeningMenu();
  OpenFromInventory(kHarborCase);
  ctx.Advance(0.05);
  opening.CloseOpeningMenu();  // hidden mid-way: the routine stops with the screen
  EXPECT_TRUE(opening.ContentTiles.Empty());
  OpenFromInventory(kHarborCase);
  // The same 0.15 seconds as on the first showing give the same single tile, so nothing carries
  // over from the showing that was cut short.
  ctx.Advance(0.15);
  EXPECT_EQ(appeared(), 1u) << "showing again starts from the first tile";
}

TEST_F(OpeningTest, TheRollHasThirtyTilesAndTheTwentyNinthWins) {
  Own(Make(kHarborCase));
  OpenFromInventory(kHarborCase);
  ASSERT_EQ(opening.ObjectsInCaseContent.Count(), 30u);
  // The draw is random, so each tile is checked by the rules for its own kind: a knife or gloves
  // must come from the special pool, anything else from the case's collection.
  for (size_t i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const auto& t = opening.ObjectsInCaseContent[i].tile;
    ASSERT_NE(t.item, nullptr);
    const auto type = items.GetItemType(*t.item);
    const bool special = type == core::ItemType::Knife || type == core::ItemType::Gloves;
    EXPECT_EQ(items.EntryOf(*t.item).StatText(core::DBStatOptions::Collection),
              special ? "HarborClassic" : "Harbor Collection");
    EXPECT_FALSE(t.ShowDetails[2]) << "never stickers on the roll";
    EXPECT_EQ(t.EnableGlare, special);
    if (!special) {
      // Indexes start at 0, so 28 is the twenty-ninth tile. Knives and gloves are left out of this
      // check.
      EXPECT_EQ(t.ShowDetails[1], i == 28) << "only the winner shows its wear";
    }
  }
  // The winner is the very object on the tile, so what the player sees under the marker is what
  // enters the inventory.
  EXPECT_EQ(opening.WinningItem(), opening.ObjectsInCaseContent[28].tile.item);

  // Showing again draws a new roll.
  const auto first = opening.WinningItem();
  opening.CloseOpeningMenu();
  OpenFromInventory(kHarborCase);
  // Compares pointers, not contents: a second roll that lands on the same catalog entry still
  // passes, as long as the item was made anew.
  EXPECT_NE(opening.WinningItem(), first);
}

TEST_F(OpeningTest, EveryStopOfTheRollLeavesTheWinnerUnderTheMarker) {
  const auto& g = OpeningMenuBehaviour::kRoll;
  // Whole units are enough here, because the roll test below checks that the strip comes to rest
  // on a whole number.
  for (int x = OpeningMenuBehaviour::kStopFrom; x <= OpeningMenuBehaviour::kStopTo; ++x) {
    ASSERT_EQ(g.TileUnderMarker(static_cast<float>(x)), OpeningMenuBehaviour::kWinningTile) << x;
  }
  // Index 2 with the strip not yet moved. The same value is restored after a roll, so each showing
  // starts from this picture.
  EXPECT_EQ(g.TileUnderMarker(0), 2) << "the strip starts with the third tile under the marker";
  EXPECT_LT(g.markerOffset, g.viewWidth);
}

TEST_F(OpeningTest, OpeningTakesTheFirstContainerAndKeyOfTheirIdsAndGivesTheWinnerAtOnce) {
  const auto firstCase = Own(Make(kHarborCase));
  const auto firstKey = Own(Make(kHarborKey));
  const auto secondCase = Own(Make(kHarborCase));
  const auto secondKey = Own(Make(kHarborKey));
  opening.Open(secondCase);  // the player tapped the second case
  // The winner is settled when the screen is shown, so it can be read before the button is pressed
  // and compared afterwards.
  const auto won = opening.WinningItem();
  opening.OpenButton.Click();

  EXPECT_FALSE(OwnsObject(firstCase));
  EXPECT_FALSE(OwnsObject(firstKey));
  EXPECT_TRUE(OwnsObject(secondCase));
  EXPECT_TRUE(OwnsObject(secondKey));
  // No time has been advanced since the click: the item is owned before the roll has moved.
  ASSERT_EQ(local.items.back(), won);
  EXPECT_TRUE(won->HasStat(StatOptions::isNew));
  EXPECT_FALSE(opening.OpenButton.visible);
  EXPECT_EQ(opening.inspectionTitle.text, "");
  // Enough for the change from the inspection panel to the roll panel to finish, while the roll
  // itself is still running.
  ctx.Advance(0.3);
  EXPECT_FLOAT_EQ(opening.InspectionPanel.opacity, 0);
  EXPECT_FLOAT_EQ(opening.RollPanel.opacity, 1);

  // Quitting mid-roll: the profile written now already holds the win.
  const auto dir = std::filesystem::path(ctx.dataDir);
  // The folder is emptied so that the profile loaded below can only come from this Save.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_EQ(core::DataSystem(ctx, local).Save(), std::nullopt);
  core::Data reloaded;
  core::DataSystem(ctx, reloaded).LoadProfile();
  ASSERT_EQ(reloaded.items.size(), local.items.size());
  // The reloaded item is another object, so contents are compared here and not pointers.
  EXPECT_EQ(*reloaded.items.back(), *won);
  size_t cases = 0, keys = 0;
  for (const auto& item : reloaded.items) {
    // A comparison adds 1 when true and 0 when false. Of two cases and two keys, one of each must
    // be left in the saved profile.
    cases += item->id == kHarborCase;
    keys += item->id == kHarborKey;
  }
  EXPECT_EQ(cases, 1u);
  EXPECT_EQ(keys, 1u);
}

TEST_F(OpeningTest, TheRollStopsInRangeAfterSevenSecondsAndTheWinnerIsInspected) {
  Own(Make(kRookieCapsule));
  OpenFromInventory(kRookieCapsule);
  const auto won = opening.WinningItem();
  opening.OpenTheCase();
  EXPECT_TRUE(opening.Rolling());
  // Half of the seven seconds. A cubic ease-out has then covered 1 - 0.5 * 0.5 * 0.5 = 0.875 of
  // the distance.
  ctx.Advance(3.5);
  const float midway = opening.rollStrip.position.x;
  EXPECT_LT(midway, -4800) << "a cubic ease-out covers most of the way early";
  EXPECT_FALSE(inspection.screen.visible);
  // Brings the total to 7.1 seconds, just past the end of the roll.
  ctx.Advance(3.6);
  EXPECT_FALSE(opening.Rolling());
  EXPECT_GE(opening.rollStrip.position.x, OpeningMenuBehaviour::kStopFrom);
  EXPECT_LE(opening.rollStrip.position.x, OpeningMenuBehaviour::kStopTo);
  EXPECT_EQ(opening.rollStrip.position.x, std::round(opening.rollStrip.position.x));
  ASSERT_TRUE(inspection.screen.visible);
  EXPECT_EQ(inspection.inspectionItem, won);
  EXPECT_EQ(inspection.ButtonText.text, "Accept");

  // Accepting clears the new mark, closes the opening screen and brings the inventory back.
  inspection.CloseInspectMenu();
  EXPECT_FALSE(won->HasStat(StatOptions::isNew));
  EXPECT_FALSE(opening.Shown());
  EXPECT_TRUE(inventory.Shown());
  EXPECT_EQ(GridItems().front(), won);
  // Strip and panels are back in their starting state, ready for the next showing.
  EXPECT_EQ(opening.rollStrip.position.x, 0);
  EXPECT_FLOAT_EQ(opening.InspectionPanel.opacity, 1);
  EXPECT_FLOAT_EQ(opening.RollPanel.opacity, 0);
}

TEST_F(OpeningTest, TicksSlowDownWithTheRollAndStopAfterFiveSeconds) {
  struct Case {
    int32_t container;
    const char* renamed;
    const char* clip;
  };
  // The renamed cases keep their ids but must be silent, so the sound follows the catalog name and
  // not the id. They stand last because a rename lasts: the capsule and the case have to run under
  // their own names first.
  for (const Case c :
       {Case{kHarborCase, nullptr, "caseScroll"}, Case{kRookieCapsule, nullptr, "stickerScroll"},
        Case{kDocksidePackage, nullptr, "stickerScroll"}, Case{kRookieCapsule, "Rookie Sticker Tin", nullptr},
        Case{kHarborCase, "Harbor Crate", nullptr}}) {
    SCOPED_TRACE(c.renamed ? c.renamed : c.clip);
    if (c.renamed) Rename(c.container, c.renamed);
    local.items.clear();
    Own(Make(c.container));
    // Given in each case for simplicity; the containers that need no key are opened all the same.
    Own(Make(kHarborKey));
    OpenFromInventory(c.container);
    opening.OpenTheCase();
    // Drops anything played while opening, so that only sounds from the roll are counted.
    played.clear();
    std::vector<double> at;
    const double start = ctx.scheduler.Now();
    // 480 frames of 1/60 second make 8 seconds, longer than the whole roll, so a tick after the
    // five second limit would be caught.
    for (int f = 0; f < 60 * 8; ++f) {
      const size_t before = played.size();
      ctx.Advance(1.0 / 60);
      // Notes the frame in which a sound was added. Several sounds in one frame count as one
      // moment, and times are exact to a frame.
      if (played.size() > before) at.push_back(ctx.scheduler.Now() - start);
    }
    for (const auto& clip : played) EXPECT_EQ(clip, c.clip ? c.clip : "");
    if (!c.clip) {
      EXPECT_TRUE(played.empty());
    } else {
      // An assertion that stops the test, because the lines below index the second entry and the
      // one before last.
      ASSERT_GT(at.size(), 10u);
      EXPECT_LT(at.back(), 5.0);
      EXPECT_GT(at.back(), 4.0);
      // Less than 0.05 seconds is under three frames, against more than 0.4 seconds, or 24 frames,
      // between the last two ticks.
      EXPECT_LT(at[1] - at[0], 0.05) << "fast at the start";
      EXPECT_GT(at.back() - at[at.size() - 2], 0.4) << "slow at the end";
    }
    // A finished roll leaves the inspection screen up; it has to be accepted before the next
    // container can be shown.
    if (inspection.screen.visible) inspection.CloseInspectMenu();
    opening.CloseOpeningMenu();
  }
}

TEST_F(OpeningTest, NothingOpensWithoutTheContainerOrItsKey) {
  const auto harbor = Own(Make(kHarborCase));
  const auto key = Own(Make(kHarborKey));
  opening.Open(harbor);
  // The case was added first and the key second, so index 1 is the key.
  local.items.erase(local.items.begin() + 1);  // the key went elsewhere while the screen was up
  opening.OpenTheCase();
  // OpenTheCase must look in the inventory again: what was owned when the screen was shown is no
  // longer enough, and a refusal must not cost the case.
  EXPECT_FALSE(opening.Rolling());
  EXPECT_TRUE(OwnsObject(harbor));
  EXPECT_EQ(local.items.size(), 1u);
}

TEST_F(OpeningTest, TheDebugKnifeReplacesTheWinner) {
  // Set before the screen is shown, since the winner is drawn then.
  opening.DebugKnife = true;
  Own(Make(kHarborCase));
  OpenFromInventory(kHarborCase);
  const auto won = opening.WinningItem();
  const auto type = items.GetItemType(*won);
  EXPECT_TRUE(type == core::ItemType::Knife || type == core::ItemType::Gloves);
  EXPECT_EQ(items.EntryOf(*won).StatText(core::DBStatOptions::Collection), "HarborClassic");
}

TEST_F(OpeningTest, APackageCountsDownFromFiveInThreeSecondsThenGivesASouvenir) {
  const auto first = Own(Make(kChampionsPackage));
  const auto second = Own(Make(kChampionsPackage));
  int refreshed = 0;
  ctx.events.onNewItemsUpdate.Subscribe([&] { ++refreshed; });
  packages.Open(second);
  EXPECT_EQ(packages.title.text, "Champions Souvenir Package ?");
  packages.OpenButton.Click();
  EXPECT_FALSE(packages.OpenButton.visible);
  EXPECT_FALSE(packages.CloseButton.visible);
  EXPECT_FALSE(packages.ReminderPanel.visible);
  EXPECT_TRUE(packages.TimerPanel.visible);

  // Starts with the text right after the click. Only changes are added, so each number appears
  // once however many steps it stays up.
  std::vector<std::string> shown{packages.TimerText.text};
  // Thirty steps of 0.1 seconds cover the three seconds. Five numbers share them, which leaves 0.6
  // seconds for each.
  for (int step = 0; step < 30; ++step) {
    ctx.Advance(0.1);
    if (packages.TimerText.text != shown.back()) shown.push_back(packages.TimerText.text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_FALSE(packages.panel.visible);
  // The button hidden by the click is back, so the panel can be used for another package.
  EXPECT_TRUE(packages.OpenButton.visible);
  // Two packages, less the one used, plus the drop.
  ASSERT_EQ(local.items.size(), 2u);
  EXPECT_FALSE(OwnsObject(first)) << "the first package of that id is the one used";
  const auto drop = local.items.back();
  EXPECT_TRUE(drop->HasStat(StatOptions::Souvenir));
  // Unlike a win from the opening screen, a souvenir carries no new mark.
  EXPECT_FALSE(drop->HasStat(StatOptions::isNew));
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(inspection.screen.visible);
  EXPECT_EQ(inspection.inspectionItem, drop);
  EXPECT_EQ(inspection.ButtonText.text, "Accept");
}

TEST_F(OpeningTest, ADropTileShowsWhoGotWhat) {
  // Writes into the registry's own profile, and the tile must pick the number up from there by
  // nickname.
  players.ReturnProfile("Bot1").avatarID = 7;
  containers::DropBehaviour drop(items, players);
  drop.ongoingOperationName = [] { return std::string("Riverside"); };
  drop.item = Worn(kBoreas, "0.20000000000000");
  drop.UpdateInfo("Bot1");
  EXPECT_EQ(drop.avatar.sprite, (platform::ui::SpriteRef{"Avatars/", "7"}));
  EXPECT_EQ(drop.rarity.sprite, (platform::ui::SpriteRef{"Rarities/", "RestrictedDrop"}));
  EXPECT_EQ(drop.itemName.text, "Boreas Rifle\nCase Hardened");
  EXPECT_EQ(drop.ownerName.text, "Bot1");
  EXPECT_FALSE(drop.operationMarker.visible);
  // The marker depends on the text stored with the stat; without the stat, as above, it stays
  // hidden.
  drop.item->AddStat(StatOptions::isNew, "Operation Drop");
  drop.UpdateInfo("Bot1");
  EXPECT_TRUE(drop.operationMarker.visible);
  // The sprite name is the operation's name with "The " in front.
  EXPECT_EQ(drop.operationImage.sprite, (platform::ui::SpriteRef{"Collections/", "The Riverside"}));
}

}  // namespace
}  // namespace loop

namespace loop {
namespace {

// One showing, one opening: pressing again after the roll takes no second container or key and
// gives the won item no second time.
TEST_F(OpeningTest, OneShowingOpensOneContainer) {
  Own(Make(kHarborCase));
  Own(Make(kHarborKey));
  Own(Make(kHarborCase));
  Own(Make(kHarborKey));
  OpenFromInventory(kHarborCase);
  const auto won = opening.WinningItem();
  opening.OpenTheCase();
  ASSERT_EQ(CountOwned(kHarborCase), 1u);
  // The waits add up: the first press comes at once, the second 7.5 seconds later, when the seven
  // second roll is over.
  for (const double wait : {0.0, 7.5}) {  // mid-roll and after it
    ctx.Advance(wait);
    // Tries both ways in, the direct call and the button, since either one could take a second
    // container.
    opening.OpenTheCase();
    opening.OpenButton.Click();
    EXPECT_EQ(CountOwned(kHarborCase), 1u);
    EXPECT_EQ(CountOwned(kHarborKey), 1u);
    EXPECT_EQ(std::count(local.items.begin(), local.items.end(), won), 1);
    // One case, one key and the won item.
    EXPECT_EQ(local.items.size(), 3u);
  }
  // A new showing draws a new roll, which opens the second container.
  inspection.CloseInspectMenu();
  // The inspection screen is closed before this, which also closes the opening screen; showing it
  // again is what permits another opening.
  OpenFromInventory(kHarborCase);
  const auto second = opening.WinningItem();
  // If the old winner were still in place, the checks below could not tell a second win from the
  // first.
  ASSERT_NE(second, won);
  opening.OpenTheCase();
  EXPECT_EQ(CountOwned(kHarborCase), 0u);
  EXPECT_EQ(CountOwned(kHarborKey), 0u);
  EXPECT_EQ(local.items.back(), second);
}

}  // namespace
}  // namespace loop
