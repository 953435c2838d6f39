/*
 * Puts items up for inspection and asks RarityMoments::Reveal, at times the tests pass in, how
 * long the reveal has been running; a negative answer means that none is. The inspection and the
 * moments play through one audio player, so the last sound played tells whether the fanfare
 * followed the ordinary inspect sound. The order matters: inspect first, then call Reveal as a
 * frame would, then close.
 */
#include <gtest/gtest.h>

#include "app/RarityMoments.h"
#include "core/CatalogLoader.h"
#include "core/GameContext.h"

namespace {

struct RarityMomentsFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.manualClock = true;
    o.seeded = true;
    o.seed = 5;
    return o;
  }
  core::GameContext ctx{Options()};
  // Loading happens in a member initializer because members are built in declaration order: the
  // catalogue and both sounds are in ctx before items, services and audio are built from it.
  bool loaded = [this] {
    const auto error = core::LoadCatalog(ctx.resources, ctx.database);
    EXPECT_EQ(error, std::nullopt);
    ctx.database.sounds.Add("itemInspect");
    ctx.database.sounds.Add(app::RarityMoments::kFanfare);
    return !error;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  inventory::ItemViewServices services{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  platform::AudioMixer mixer;
  float volume = 1;
  platform::AudioPlayer audio{ctx.database.sounds, ctx.resources, mixer, volume};
  inventory::ItemInspectionBehaviour inspection{services, audio};
  app::RarityMoments moments;
};

TEST_F(RarityMomentsFixture, OnlyRareWinsGetTheReveal) {
  struct Case {
    int32_t id;
    bool won;
    bool reveal;
    const char* why;
  };
  const Case cases[] = {
      {205, true, true, "a Covert weapon"},
      {300, true, true, "a knife"},
      {302, true, true, "gloves"},
      {204, true, false, "a Classified weapon"},
      {701, true, false, "a Covert medal is no drop of a container"},
      {300, false, false, "a knife inspected from the inventory is no win"},
  };
  for (const auto& c : cases) {
    inspection.InspectItem(core::MakeItem(c.id), c.won);
    // A reveal that starts on this call returns 0, so the check below is for >= 0 and not for > 0.
    const double since = moments.Reveal(items, inspection, 10, audio);
    EXPECT_EQ(since >= 0, c.reveal) << c.why;
    EXPECT_EQ(audio.LastPlayed(), c.reveal ? app::RarityMoments::kFanfare : "itemInspect") << c.why;
    inspection.CloseInspectMenu();
  }
}

TEST_F(RarityMomentsFixture, TheFanfarePlaysOncePerWonItem) {
  inspection.InspectItem(core::MakeItem(300), true);
  EXPECT_EQ(moments.Reveal(items, inspection, 100, audio), 0);
  EXPECT_EQ(audio.LastPlayed(), app::RarityMoments::kFanfare);
  // Replaces the last sound, so a fanfare started again by the next call would show in LastPlayed.
  audio.PlaySound("itemInspect");
  // Later frames of the same reveal: the burst goes on, the fanfare does not start again.
  EXPECT_DOUBLE_EQ(moments.Reveal(items, inspection, 100.75, audio), 0.75);
  EXPECT_EQ(audio.LastPlayed(), "itemInspect");
  // The next win starts its own moment.
  inspection.InspectItem(core::MakeItem(302), true);
  // Counted from the new win: 0, not the 30 seconds since the first reveal began at 100.
  EXPECT_EQ(moments.Reveal(items, inspection, 130, audio), 0);
  EXPECT_EQ(audio.LastPlayed(), app::RarityMoments::kFanfare);
  // Closed, nothing shows.
  inspection.CloseInspectMenu();
  EXPECT_LT(moments.Reveal(items, inspection, 131, audio), 0);
}

}  // namespace
