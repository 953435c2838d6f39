/*
 * Builds the profile panel and the players inspector over a loaded catalogue and changes the local
 * player's data directly between refreshes. UpdateInfo reads that data, raises the level when
 * there are enough points and sets the texts, sprites and slider; GetServiceMedal trades level 40
 * for a medal, or for a higher count on the one already owned. The last test fills the inspector
 * from a small population and checks which player and items it shows.
 */
#include <gtest/gtest.h>

#include "core/CatalogLoader.h"
#include "shell/PlayerPanelBehaviour.h"

namespace {

struct PlayerPanelFixture : ::testing::Test {
  static core::GameOptions Options() {
    core::GameOptions o;
    o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
    o.manualClock = true;
    o.seeded = true;
    o.seed = 3;
    o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
    return o;
  }
  core::GameContext ctx{Options()};
  // Members are initialised in the order they are declared, so the loading runs after ctx is built
  // and before items and the members below, which work on the filled database.
  bool loaded = [this] {
    EXPECT_EQ(core::LoadCatalog(ctx.resources, ctx.database), std::nullopt);
    for (int i = 0; i < 4; ++i) ctx.database.allAvatars.Add(std::to_string(i));
    return true;
  }();
  items::ItemsManager items{ctx.database, ctx.random};
  core::Data local = core::Data::Create(ctx.Now());
  market::Marketplace marketplace{ctx.database};
  market::PlayersInstructor players{ctx, items, local, marketplace};
  shell::PlayerPanelBehaviour panel{ctx, items, players, local};
};

TEST_F(PlayerPanelFixture, LevelsUpOnceAtFourThousand) {
  struct Case {
    // Rank is points first, then level: {4050, 12} becomes {0, 13}. At level 40 the points stay
    // and the service button shows instead.
    std::array<int32_t, 2> before, after;
    bool serviceButton;
  };
  const Case cases[] = {
      {{4050, 12}, {0, 13}, false},  // the rest past 4000 is dropped
      {{3999, 12}, {3999, 12}, false},
      {{9000, 1}, {0, 2}, false},  // at most one level per refresh
      {{5000, 40}, {5000, 40}, true},
      {{0, 39}, {0, 39}, false},
  };
  for (const auto& c : cases) {
    local.rank = c.before;
    panel.UpdateInfo();
    EXPECT_EQ(local.rank, c.after) << c.before[0] << "/" << c.before[1];
    EXPECT_EQ(panel.GetServiceButton.visible, c.serviceButton);
    EXPECT_EQ(panel.RankImage.sprite, (platform::ui::SpriteRef{"PrivateRanks/", std::to_string(c.after[1])}));
    // The slider stops at 4000, so 5000 points at level 40 show as 4000.
    EXPECT_FLOAT_EQ(panel.RankSlider.Value(), std::min<float>(c.after[0], 4000));
  }
}

TEST_F(PlayerPanelFixture, ServiceMedalCountsUpWithoutASecondItem) {
  int refreshes = 0;
  ctx.events.onNewItemsUpdate.Subscribe([&] { ++refreshes; });
  local.rank = {5000, 40};
  panel.GetServiceMedal();
  ASSERT_EQ(local.items.size(), 1u);
  // A second handle to the same item, so the later checks on medal see changes made through
  // local.items.
  const auto medal = local.items[0];
  EXPECT_EQ(medal->id, 1703);
  // The stat text is the medal count, a colon and the date: 1 on 23 December, then 2 on the 26th.
  EXPECT_EQ(medal->StatText(core::StatOptions::ServiceMedal), "1:23 December 2026");
  EXPECT_TRUE(medal->HasStat(core::StatOptions::isNew));
  EXPECT_EQ(local.rank, (std::array<int32_t, 2>{0, 1}));
  EXPECT_FALSE(panel.GetServiceButton.visible);
  EXPECT_EQ(refreshes, 1);

  ctx.Advance(86400 * 3);
  // No points this time: level 40 alone is enough for the medal.
  local.rank = {0, 40};
  panel.GetServiceMedal();
  ASSERT_EQ(local.items.size(), 1u);
  EXPECT_EQ(medal->StatText(core::StatOptions::ServiceMedal), "2:26 December 2026");
  int markers = 0;
  for (const auto& s : medal->itemStats) markers += s.statOption == core::StatOptions::isNew;
  EXPECT_EQ(markers, 2) << "the marker is added without checking for one";
}

TEST_F(PlayerPanelFixture, SkillGroupShowsFromTheTenthWin) {
  local.nickname = "Me";
  players.CreatePopulation({});
  ctx.database.skillGroupNames.clear();
  for (int i = 1; i <= 8; ++i) ctx.database.skillGroupNames.push_back({i, "Group " + std::to_string(i)});
  local.skillXP = 1700;
  // One win short of ten hides the group, whatever the points.
  local.competitiveWins = 9;
  panel.UpdateInfo();
  EXPECT_EQ(panel.SkillGroup.text, "Unranked");
  EXPECT_EQ(panel.SkillGroupImage.sprite, (platform::ui::SpriteRef{"MatchmakingRanks/", "unknown"}));
  local.competitiveWins = 10;
  panel.UpdateInfo();
  const int g = players.GetPlayerSkillID("Me", local);
  EXPECT_EQ(panel.SkillGroupImage.sprite, (platform::ui::SpriteRef{"MatchmakingRanks/", std::to_string(g)}));
  EXPECT_EQ(g, 5);
  EXPECT_EQ(panel.SkillGroup.text, "Group 5") << "group g's name with group g's picture, as on the rank screen";
  local.skillXP = 100000;
  panel.UpdateInfo();
  EXPECT_EQ(panel.SkillGroup.text, "Group 8") << "past the last group shows the last";
  EXPECT_EQ(panel.SkillGroupImage.sprite, (platform::ui::SpriteRef{"MatchmakingRanks/", "8"}));
}

TEST_F(PlayerPanelFixture, InspectorListsPlayersAndTheirItemsRarestFirst) {
  local.nickname = "Me";
  // Set before CreatePopulation so that no generated bots join; the list then holds Alpha, Me and
  // Zed.
  players.botsCount = 0;
  auto bot = core::Data::Create(ctx.Now());
  bot.nickname = "Alpha";
  bot.dollars = 12.5f;
  bot.items = {core::MakeItem(200), core::MakeItem(205), core::MakeItem(401), core::MakeItem(202)};
  auto empty = core::Data::Create(ctx.Now());
  empty.nickname = "Zed";
  players.CreatePopulation({bot, empty});
  inventory::ItemViewServices services{ctx.database, items, ctx.resources, ctx.scheduler, ctx.random};
  shell::PlayersInspectorBehaviour inspector(services, players);
  inspector.Fill();
  ASSERT_EQ(inspector.playerList.options.size(), 3u);
  EXPECT_EQ(inspector.playerList.options[0].text, "Alpha");
  EXPECT_EQ(inspector.playerList.options[1].text, "Me");
  // Moves the choice off 0 without a callback, so that SetValue(0) is a real change.
  inspector.playerList.SetValueWithoutNotify(1);
  inspector.playerList.SetValue(0);
  EXPECT_EQ(inspector.PlayerName.text, "Alpha");
  EXPECT_EQ(inspector.PlayerBalance.text, "12.50$");
  ASSERT_EQ(inspector.ItemsContent.Count(), 4u);
  // The items were given as 200, 205, 401, 202, so this order comes from the sorting.
  const int32_t order[] = {205, 202, 200, 401};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(inspector.ItemsContent[i].item->id, order[i]);
    EXPECT_FALSE(inspector.ItemsContent[i].AllowOptions);
  }
  // Zed owns nothing, so Alpha's four items must be cleared and not left on show.
  inspector.playerList.SetValue(2);
  EXPECT_TRUE(inspector.ItemsContent.Empty());
}

}  // namespace
