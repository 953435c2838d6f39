/*
 * Runs the save writer in both its modes and checks the files on disk, the counters and the
 * reports. Submit takes an encoder that fills a batch with the two files and returns a reason on
 * failure. TakeReports then hands out one result per submission, in order, and leaves none behind,
 * while afterCommit runs only for saves that reached the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/SaveFiles.h"

namespace {

namespace fs = std::filesystem;

// The log is declared before the context, so it is destroyed after it and the callback can still
// append while the context shuts down. That callback holds the address of this object.
struct SaveDir {
  fs::path path;
  std::vector<std::string> log;
  std::unique_ptr<core::GameContext> ctx;
  SaveDir() {
    std::string pattern = (fs::temp_directory_path() / "writer-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    core::GameOptions o;
    o.dataDir = path;
    o.manualClock = true;
    o.seeded = true;
    o.logLine = [this](const std::string& line) { log.push_back(line); };
    ctx = std::make_unique<core::GameContext>(o);
  }
  ~SaveDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(core::SaveFilePath(path, name), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// The texts are captured by value, since the thread may run the encoder after Submit has returned.
core::SaveEncoder Writes(std::string profile, std::string state) {
  return [profile, state](core::SaveBatch& batch) -> std::optional<std::string> {
    batch.Add(core::kPlayerDataFile, profile);
    batch.Add(core::kGameStateFile, state);
    return std::nullopt;
  };
}

// The browser build writes each save within Submit; the desktop's thread does the same work later.
// Both must commit the same saves in the same order, with the same reports.
TEST(SaveWriter, InlineAndOnItsThreadCommitTheSameSavesInOrder) {
  for (const bool writesInline : {true, false}) {
    SCOPED_TRACE(writesInline ? "inline" : "thread");
    SaveDir dir;
    int persisted = 0;
    dir.ctx->saveFiles.afterCommit = [&] { ++persisted; };
    // Declared after the directory, so the writer is gone before the context it refers to.
    core::SaveWriter writer(*dir.ctx, writesInline);
    EXPECT_EQ(writer.writesInline(), writesInline);

    writer.Submit(Writes("profile 1", "state 1"));
    if (writesInline) {
      // Nothing to wait for: the save is on disk when Submit returns.
      EXPECT_EQ(dir.Read(core::kPlayerDataFile), "profile 1");
      EXPECT_EQ(writer.committed(), 1u);
    }
    // Waiting after each submission lets every save finish before the next arrives, so none is
    // replaced.
    writer.Idle();
    writer.Submit([](core::SaveBatch&) -> std::optional<std::string> { throw std::runtime_error("bad record"); });
    writer.Idle();
    writer.Submit(Writes("profile 3", "state 3"));
    writer.Idle();

    EXPECT_EQ(dir.Read(core::kPlayerDataFile), "profile 3");
    EXPECT_EQ(dir.Read(core::kGameStateFile), "state 3");
    EXPECT_EQ(writer.submitted(), 3u);
    // The failed save counts here as well: three were dealt with, yet afterCommit ran twice.
    EXPECT_EQ(writer.committed(), 3u);
    EXPECT_EQ(writer.replaced(), 0u);
    EXPECT_EQ(persisted, 2) << "only a committed save goes to lasting storage";
    const auto reports = writer.TakeReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].error, std::nullopt);
    ASSERT_TRUE(reports[1].error.has_value());
    EXPECT_NE(reports[1].error->find("could not be encoded (bad record)"), std::string::npos) << *reports[1].error;
    EXPECT_EQ(reports[2].error, std::nullopt);
    EXPECT_TRUE(writer.TakeReports().empty());
  }
}

TEST(SaveWriter, AFailedCommitInlineKeepsThePreviousSaveAndIsNotPersisted) {
  SaveDir dir;
  int persisted = 0;
  dir.ctx->saveFiles.afterCommit = [&] { ++persisted; };
  core::SaveWriter writer(*dir.ctx, true);
  writer.Submit(Writes("profile 1", "state 1"));
  dir.ctx->saveFiles.faults.spaceLeft = 0;  // the disk is full from here on
  writer.Submit(Writes("profile 2", "state 2"));
  // No Idle is needed, because inline writing ends within Submit.
  const auto reports = writer.TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  ASSERT_TRUE(reports[1].error.has_value());
  EXPECT_NE(reports[1].error->find("the previous save stays"), std::string::npos) << *reports[1].error;
  EXPECT_EQ(dir.Read(core::kPlayerDataFile), "profile 1");
  EXPECT_EQ(persisted, 1);
}

}  // namespace
