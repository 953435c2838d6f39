// Map content that is wrong is refused with a message that says what is wrong, and a map whose
// ground is all walls does not load.
#include <gtest/gtest.h>

#include "tests/match/MapFixture.h"

namespace match {
namespace {

// Only the first occurrence of `part` is replaced, and the default empty `with` deletes it. A
// `part` that does not occur is recorded as a failure, since the text would otherwise come back
// unedited and test nothing.
std::string Without(std::string text, const std::string& part, const std::string& with = "") {
  const auto at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  if (at != std::string::npos) text.replace(at, part.size(), with);
  return text;
}

TEST(MapLayoutTest, FaultsAreNamedAndNothingIsLoaded) {
  const std::string good = kArena;
  struct Case {
    std::string text;
    std::string says;
  };
  // Each later row breaks the good map with a single edit, so the message can only come from that
  // edit. Turning the wall [9, 0, 10, 4] into [9, 0, 9, 4], for example, makes both x values 9 and
  // leaves it no width.
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {Without(good, R"("size": [20, 10],)"), "\"size\""},
      {Without(good, "[20, 10]", "[20, -1]"), "size must be"},
      {Without(good, "[9, 0, 10, 4]", "[9, 0, 9, 4]"), "a wall has no area"},
      {Without(good, "[9, 0, 10, 4]", "[9, 0, 10]"), "a wall must be"},
      {Without(good, R"("CTSpawn": [18, 5],)"), "\"CTSpawn\""},
      {Without(good, "[[2, 2], [18, 8]]", "[]"), "no Team Deathmatch spawn point"},
      {Without(good, "[[4, 8.5], [16, 1.5]]", "[]"), "no bomb site"},
      {Without(good, "[[3, 2], [6, 5], [8, 8], [12, 5], [15, 4], [17, 8]]", "[[3, 2], [6, 5], [8, 8], [12, 5]]"),
       "fewer than 5 waypoints"},
      {Without(good, R"("angle": 110)", R"("angle": "wide")"), "must be numbers"},
      {Without(good, R"("angle": 110)", R"("angle": 400)"), "up to 360"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseMapLayout("Arena", c.text, error)) << c.says;
    EXPECT_NE(error.find("map \"Arena\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  // The unedited text must load, or the refusals above could stem from the arena itself.
  const auto layout = ParseMapLayout("Arena", good, error);
  ASSERT_TRUE(layout) << error;
  EXPECT_EQ(layout->walls.size(), 2u);
  EXPECT_EQ(layout->NavPos.size(), 6u);
  EXPECT_FLOAT_EQ(layout->radius, 5);
  const platform::Resources resources(GAME_ASSETS_DIR);
  EXPECT_FALSE(LoadMapLayout(resources, "Nowhere", error));
  EXPECT_NE(error.find("no such map"), std::string::npos) << error;
}

using MapLoadTest = MapFixture;

TEST_F(MapLoadTest, AMapWithNoGroundLeftIsRefusedWithItsName) {
  auto layout = Arena();
  // This wall spans the whole 20 by 10 map. The layout is built past the parser, so here it is
  // Begin that has to refuse it.
  layout.walls.push_back({0, 0, 20, 10});
  match.Setup(MatchType::teamDeathmatch, {"Bot0", "Bot1"});
  std::string error;
  EXPECT_FALSE(match.Begin(layout, error));
  EXPECT_NE(error.find("map \"Arena\""), std::string::npos) << error;
  EXPECT_EQ(match.mapObject, nullptr);
}

}  // namespace
}  // namespace match
