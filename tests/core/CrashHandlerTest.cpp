/*
 * Checks that a fatal signal leaves a readable report in the data directory and still ends the
 * process. Each signal is raised in a forked child that arms its own handler, while the parent
 * waits, looks at how the child ended and reads the report from the shared temporary directory.
 * The remaining tests stay in one process: a second handler is refused while the first lives, and
 * the start-up check accepts or rejects a data directory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CrashHandler.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "crash-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and it creates the
    // directory under a name no one else has.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code the removal can't throw, which in a destructor would end the test
    // program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Gives the text of the first crash-*.txt file found, or an empty string if there is none, so that
// a lacking report shows up as failed searches in the caller.
std::string ReportIn(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto name = e.path().filename().string();
    if (name.rfind("crash-", 0) == 0 && e.path().extension() == ".txt") {
      std::ifstream in(e.path());
      std::ostringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
  }
  return {};
}

TEST(CrashHandler, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
  struct Case {
    int signal;
    const char* name;
  };
  for (const Case c : {Case{SIGABRT, "SIGABRT"}, Case{SIGSEGV, "SIGSEGV"}, Case{SIGBUS, "SIGBUS"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit or the signal, never by returning: that would run the rest of
    // the tests twice and delete the directory before the parent reads it. Exit code 3 means the
    // handler was not armed, 4 that the signal did not end the process, and the parent rejects
    // both.
    if (child == 0) {
      std::freopen("/dev/null", "w", stderr);  // the sanitizers' own crash report is not ours
      core::CrashHandler handler(dir.path);
      if (!handler.Armed()) ::_exit(3);
      ::raise(c.signal);
      ::_exit(4);  // not reached: the signal ends the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The sanitizers of the test build take SIGSEGV and SIGBUS over once our report is written
    // and exit instead of dying by the signal; either way the process ends.
    EXPECT_TRUE(WIFSIGNALED(status) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4));
    // SIGABRT is not among the signals taken over, so here the child must really die by the
    // signal.
    if (c.signal == SIGABRT) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    }
    const std::string report = ReportIn(dir.path);
    EXPECT_NE(report.find(std::string("signal ") + std::to_string(c.signal) + ": " + c.name),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Time: "), std::string::npos);
    const auto trace = report.find("Backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    // The heading "Backtrace:\n" is 11 characters long, so this wants at least 10 characters after
    // it.
    EXPECT_GT(report.size(), trace + 20) << "no frames";
  }
}

TEST(CrashHandler, OnlyOneHandlerIsArmedAtATime) {
  TempDir dir;
  core::CrashHandler first(dir.path);
  EXPECT_TRUE(first.Armed());
  // The first handler is still in scope, so this one must stay unarmed.
  core::CrashHandler second(dir.path);
  EXPECT_FALSE(second.Armed());
}

TEST(CrashHandler, TheStartUpCheckWantsAWritableDataDirectory) {
  TempDir dir;
  EXPECT_EQ(core::CheckAppServices(dir.path), std::nullopt);
  EXPECT_TRUE(fs::is_empty(dir.path));  // the probe is gone again
  EXPECT_EQ(core::CheckAppServices(dir.path / "made" / "now"), std::nullopt);

  // No directory can be made below a regular file, whoever runs the test; removed write permission
  // would not stop root.
  std::ofstream(dir.path / "a-file") << "x";
  const auto status = core::CheckAppServices(dir.path / "a-file" / "data");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->rfind("DataDirectoryNotWritable (", 0), 0u) << *status;
  EXPECT_EQ(
      core::AppServicesFailureLine(*status).rfind("Could not resolve all crash-reporting dependencies: ", 0),
      0u);
}

}  // namespace
