/*
 * Leaves a text report behind when the process dies of a fatal signal, and finds that report on a
 * later start. The CrashHandler constructor stores the report folder in globals and installs
 * OnFatalSignal, which writes the file, restores the earlier handler and raises the signal again.
 * TakeUnseenCrashReport depends on the file name built there, "crash-", digits and ".txt", so the
 * two must change together. The code reached from the handler keeps to fixed buffers and direct
 * system calls, since the heap may be unusable by then.
 */
#include "core/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <ctime>

#include "platform/AtomicFile.h"

namespace core {
namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Reachable from the signal handler, which gets no argument of ours. Written only while arming.
char g_reportDir[4096];
// Shares its index with kFatalSignals: g_previous[i] is the earlier action of kFatalSignals[i].
struct sigaction g_previous[kFatalSignals.size()];
bool g_armed = false;

// Async-signal-safe helpers: no allocation, no stdio.
size_t Append(char* out, size_t at, size_t cap, const char* text) {
  while (*text && at + 1 < cap) out[at++] = *text++;
  // The loop stops one short of cap, which leaves room for this terminator; a 256-byte buffer
  // takes at most 255 characters. `at` must be below cap on entry.
  out[at] = '\0';
  return at;
}

size_t AppendNumber(char* out, size_t at, size_t cap, long long value) {
  char digits[24];
  int n = 0;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the lowest long long, whose positive
  // counterpart does not fit the signed type.
  unsigned long long v =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // Digits come out lowest first, so 120 is stored as 0, 2, 1 and written backwards below. The
  // body runs at least once, so 0 gives "0".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 23);
  if (negative && at + 1 < cap) out[at++] = '-';
  while (n > 0 && at + 1 < cap) out[at++] = digits[--n];
  out[at] = '\0';
  return at;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
  }
  return "unknown signal";
}

void WriteText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    // write may take only part of the text, so the loop carries on from where it stopped and gives
    // up on an error.
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void OnFatalSignal(int sig) {
  const time_t now = ::time(nullptr);
  // The 64 extra bytes hold "/crash-", the number and ".txt" even after the longest folder name
  // accepted.
  char path[sizeof g_reportDir + 64];
  size_t at = Append(path, 0, sizeof path, g_reportDir);
  at = Append(path, at, sizeof path, "/crash-");
  at = AppendNumber(path, at, sizeof path, static_cast<long long>(now));
  Append(path, at, sizeof path, ".txt");

  // With O_APPEND, a second report in the same second is added to the file instead of overwriting
  // it.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char line[256];
    size_t n = Append(line, 0, sizeof line, "The game stopped on signal ");
    n = AppendNumber(line, n, sizeof line, sig);
    n = Append(line, n, sizeof line, ": ");
    n = Append(line, n, sizeof line, SignalName(sig));
    n = Append(line, n, sizeof line, "\nTime: ");
    n = AppendNumber(line, n, sizeof line, static_cast<long long>(now));
    Append(line, n, sizeof line, " seconds since 1970-01-01 UTC\nBacktrace:\n");
    WriteText(fd, line);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
  // Hand the signal back to its previous owner, so the process ends (and dumps core) as before.
  for (size_t i = 0; i < kFatalSignals.size(); ++i) {
    // The signal is blocked while its handler runs, so the raise below takes effect once this
    // function returns, with the earlier action back in place.
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
  }
  ::raise(sig);
}

}  // namespace

CrashHandler::CrashHandler(const std::filesystem::path& reportDir) {
  const std::string dir = reportDir.string();
  // Only one handler can be armed at a time, and a folder name that does not fit is refused, not
  // cut. In both cases Armed() stays false.
  if (g_armed || dir.size() >= sizeof g_reportDir) return;
  std::memcpy(g_reportDir, dir.c_str(), dir.size() + 1);
  // backtrace() loads its unwinder on first use; do that now, not inside the handler.
  void* warm[1];
  ::backtrace(warm, 1);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // The signal falls back to its default action as the handler is entered, so a second fault of
  // that kind during the report ends the process and does not start the handler again.
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
  g_armed = armed_ = true;
}

CrashHandler::~CrashHandler() {
  // An object that never armed must not undo the handlers of the one that did.
  if (!armed_) return;
  for (size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  g_armed = false;
}

// Tests the folder by really writing a small file, which also covers causes that permission bits
// would not show, such as a full disk.
std::optional<std::string> CheckAppServices(const std::filesystem::path& dataDir) {
  const auto probe = dataDir / ".write-check";
  if (auto error = platform::WriteFileAtomically(probe, "ok"))
    return "DataDirectoryNotWritable (" + *error + ")";
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return std::nullopt;
}

std::optional<std::filesystem::path> TakeUnseenCrashReport(const std::filesystem::path& dataDir) {
  const auto seenPath = dataDir / "crashReports.seen";
  // Below any real time stamp, so without a readable marker file every report counts as new.
  long long seen = -1;
  {
    std::string text, error;
    if (platform::ReadWholeFile(seenPath, text, error, 64) == platform::ReadStatus::Ok)
      seen = std::strtoll(text.c_str(), nullptr, 10);
  }
  long long newest = seen;
  std::optional<std::filesystem::path> report;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string name = entry.path().filename().string();
    // "crash-" and ".txt" take 10 characters together, so a valid name is longer than that.
    if (name.rfind("crash-", 0) != 0 || name.size() <= 10 || name.substr(name.size() - 4) != ".txt") continue;
    const std::string digits = name.substr(6, name.size() - 10);
    // Up to 18 digits always fit a long long, so stoll cannot throw.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 18) continue;
    const long long stamp = std::stoll(digits);
    // With 100 marked as seen and reports 90, 120 and 150 present, 150 is returned and becomes the
    // new mark, which covers 120 as well.
    if (stamp > newest) {
      newest = stamp;
      report = entry.path();
    }
  }
  if (report) platform::WriteFileAtomically(seenPath, std::to_string(newest));
  return report;
}

std::string AppServicesFailureLine(const std::string& status) {
  return "Could not resolve all crash-reporting dependencies: " + status;
}

}  // namespace core
