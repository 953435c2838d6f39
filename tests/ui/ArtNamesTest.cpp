// The drawn art against the game's own content: every picture a screen looks up by name exists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RarityMoments.h"
#include "core/CatalogLoader.h"
#include "core/GameContext.h"
#include "items/ItemsManager.h"
#include "operations/OperationData.h"

namespace {

using core::StatOptions;
using ::testing::IsEmpty;

// Members initialise in the order they are declared, and this fixture depends on it: `loaded`
// fills `ctx` and `operations`, so both must stand above it, and `items` comes after so that it is
// built on a filled database.
struct ArtNames : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = GAME_ASSETS_DIR;
    o.manualClock = true;
    o.seeded = true;
    return o;
  }
  core::GameContext ctx{Options()};
  std::vector<operations::OperationData> operations;
  // Only the catalog's result is returned. A failed operations load is recorded as a failure, but
  // the test body still runs.
  bool loaded = [this] {
    ctx.resources.AddRoot(GAME_ART_DIR);
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(operations::LoadOperations(ctx.resources, operations), std::nullopt);
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  std::vector<std::string> faults;

  // `set` is the folder with its slash ("Teams/"), as the look-ups name it.
  void Expect(const items::SpriteRef& ref, const std::string& what) {
    // A miss is noted rather than asserted, so one run lists every missing picture.
    const std::string path = ref.set + ref.name;
    if (ctx.resources.LocatePicture(path).empty()) faults.push_back(what + ": no picture " + path);
  }
  void ExpectImage(int32_t id, std::vector<core::ItemStats> stats, const std::string& what) {
    auto item = core::MakeItem(id);
    item->itemStats = std::move(stats);
    Expect(items.GetItemImage(*item), what);
  }
  // On a read error the result is empty, so the caller's loop does nothing; the EXPECT is what
  // makes that fail.
  std::vector<std::string> Names(const char* resource) {
    std::string error;
    std::vector<std::string> out;
    if (auto array = core::ReadJsonArray(ctx.resources, resource, error))
      for (const auto& v : *array) out.push_back(v.get<std::string>());
    EXPECT_EQ(error, "") << resource;
    return out;
  }
};

TEST_F(ArtNames, EveryPictureTheScreensLookUpIsDrawn) {
  ASSERT_TRUE(loaded);
  // An empty rarity set is taken as art not built, and one message ends the test here.
  ASSERT_FALSE(ctx.database.allRarities.Names().empty()) << "no art under " << GAME_ART_DIR << ": build game_art";
  for (const auto& e : ctx.database.dbItems) {
    const std::string what = std::to_string(e.id) + " " + e.itemName;
    const auto item = core::MakeItem(e.id);
    ExpectImage(e.id, {}, what);
    Expect(items.GetRaritySprite(*item), what);
    if (e.HasStat(core::DBStatOptions::Collection)) Expect(items.GetCollectionSprite(*item), what);
    // The image depends on the phase, stored before a colon as in "Ruby:50". The match is exact,
    // so "Gamma Doppler" skins skip this branch and get their own phases below.
    if (e.itemSkin == "Doppler")
      for (const char* phase : {"Phase 1", "Phase 2", "Phase 3", "Phase 4", "Ruby", "Sapphire", "Black Pearl"})
        ExpectImage(e.id, {{StatOptions::Doppler, std::string(phase) + ":50"}}, what);
    if (e.itemSkin == "Gamma Doppler")
      for (const char* phase : {"Phase 1", "Phase 2", "Phase 3", "Phase 4", "Emerald"})
        ExpectImage(e.id, {{StatOptions::GammaDoppler, std::string(phase) + ":50"}}, what);
  }
  // Only the medal's level enters the coin's stat; the mission count is unused.
  for (const auto& op : operations) {
    Expect({"Collections/", "The " + op.Name}, "operation " + op.Name);
    for (const auto& [missions, level] : op.medals)
      ExpectImage(op.medalID, {{StatOptions::OperationCoin, level + ":0:01 January 2026"}}, op.Name + " coin");
  }
  for (const int level : {1, 2, 46, 47, 120})
    ExpectImage(1703, {{StatOptions::ServiceMedal, std::to_string(level) + ":01 January 2026"}}, "service medal");
  for (const auto& team : Names("teams")) Expect({"Teams/", team}, "team");
  for (const auto& map : Names("maps")) {
    Expect({"MapsImages/", map}, "map");
    Expect({"Collections/", "The " + map}, "map emblem");
  }
  for (const auto& w : ctx.database.weaponList) {
    Expect({"WeaponsImages/", w.weaponName}, "weapon");
    Expect({"WeaponsHUD/", w.weaponName}, "weapon");
  }
  // The fanfare is a sound, so it is looked up in the sound set instead of through Expect.
  if (!ctx.database.sounds.Contains(app::RarityMoments::kFanfare)) faults.push_back("no rare reveal fanfare");
  EXPECT_THAT(faults, IsEmpty());
}

}  // namespace
