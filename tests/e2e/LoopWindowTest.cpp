// The same loop in the game's window on SDL's offscreen driver: the game program plays it through
// its own views, taking a picture of each screen, quits, and is started again on its saves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/SaveRecords.h"
#include "platform/Format.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(GAME_TEST_BINARY_DIR).parent_path() / "app" / "game";
// Where the pictures are kept after the test, to be looked at.
const fs::path kShots = fs::path(GAME_TEST_BINARY_DIR) / "e2e-shots";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game to shoot one screen; returns its exit status, its output in `out`.
int Shoot(const std::string& screen, const fs::path& dataDir, int frames, std::string& out) {
  const fs::path log = dataDir.parent_path() / (screen + ".log");
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the video driver keeps what it allocates
    const std::string png = (kShots / (screen + ".png")).string();
    const std::string dir = dataDir.string();
    const std::string n = std::to_string(frames);
    ::execl(kGame.c_str(), kGame.c_str(), "--screenshot", png.c_str(), "--screen", screen.c_str(),
            "--data-dir", dir.c_str(), "--frames", n.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  out = ReadAll(log);
  return status;
}

TEST(LoopWindow, TheLoopPlaysInTheWindowAndItsSavesComeBack) {
  ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built";
  std::string pattern = (fs::temp_directory_path() / "loop-window-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  const fs::path data = root / "data";
  fs::remove_all(kShots);
  fs::create_directories(kShots);

  std::string out;
  const int status = Shoot("LoopWalkthrough", data, 520, out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  // A picture of every screen on the way, none of them blank.
  for (const char* name : {"marketplace-listing", "shop", "buying-key", "inventory-new-items", "item-options",
                           "opening-inspection", "opening-roll", "inspection-accept", "inventory-won-item",
                           "selling", "sold-notification"}) {
    SCOPED_TRACE(name);
    fs::path found;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().find(std::string("-") + name + ".png") != std::string::npos)
        found = e.path();
    ASSERT_FALSE(found.empty()) << out;
    EXPECT_GT(fs::file_size(found), 8000u);
    fs::copy_file(found, kShots / found.filename(), fs::copy_options::overwrite_existing);
  }
  std::smatch sold, saved;
  ASSERT_TRUE(std::regex_search(out, sold, std::regex("walkthrough sold for \\$([0-9.]+)"))) << out;
  ASSERT_TRUE(std::regex_search(out, saved, std::regex("walkthrough saved ([0-9]+) items and \\$([0-9.]+)")))
      << out;
  EXPECT_GT(std::stof(sold[1].str()), 0) << "a bot bought the won item";
  const std::string items = saved[1].str(), dollars = saved[2].str();

  // The quit wrote the profile the walkthrough ended with.
  core::Data profile;
  ASSERT_EQ(core::DecodeData(ReadAll(data / "playerData.pd"), profile), std::nullopt);
  EXPECT_EQ(profile.nickname, "Mira");
  EXPECT_EQ(std::to_string(profile.items.size()), items);
  EXPECT_EQ(platform::Format("{0:0.00}", profile.dollars), dollars);
  EXPECT_LT(profile.dollars, 200) << "a case and keys were bought";

  // Started again on those saves, the game shows the same player, items and money.
  const int again = Shoot("LoopAfterRestart", data, 20, out);
  ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << out;
  EXPECT_NE(out.find("restarted with " + items + " items and $" + dollars + " for Mira"), std::string::npos)
      << out;
  EXPECT_GT(fs::file_size(kShots / "LoopAfterRestart.png"), 8000u);
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
