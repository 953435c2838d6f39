// The game program itself: what a run leaves in its data directory, and how it quits on a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/SaveRecords.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process and judges it by its exit status, its log and the save
// files it leaves. StartGame forks and hands back the process id, and WaitFor polls that id until
// the process ends or a deadline passes. One test runs the game twice on one folder and compares
// the saves byte for byte; the other waits for output in the log, sends a signal and expects an
// orderly exit with the saves written.
const fs::path kGame = fs::path(GAME_TEST_BINARY_DIR).parent_path() / "app" / "game";

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "app-quit-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts the game headless on the fixture catalog; its output goes to `log`.
pid_t StartGame(const fs::path& dataDir, const fs::path& log, const char* runFor) {
  // The parent returns at once with the child's id. The child never returns from this function: it
  // either becomes the game or leaves with 127, which the tests see as a failed run.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::freopen(log.c_str(), "w", stdout);
  // Opened for appending, so that the log isn't emptied a second time.
  std::freopen(log.c_str(), "a", stderr);
  const std::string dir = dataDir.string();
  const std::string assets = (fs::path(GAME_FIXTURES_DIR) / "catalog").string();
  ::execl(kGame.c_str(), kGame.c_str(), "--headless", "--data-dir", dir.c_str(), "--assets", assets.c_str(),
          "--seed", "5", "--run-for", runFor, nullptr);
  ::_exit(127);
}

// The exit status, or -1 when the game is still running after `seconds`.
int WaitFor(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    // With WNOHANG the call gives 0 while the child runs. The value returned is the raw wait
    // status, to be read with WIFEXITED and WEXITSTATUS.
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The child has been killed and reaped by now. WIFEXITED is false for -1, so a timeout fails the
  // callers' checks.
  return -1;
}

class AppQuit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(kGame)) << kGame << " is not built"; }
};

TEST_F(AppQuit, ASecondRunLoadsTheFirstRunsSaveAndWritesItBackUnchanged) {
  TempDir dir;
  const int first = WaitFor(StartGame(dir.path / "data", dir.path / "first.log", "0"), 120);
  ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0) << ReadAll(dir.path / "first.log");
  const std::string profile = ReadAll(dir.path / "data" / "playerData.pd");
  const std::string state = ReadAll(dir.path / "data" / "gameState.pd");
  core::Data d;
  // DecodeData returns an error when it fails, so false means the profile was read.
  ASSERT_FALSE(core::DecodeData(profile, d));
  EXPECT_EQ(d.dollars, 200);
  EXPECT_TRUE(d.items.empty());

  const int second = WaitFor(StartGame(dir.path / "data", dir.path / "second.log", "0"), 120);
  ASSERT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << ReadAll(dir.path / "second.log");
  // Equal bytes show that loading lost nothing and that writing the same state gives the same
  // file.
  EXPECT_EQ(ReadAll(dir.path / "data" / "playerData.pd"), profile);
  EXPECT_EQ(ReadAll(dir.path / "data" / "gameState.pd"), state);
}

TEST_F(AppQuit, InterruptAndTerminateQuitTheGameThroughItsQuitSave) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    // A fresh folder for each signal, so saves from the SIGINT round can't satisfy the SIGTERM
    // round.
    TempDir dir;
    const fs::path log = dir.path / "game.log";
    const pid_t game = StartGame(dir.path / "data", log, "300");
    // Running once the summary is out; nothing is saved before the quit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(log).find("Medal") == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(ReadAll(log).find("Medal"), std::string::npos) << ReadAll(log);
    EXPECT_FALSE(fs::exists(dir.path / "data" / "playerData.pd"));
    ::kill(game, sig);
    const int status = WaitFor(game, 60);
    // A process killed by the signal's default action would not count as exited, so the game has
    // to catch the signal and return 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << ReadAll(log);
    for (const char* f :
         {"playerData.pd", "marketplaceData.pd", "pricesHistory.pd", "botsData.pd", "gameState.pd"}) {
      EXPECT_TRUE(fs::exists(dir.path / "data" / f)) << f;
    }
  }
}

}  // namespace
