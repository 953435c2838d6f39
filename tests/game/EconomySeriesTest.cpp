// The economy's samples in a whole game: the simulator's report is written from them, they come
// back after a restart, and a damaged file of theirs costs nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Simulator.h"
#include "platform/Format.h"

namespace game {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "economy-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

core::GameOptions Options(const fs::path& dir, platform::DateTime now, std::vector<std::string>* log = nullptr) {
  core::GameOptions o;
  o.assetsDir = std::string(GAME_FIXTURES_DIR) + "/items";
  o.dataDir = dir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 77;
  o.startNow = now;
  // Copies kept aside are named by the real clock, not the game's.
  o.realNow = [] { return platform::DateTime::FromParts(2026, 12, 20, 8, 0, 0); };
  o.newProfileNickname = "Tester";
  if (log) o.logLine = [log](const std::string& line) { log->push_back(line); };
  return o;
}

const platform::DateTime kMorning = platform::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  return out;
}

TEST(EconomyInGame, TheReportIsTheSamplersAndTheSamplesComeBackAfterARestart) {
  TempDir sim, plain;
  constexpr double kRun = 3.5 * 3600;
  Game a(Options(sim.path, kMorning));
  a.simulateMatches = false;  // the local player's matches would draw from the random source
  ASSERT_EQ(a.Start(), std::nullopt);
  const SimulationReport report = SimulateAndQuit(a, kRun);
  ASSERT_EQ(report.saveError, std::nullopt);

  // The same seed without the simulator: the game samples on its own clock.
  Game b(Options(plain.path, kMorning));
  ASSERT_EQ(b.Start(), std::nullopt);
  b.Frame();
  for (const double step : {3600.0, 3600.0, 3600.0, 1800.0}) b.Advance(step);
  b.economy.SampleNow();
  const auto& samples = b.economy.Samples();

  const double hours[] = {0, 1, 2, 3, 3.5};
  ASSERT_EQ(report.hourly.size(), std::size(hours));
  ASSERT_EQ(samples.size(), std::size(hours));
  std::stringstream csv(report.HourlyCsv());
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line,
            "hour,lotsListed,moneyHeld,medianConsumer,medianIndustrial,medianMilspec,medianRestricted,"
            "medianClassified,medianCovert,priceIndex,inventoryValue");
  for (size_t k = 0; k < std::size(hours); ++k) {
    SCOPED_TRACE(hours[k]);
    const auto& s = samples[k];
    EXPECT_EQ(report.hourly[k].hour, hours[k]);
    EXPECT_EQ(report.hourly[k].figures, s);
    EXPECT_EQ(s.at, kMorning.AddSeconds(hours[k] * 3600));
    ASSERT_TRUE(std::getline(csv, line));
    std::vector<std::string> expected{platform::FormatFixed(hours[k], 2), std::to_string(s.lotsListed),
                                      platform::FormatFixed(s.moneyHeld, 2)};
    for (const double m : s.medianPrice) expected.push_back(platform::FormatFixed(m, 2));
    expected.push_back(platform::FormatFixed(s.priceIndex, 2));
    expected.push_back(platform::FormatFixed(s.inventoryValue, 2));
    EXPECT_EQ(Fields(line), expected);
  }
  // The bots list and buy all along; wherever lots are listed, they ask near what they are worth.
  size_t withLots = 0;
  for (const auto& s : samples) {
    if (s.lotsListed == 0) continue;
    ++withLots;
    EXPECT_GT(s.priceIndex, 50);
    EXPECT_LT(s.priceIndex, 200);
  }
  EXPECT_GT(withLots, 0u);
  EXPECT_FALSE(b.economy.Richest().empty());

  // The simulated run's samples were saved beside the five files and come back in front of the
  // restarted game's first one.
  ASSERT_TRUE(fs::exists(sim.path / "economySeries.json"));
  const auto evening = kMorning.AddSeconds(10 * 3600);
  Game c(Options(sim.path, evening));
  ASSERT_EQ(c.Start(), std::nullopt);
  const auto& back = c.economy.Samples();
  ASSERT_EQ(back.size(), report.hourly.size() + 1);
  for (size_t k = 0; k < report.hourly.size(); ++k) EXPECT_EQ(back[k], report.hourly[k].figures) << k;
  EXPECT_EQ(back.back().at, evening);
}

TEST(EconomyInGame, ADamagedFileIsMovedAsideAndLosesNothingElse) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", R"({"version":1,"samples":[{"at":6)"},
      {"a sample without its money", R"({"version":1,"samples":[{"at":639000000000000000,"lotsListed":3,
        "priceIndex":100,"inventoryValue":0,"medianPrice":{}}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      Game g(Options(dir.path, kMorning));
      ASSERT_EQ(g.Start(), std::nullopt);
      g.playerData.dollars = 1234.5f;
      g.Frame();
      g.Advance(2 * 3600);
      ASSERT_EQ(g.QuitSave(), std::nullopt);
    }
    std::ofstream(dir.path / "economySeries.json", std::ios::binary | std::ios::trunc) << c.bytes;
    std::vector<std::string> log;
    const auto later = kMorning.AddSeconds(5 * 3600);
    Game g(Options(dir.path, later, &log));
    ASSERT_EQ(g.Start(), std::nullopt);
    // The profile and the registry are there as saved; the series starts again from now.
    EXPECT_EQ(g.playerData.dollars, 1234.5f);
    EXPECT_EQ(g.players.playerList().size(), 200u);
    ASSERT_EQ(g.economy.Samples().size(), 1u);
    EXPECT_EQ(g.economy.Samples().front().at, later);
    EXPECT_FALSE(fs::exists(dir.path / "economySeries.json"));
    EXPECT_TRUE(fs::exists(dir.path / "economySeries.json.damaged-20261220-080000"));
    bool logged = false;
    for (const auto& line : log) logged = logged || line.find("economySeries.json") != std::string::npos;
    EXPECT_TRUE(logged);
    // The next save writes a good file again.
    ASSERT_EQ(g.QuitSave(), std::nullopt);
    std::ifstream in(dir.path / "economySeries.json", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<market::EconomySample> read;
    EXPECT_EQ(market::EconomySeries::Decode(bytes.str(), read), std::nullopt);
    EXPECT_EQ(read, g.economy.Samples());
  }
}

}  // namespace
}  // namespace game
