#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace core {

// Stands in for a crash-reporting service: while armed, a fatal signal (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL) writes a short report (signal, time, backtrace) into the data directory as
// "crash-<unix seconds>.txt", then lets the signal end the process as it would have.
// Signal handlers belong to the whole process, so the app arms one handler, not each game; the
// report directory is the one process-wide value the handler can reach.
class CrashHandler {
 public:
  explicit CrashHandler(const std::filesystem::path& reportDir);
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  bool Armed() const { return armed_; }

 private:
  bool armed_ = false;
};

// The start-up check that replaces the crash-reporting dependency check: the data directory
// must exist (it is created when missing) and take a file. Returns the failing status, or
// nothing when the directory is usable.
std::optional<std::string> CheckAppServices(const std::filesystem::path& dataDir);

// The newest crash report ("crash-<unix seconds>.txt") in the data directory that no start has
// told the player about yet; it is marked as told ("crashReports.seen"), so each is told once.
std::optional<std::filesystem::path> TakeUnseenCrashReport(const std::filesystem::path& dataDir);

// The log line of a failed check.
std::string AppServicesFailureLine(const std::string& status);

}  // namespace core
