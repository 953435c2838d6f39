/*
 * Checks that bot profiles written as JSON read back unchanged, and that text which is no proper
 * list of profiles is refused. BotsToJson takes pointers to profiles; BotsFromJson fills a vector
 * and returns either nothing or the reason for refusing. On a refusal the vector must keep what it
 * held.
 */
#include "market/BotsJson.h"

#include <gtest/gtest.h>

namespace market {
namespace {

using core::StatOptions;

TEST(BotsJsonTest, ProfilesSurviveTheRoundTrip) {
  core::Data a = core::Data::Create(platform::DateTime::FromParts(2026, 12, 1, 8, 30, 15, 250));
  // The quote and the letter outside ASCII have to survive the writer's escaping.
  a.nickname = "Qa\"ri_\u00e9";
  a.avatarID = 7;
  a.dollars = 1234.56f;
  a.rank = {3100, 17};
  a.skillXP = 2210;
  a.competitiveWins = 9;
  auto knife = core::MakeItem(1210);
  knife->AddStat(StatOptions::Wear, "0.12345678901234:77");
  knife->AddStat(StatOptions::Souvenir);
  knife->AddStat(StatOptions::Nametag, "\"Big\" \u2605 one");
  a.items.push_back(knife);
  a.operation.completedMissions = 4;
  a.operation.activated = true;
  a.operation.missionsList.push_back({core::MissionType::Upgrader, {2, 5}, "Upgrade", core::MakeItem(1013), false});
  // A mission without a reward has to come back with a null one, not with an empty item.
  a.operation.missionsList.push_back({core::MissionType::Kills, {0, 9}, "Quill SP:Deathmatch", nullptr, true});
  core::Data b = core::Data::Create(platform::DateTime::FromParts(2025, 1, 2));
  b.nickname = "Second";

  std::vector<core::Data> back;
  ASSERT_EQ(BotsFromJson(BotsToJson({&a, &b}), back), std::nullopt);
  ASSERT_EQ(back.size(), 2u);
  const core::Data& r = back[0];
  EXPECT_EQ(r.nickname, a.nickname);
  EXPECT_EQ(r.avatarID, 7);
  EXPECT_EQ(r.dollars, a.dollars);
  EXPECT_EQ(r.rank, a.rank);
  EXPECT_EQ(r.skillXP, 2210);
  EXPECT_EQ(r.competitiveWins, 9);
  ASSERT_EQ(r.items.size(), 1u);
  // Compares the items by value, as reading creates new objects.
  EXPECT_EQ(*r.items[0], *knife);
  // A stat added without a value must stay without one, which is different from having an empty
  // text.
  EXPECT_FALSE(r.items[0]->FindStat(StatOptions::Souvenir)->statCapacity.has_value());
  EXPECT_EQ(r.operation.completedMissions, 4);
  EXPECT_TRUE(r.operation.activated);
  ASSERT_EQ(r.operation.missionsList.size(), 2u);
  EXPECT_EQ(r.operation.missionsList[0].objective, (std::array<int32_t, 2>{2, 5}));
  EXPECT_EQ(r.operation.missionsList[0].reward->id, 1013);
  EXPECT_EQ(r.operation.missionsList[1].reward, nullptr);
  EXPECT_TRUE(r.operation.missionsList[1].isCompleted);
  EXPECT_EQ(r.lastOnline, a.lastOnline);
  EXPECT_EQ(back[1].nickname, "Second");
}

TEST(BotsJsonTest, DamagedTextIsRefusedWithAReasonAndLeavesTheListAlone) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"[{\"nickname\": \"a\"", "not JSON"},
      {"{\"nickname\": \"a\"}", "expected an array"},
      {"[{\"nickname\": 5}]", "profile 0, field \"nickname\""},
      {"[{\"rank\": [1]}]", "field \"rank\": expected two whole numbers"},
      {"[{\"items\": [{\"id\": \"x\"}]}]", "profile 0, item 0, field \"id\""},
      {"[{\"lastOnline\": \"yesterday\"}]", "field \"lastOnline\""},
      {"[{\"operation\": {\"missionsList\": [{\"objective\": \"far\"}]}}]", "mission 0"},
  };
  for (const auto& c : cases) {
    // Starts with one named profile, so that clearing the list, overwriting it or appending to it
    // before the fault is found would all show.
    std::vector<core::Data> out(1);
    out[0].nickname = "kept";
    const auto error = BotsFromJson(c.text, out);
    ASSERT_TRUE(error.has_value()) << c.text;
    // The expected text is only a part of the message, so the rest of the wording is left open.
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].nickname, "kept");
  }
}

}  // namespace
}  // namespace market
