/*
 * Replaces a file's content in crash-proof steps, reads files back whole, moves a file aside under
 * a stamped name and computes a checksum. WriteFileAtomically chains the temporary write, the
 * rename and the directory sync, and stops at the first step that returns a reason; an empty
 * optional means success. One FileFaults object is passed through all of these steps and keeps
 * counting across them, so its step numbers follow the order of the calls. Reading and moving
 * aside take no faults.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

std::string Why(const std::string& what, const std::filesystem::path& p, int err) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

// Counts one step; ends the process when the test asked for it there.
bool KillHere(FileFaults* faults) {
  // Counts before comparing, so the first step is number 1 and the default killAtStep of 0 does
  // not match it. This only reports the hit; the caller does the _exit.
  if (!faults) return false;
  return ++faults->steps == faults->killAtStep;
}

// Counts as one step however many write calls the loop needs. On false the reason is in errno, so
// the caller must save it before its next system call.
bool WriteAll(int fd, std::string_view bytes, FileFaults* faults) {
  if (KillHere(faults)) {
    // A kill in the middle of a write leaves it half done.
    (void)!::write(fd, bytes.data(), bytes.size() / 2);
    ::_exit(137);
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    size_t chunk = left;
    // With spaceLeft 10 and 25 bytes to write, at most 10 go out and spaceLeft drops to 0; the
    // next pass then fails with ENOSPC and leaves a partial file, as a full disk would.
    if (faults && faults->spaceLeft >= 0) {
      chunk = std::min<size_t>(chunk, static_cast<size_t>(faults->spaceLeft));
      if (chunk == 0) {
        errno = ENOSPC;
        return false;
      }
    }
    const ssize_t n = ::write(fd, p, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (faults && faults->spaceLeft >= 0) faults->spaceLeft -= n;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// "saves/a.dat" gives "saves/.a.dat.tmp". Staying in the same directory keeps the rename within
// one file system, and the fixed name lets the next write truncate a leftover.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

std::optional<std::string> WriteFileSynced(const std::filesystem::path& path, std::string_view bytes,
                                           FileFaults* faults) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Why("cannot create", path, errno);
  if (!WriteAll(fd, bytes, faults)) {
    const int err = errno;
    ::close(fd);
    return Why("cannot write", path, err);
  }
  if (KillHere(faults)) ::_exit(137);
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return Why("cannot flush", path, err);
  }
  // A delayed write error can surface at close, so its result counts as well.
  if (::close(fd) != 0) return Why("cannot close", path, errno);
  return std::nullopt;
}

std::optional<std::string> RenameFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                      FileFaults* faults) {
  if (KillHere(faults)) ::_exit(137);
  if (::rename(from.c_str(), to.c_str()) != 0) return Why("cannot replace", to, errno);
  return std::nullopt;
}

std::optional<std::string> SyncDirectory(const std::filesystem::path& dir, FileFaults* faults) {
  if (KillHere(faults)) ::_exit(137);
  // A bare file name has an empty parent path, which open would reject; "." stands for it.
  const auto name = dir.empty() ? std::filesystem::path(".") : dir;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Why("cannot open", name, errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a directory; their renames are as durable as they get.
  if (rc != 0 && err != EINVAL && err != EROFS) return Why("cannot flush", name, err);
  return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                               FileFaults* faults) {
  const auto dir = path.parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();

  // With a fresh FileFaults the steps are 1 write, 2 file sync, 3 rename, 4 directory sync. The
  // file sync must precede the rename, or the new name could reach the disk before its content.
  const auto temp = TemporaryPathFor(path);
  if (auto error = WriteFileSynced(temp, bytes, faults)) {
    ::unlink(temp.c_str());
    return error;
  }
  if (auto error = RenameFile(temp, path, faults)) {
    ::unlink(temp.c_str());
    return error;
  }
  return SyncDirectory(dir, faults);
}

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                         size_t maxBytes) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = Why("cannot open", path, errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path.string() + " is not a regular file";
    return ReadStatus::Failed;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    error = path.string() + " is " + std::to_string(st.st_size) + " bytes, more than a save file can be";
    return ReadStatus::TooLarge;
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Reaching the end before the size fstat gave is a failure, not a short result.
    if (n <= 0) {
      error = n == 0 ? path.string() + " shrank while it was read" : Why("cannot read", path, errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Filled only on success; the other statuses leave the caller's string as it was.
  out = std::move(data);
  return ReadStatus::Ok;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, const DateTime& now,
                                               std::string& error) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                now.Hour(), now.Minute(), now.Second());
  const std::string base = path.filename().string() + ".damaged-" + stamp;
  // The first try uses the plain stamped name, later ones add "-2" up to "-999".
  for (int n = 1; n < 1000; ++n) {
    const auto target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) continue;
    // link + unlink instead of rename: never replaces a file that appeared in the meantime.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return target;
    }
    // Another process took the name after the exists check, so the next number is tried. Other
    // link errors, such as a file system without hard links, fall through to rename.
    if (errno == EEXIST) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    error = Why("cannot move aside", path, errno);
    return std::nullopt;
  }
  error = "cannot move aside " + path.string() + ": too many damaged copies";
  return std::nullopt;
}

}  // namespace platform

namespace platform {

// The order, xor and then multiply, is what makes this FNV-1a, and the product wraps modulo 2^64.
// Reading bytes as unsigned char keeps values above 127 from being sign-extended. Empty input
// returns the start value.
uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace platform
