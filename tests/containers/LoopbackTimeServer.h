#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace timeserver {

// A UDP socket on loopback with a port of its own; it never answers.
struct SilentSocket {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  uint16_t port = 0;
  SilentSocket() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentSocket() {
    if (fd >= 0) ::close(fd);
  }
};

// A real NTP server: chrony serving its own clock on a loopback port, in a folder of its own.
class Chrony {
 public:
  static constexpr const char* kChronyd = "/usr/sbin/chronyd";

  Chrony() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chrony-reward-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    {
      SilentSocket probe;  // a free port, handed to the server
      port = probe.port;
    }
    const auto conf = dir_ / "chrony.conf";
    std::ofstream(conf) << "port " << port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                        << "cmdport 0\npidfile " << (dir_ / "chronyd.pid").string() << "\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string confPath = conf.string();
      const std::string log = (dir_ / "chronyd.log").string();
      std::freopen(log.c_str(), "w", stderr);
      std::freopen(log.c_str(), "w", stdout);
      // -x: never touch the system clock; -d: stay in the foreground.
      if (::geteuid() == 0)
        ::execl(kChronyd, kChronyd, "-x", "-d", "-u", "root", "-f", confPath.c_str(), nullptr);
      else
        ::execl(kChronyd, kChronyd, "-x", "-d", "-f", confPath.c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Chrony() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      bool gone = false;
      for (int i = 0; i < 50 && !gone; ++i) {
        gone = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (!gone) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  uint16_t port = 0;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

}  // namespace timeserver
