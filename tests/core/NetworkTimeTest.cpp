/*
 * Checks NetworkTime from single helpers up to a whole query. The first tests pin the byte swap
 * and the conversion of a 1900-based timestamp to local time, with Expected computing the same
 * moment by another route. The next ones play the server on a LoopbackSocket, once answering with
 * a handmade packet and once staying silent. The last starts a real daemon through Chrony and
 * compares the served time with the local clock. Nothing leaves the loopback interface, and each
 * server takes a port the kernel picked, so parallel runs do not collide.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/NetworkTime.h"
#include "platform/Clock.h"

namespace {

namespace fs = std::filesystem;
using core::NetworkTime;
using platform::DateTime;

// The value is 2025-12-17 22:40:00 UTC. It lies above 2^31, so code that read the seconds as a
// signed 32-bit number would get a negative time and fail here.
constexpr uint32_t kSeconds = 3'975'000'000u;  // a moment in 2025, counted from 1900

// The sum is made in UTC and only then turned into local time, so the expected value follows
// whatever zone the test machine is set to, as the result does.
DateTime Expected(uint64_t millisecondsSince1900) {
  const auto epoch = DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
  return DateTime{epoch.ticks + static_cast<int64_t>(millisecondsSince1900) * DateTime::kTicksPerMillisecond,
                  platform::DateTimeKind::Utc}
      .ToLocalFromUtc();
}

// Only the low 32 bits count: 0x1122334455667788 loses its upper half, and the remaining
// 0x55667788 comes back as 0x88776655.
TEST(NetworkTime, SwapEndiannessReversesTheLowFourBytes) {
  const std::pair<uint64_t, uint32_t> cases[] = {
      {0x12345678u, 0x78563412u}, {0x1122334455667788ull, 0x88776655u}, {0, 0},
      {0xffu, 0xff000000u},       {0xffffffffu, 0xffffffffu},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NetworkTime::SwapEndianness(in), out) << std::hex << in;
}

// Milliseconds are fraction * 1000 / 2^32, rounded down. 429496730 gives 100.00000009 and so 100,
// while 0xffffffff gives 999.9999998 and must stay 999; dividing by 0xffffffff instead would round
// it up to the next second.
TEST(NetworkTime, TheFractionAddsItsShareOfASecond) {
  const std::pair<uint32_t, uint64_t> cases[] = {
      {0, 0},
      {2147483648u, 500},  // half the range: exactly half a second
      {0xffffffffu, 999},  // never a whole second
      {429496730u, 100},
  };
  for (const auto& [fraction, ms] : cases) {
    SCOPED_TRACE(fraction);
    const DateTime t = NetworkTime::FromTimestamp(kSeconds, fraction);
    // The seconds are widened before the multiplication, because 3975000000 * 1000 does not fit in
    // 32 bits.
    EXPECT_EQ(t.ticks, Expected(uint64_t{kSeconds} * 1000 + ms).ticks);
    EXPECT_EQ(t.kind, platform::DateTimeKind::Local);
  }
}

// A UDP socket on loopback with a port of its own.
struct LoopbackSocket {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  uint16_t port = 0;
  // The port is left at zero for bind, which makes the kernel choose a free one; getsockname then
  // reads back which one it was.
  LoopbackSocket() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    timeval t{10, 0};  // the test never hangs on a server that got nothing
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  }
  ~LoopbackSocket() { ::close(fd); }
};

// Writes v in network byte order, highest byte first: kSeconds is 0xECEDAFC0 and lands as EC ED AF
// C0. The caller keeps at + 3 inside the 48 bytes.
void PutWord(std::array<uint8_t, 48>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 24);
  b[at + 1] = static_cast<uint8_t>(v >> 16);
  b[at + 2] = static_cast<uint8_t>(v >> 8);
  b[at + 3] = static_cast<uint8_t>(v);
}

TEST(NetworkTime, ReadsTheTransmitTimestampOfTheAnswer) {
  LoopbackSocket server;
  // Larger than the 48 bytes expected, so a request that is too long shows in requestSize instead
  // of being cut to fit.
  std::array<uint8_t, 64> request{};
  ssize_t requestSize = -1;
  std::thread answer([&] {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    requestSize =
        ::recvfrom(server.fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (requestSize <= 0) return;
    std::array<uint8_t, 48> reply{};
    reply[0] = 0x1C;            // version 3, mode 4 (server)
    PutWord(reply, 32, 12345);  // receive timestamp: must not be read
    PutWord(reply, 40, kSeconds);
    PutWord(reply, 44, 2147483648u);
    ::sendto(server.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  });
  // The socket was bound before the thread started, so a request sent before recvfrom runs waits
  // in the socket's queue and is not lost.
  const DateTime t = NetworkTime::GetNetworkTime("127.0.0.1", server.port);
  // The thread writes request and requestSize, so they may be read only after the join.
  answer.join();
  EXPECT_EQ(t.ticks, Expected(uint64_t{kSeconds} * 1000 + 500).ticks);
  ASSERT_EQ(requestSize, 48);
  // The bits are 00 011 011: no leap warning, version 3, mode 3 (client).
  EXPECT_EQ(request[0], 0x1B);
  for (size_t i = 1; i < 48; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
}

TEST(NetworkTime, NoAnswerIsAnErrorAfterThreeSeconds) {
  // The port is bound but never read, so the datagram is accepted without a refusal and the client
  // has to sit out its own timeout.
  LoopbackSocket silent;
  const auto start = std::chrono::steady_clock::now();
  try {
    NetworkTime::GetNetworkTime("127.0.0.1", silent.port);
    FAIL() << "a silent server gave a time";
  } catch (const core::NetworkTimeError& e) {
    EXPECT_NE(std::string(e.what()).find("did not answer within 3 seconds"), std::string::npos) << e.what();
  }
  // The lower bound sits 100 ms under the three seconds to leave room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
}

TEST(NetworkTime, AHostThatDoesNotResolveIsAnError) {
  EXPECT_THROW(NetworkTime::GetNetworkTime(""), core::NetworkTimeError);
}

// A real NTP server: chrony serving its own clock on a loopback port, nothing else.
class Chrony {
 public:
  explicit Chrony(const fs::path& dir) {
    LoopbackSocket probe;  // a free port, handed to the server
    port = probe.port;
    ::close(probe.fd);
    // The destructor still runs on probe; with the old number it could close a descriptor opened
    // since.
    probe.fd = -1;
    const fs::path conf = dir / "chrony.conf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the child reads it. "local stratum 8" lets the daemon serve its own clock without an
    // upstream source.
    std::ofstream(conf) << "port " << port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                        << "cmdport 0\npidfile " << (dir / "chronyd.pid").string() << "\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string confPath = conf.string();
      const std::string log = (dir / "chronyd.log").string();
      // Output goes to a file in dir so that a failing test can print what the daemon said.
      std::freopen(log.c_str(), "w", stderr);
      std::freopen(log.c_str(), "w", stdout);
      // -x: never touch the system clock; -d: stay in the foreground.
      if (::geteuid() == 0) {
        ::execl(kChronyd, kChronyd, "-x", "-d", "-u", "root", "-f", confPath.c_str(), nullptr);
      } else {
        ::execl(kChronyd, kChronyd, "-x", "-d", "-f", confPath.c_str(), nullptr);
      }
      ::_exit(127);
    }
  }
  ~Chrony() {
    // After a failed fork pid_ is -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Gives the daemon up to 50 * 100 ms = 5 seconds to end by itself before it is killed
    // outright.
    for (int i = 0; i < 50; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  static constexpr const char* kChronyd = "/usr/sbin/chronyd";
  uint16_t port = 0;

 private:
  pid_t pid_ = -1;
};

TEST(NetworkTime, AsksARealTimeServerOnLoopback) {
  ASSERT_TRUE(fs::exists(Chrony::kChronyd)) << "chrony is not installed; scripts/setup installs it";
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "chrony-test-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  {
    // The inner scope ends the daemon before its directory is removed below.
    Chrony server(dir);
    std::optional<DateTime> answer;
    std::string lastError;
    // The server needs a moment to open its port; until then the query is refused at once.
    for (int attempt = 0; attempt < 50 && !answer && server.Running(); ++attempt) {
      try {
        answer = NetworkTime::GetNetworkTime("127.0.0.1", server.port);
      } catch (const core::NetworkTimeError& e) {
        lastError = e.what();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    std::ifstream log(dir / "chronyd.log");
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(answer.has_value()) << lastError << "\nchronyd said:\n" << logText;
    const double offset = answer->SecondsSince(platform::RealLocalNow());
    EXPECT_LT(std::abs(offset), 5.0) << "the served time is " << offset << " s off the local clock";
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
