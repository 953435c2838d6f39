// A save archive brought from another machine replaces the profile in play only when the next
// start would take every file of it whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/SaveArchive.h"
#include "core/SaveFiles.h"
#include "game/Game.h"
#include "game/Simulator.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Two real games save into separate directories; copies of the first save are then spoiled in
// different ways, packed and offered for staging beside the second. A whole archive must end up in
// the staging folder, while a refused one must give an error naming the spoiled file and leave no
// such folder. The bytes of the second profile, read before the cases run, are compared after each
// of them, since staging alone must not change the profile in play.
core::GameOptions Options(const fs::path& dir) {
  core::GameOptions o;
  o.assetsDir = fs::path(GAME_FIXTURES_DIR) / "items";
  o.dataDir = dir;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 7;
  o.startNow = platform::DateTime::FromParts(2026, 12, 23, 10, 0, 0);
  o.newProfileNickname = "Traveller";
  o.logLine = [](const std::string&) {};
  return o;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SaveImport, AnArchiveIsStagedOnlyWhenEveryFileReadsBack) {
  // The process id keeps test programs running at the same time apart; the removal clears a folder
  // left by an earlier process with the same id.
  const fs::path root = fs::path(GAME_TEST_BINARY_DIR) / ("save-import-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path from = root / "from", to = root / "to";
  {
    Game g(Options(from));
    g.players.botsCount = 20;
    ASSERT_EQ(g.Start(), std::nullopt);
    // SaveAll writes without a frame having run, unlike Quit.
    ASSERT_EQ(g.SaveAll(), std::nullopt);
  }
  {
    Game g(Options(to));
    g.players.botsCount = 20;
    ASSERT_EQ(g.Start(), std::nullopt);
    ASSERT_EQ(g.SaveAll(), std::nullopt);
  }
  const std::string profileInPlay = ReadAll(to / "playerData.pd");
  const auto check = ReadsBackWhole(Options(to));

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // the exported folder, before it is packed
    const char* refusedFor;                      // empty: staged
  };
  const Case cases[] = {
      {"a whole save", [](const fs::path&) {}, ""},
      {"a profile of 220 bytes of text",
       [](const fs::path& dir) {
         // With the manifest in place the changed size would already be refused. Without it files
         // are read as they are, so the refusal has to come from decoding the profile itself.
         fs::remove(dir / "saveSet.manifest");
         std::ofstream(dir / "playerData.pd", std::ios::trunc) << std::string(220, 't');
       },
       "playerData.pd"},
      {"a file the manifest disagrees with",
       [](const fs::path& dir) { std::ofstream(dir / "botsData.pd", std::ios::app) << "x"; }, "botsData.pd"},
      {"a damaged economy series",
       [](const fs::path& dir) { std::ofstream(dir / "economySeries.json", std::ios::trunc) << "{\"version\": 1}"; },
       "economySeries.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path exported = root / "exported";
    // Each case starts from a fresh copy, so the damage of one does not carry into the next;
    // copying over files that are already there would also throw.
    fs::remove_all(exported);
    fs::copy(from, exported);
    // The last case damages this file, and the staging check below looks for it, so the source
    // save must really contain it.
    ASSERT_TRUE(fs::exists(exported / "economySeries.json"));
    c.spoil(exported);
    std::string archive;
    ASSERT_EQ(core::PackSaveArchive(exported, archive), std::nullopt);
    const auto error = core::StageSaveArchive(to, archive, check);
    if (*c.refusedFor == '\0') {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_TRUE(fs::exists(core::StagedImportDir(to) / "economySeries.json"));
    } else {
      ASSERT_TRUE(error.has_value());
      // The error must name the spoiled file; a refusal for some other reason would not pass.
      EXPECT_NE(error->find(c.refusedFor), std::string::npos) << *error;
      EXPECT_FALSE(fs::exists(core::StagedImportDir(to)));
    }
    // The accepted case leaves its staged folder behind, and a later refused case expects to find
    // none.
    fs::remove_all(core::StagedImportDir(to));
    EXPECT_EQ(ReadAll(to / "playerData.pd"), profileInPlay) << "the profile in play is untouched";
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace game
