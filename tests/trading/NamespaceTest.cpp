/*
 * Runs the real game binary twice, each copy in its own network namespace, so that discovery by
 * broadcast and the trade are tried across separate processes and network stacks. The test joins
 * two namespaces, saves two profiles from in-process games, spawns a host and a guest on those
 * folders, waits for both to exit, then checks their printed output and loads the saved profiles
 * again. The order matters: the profiles must be on disk before the processes start, and both
 * processes must have ended before the folders are reread.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/trading/TradeFixture.h"

namespace trading::test {
namespace {

// Runs a command line through the shell and says whether it succeeded; its output goes to `log`.
bool Run(const std::string& command, const std::string& log = "/dev/null") {
  // The log is opened for appending, so the output of a whole chain of commands collects in one
  // file.
  return std::system((command + " >>" + log + " 2>&1").c_str()) == 0;
}

// Two network namespaces joined by a veth pair on 10.199.0.0/24, made for one test and removed
// after it. Nothing leaves them.
struct NamespacePair {
  std::string a, b, vethA, vethB;
  bool made = false;
  std::string log;

  explicit NamespacePair(const std::string& logFile) : log(logFile) {
    // The process id keeps parallel runs apart. Linux limits an interface name to 15 characters;
    // "cwA" with a seven-digit id takes 10.
    const std::string id = std::to_string(::getpid());
    a = "cwtradeA" + id;
    b = "cwtradeB" + id;
    vethA = "cwA" + id;
    vethB = "cwB" + id;
    // The chain stops at the first failing command, so `made` is true only if every step worked.
    // Addresses are set after the ends are moved, because moving an interface to another namespace
    // drops its addresses.
    made = Run("ip netns add " + a, log) && Run("ip netns add " + b, log) &&
           Run("ip link add " + vethA + " type veth peer name " + vethB, log) &&
           Run("ip link set " + vethA + " netns " + a, log) && Run("ip link set " + vethB + " netns " + b, log) &&
           Run("ip -n " + a + " addr add 10.199.0.1/24 broadcast 10.199.0.255 dev " + vethA, log) &&
           Run("ip -n " + b + " addr add 10.199.0.2/24 broadcast 10.199.0.255 dev " + vethB, log) &&
           Run("ip -n " + a + " link set " + vethA + " up", log) &&
           Run("ip -n " + b + " link set " + vethB + " up", log) && Run("ip -n " + a + " link set lo up", log) &&
           Run("ip -n " + b + " link set lo up", log);
  }
  // Also runs after a setup that stopped halfway; commands for names that were never made fail,
  // and their results are ignored.
  ~NamespacePair() {
    // Removing a namespace removes the veth end inside it, and with it the pair.
    Run("ip netns del " + a, log);
    Run("ip netns del " + b, log);
    // Needed when setup stopped before the ends were moved: the pair then still sits in the
    // current namespace and outlives both deletions above.
    Run("ip link del " + vethA, log);
  }
};

// Starts `ip netns exec NS GAME args...` with its output in `out`; returns the process id.
pid_t Spawn(const std::string& ns, const std::vector<std::string>& args, const std::string& out) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only the child gets here. Redirected streams survive the exec, so the game's output lands in
  // these two files.
  std::freopen(out.c_str(), "w", stdout);
  std::freopen((out + ".err").c_str(), "w", stderr);
  std::vector<std::string> all{"ip", "netns", "exec", ns, GAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must stay unchanged from here until the
  // exec.
  for (auto& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  ::execvp("ip", argv.data());
  ::_exit(127);
}

// Waits for the process; kills it once the time is up. Returns its exit status, or -1.
int WaitFor(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  // With WNOHANG a child that is still running gives 0, so the loop looks again every 50 ms. A
  // child ended by a signal has no exit code and gives -1, just as a timeout does.
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A saved profile with these items, in a folder of its own.
void SaveProfile(const std::string& who, const std::string& nickname, const std::vector<int32_t>& ids) {
  game::Game g(TradeGameOptions(who, nickname));
  std::filesystem::remove_all(g.ctx.options.dataDir);
  g.players.botsCount = 0;
  ASSERT_EQ(g.Start(), std::nullopt);
  for (const auto id : ids) Give(g, id);
  ASSERT_EQ(g.dataSystem.Save(), std::nullopt);
}

// Unlike SaveProfile this keeps the folder, so Start loads what the spawned process left there.
std::vector<int32_t> SavedIds(const std::string& who, const std::string& nickname) {
  game::Game g(TradeGameOptions(who, nickname));
  g.players.botsCount = 0;
  EXPECT_EQ(g.Start(), std::nullopt);
  return Ids(g.playerData.items);
}

TEST(TradeNamespaceTest, TwoProcessesFindEachOtherByBroadcastAndTrade) {
  const std::string dir = std::string(GAME_TEST_BINARY_DIR) + "/trade-netns-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  if (::getuid() != 0) GTEST_SKIP() << "network namespaces need root; the two-process trade is not run";
  NamespacePair ns(dir + "/ip.log");
  if (!ns.made) GTEST_SKIP() << "network namespaces cannot be made here (" << Slurp(dir + "/ip.log") << ")";

  SaveProfile("ns-host", "Hana", {kMarlin, kPaperCrane});
  SaveProfile("ns-guest", "Gus", {kKestrel, kTalon, kVandal});
  // The folder name holds this process's id, so the path is worked out here and handed to the
  // children, whose own ids differ.
  const auto options = [](const std::string& who) { return TradeGameOptions(who, "").dataDir.string(); };
  const std::string assets = std::string(GAME_FIXTURES_DIR) + "/items";
  const pid_t host = Spawn(ns.a,
                           {"--headless", "--trade-host", "--give", "200", "--data-dir", options("ns-host"), "--assets",
                            assets, "--seed", "1", "--trade-timeout", "40"},
                           dir + "/host.out");
  const pid_t guest = Spawn(ns.b,
                            {"--headless", "--trade-join", "10.199.0.255", "--give", "201,300", "--data-dir",
                             options("ns-guest"), "--assets", assets, "--seed", "2", "--trade-timeout", "40"},
                            dir + "/guest.out");
  // Both waits share this one deadline, which lies beyond the 40 seconds each process gets as its
  // own trade timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  const int guestStatus = WaitFor(guest, deadline);
  const int hostStatus = WaitFor(host, deadline);
  const std::string hostOut = Slurp(dir + "/host.out"), guestOut = Slurp(dir + "/guest.out");
  ASSERT_EQ(guestStatus, 0) << guestOut << Slurp(dir + "/guest.out.err");
  ASSERT_EQ(hostStatus, 0) << hostOut << Slurp(dir + "/host.out.err");

  EXPECT_NE(guestOut.find("Found Hana at 10.199.0.1"), std::string::npos) << guestOut;
  EXPECT_NE(guestOut.find("Gave: 201 "), std::string::npos) << guestOut;
  EXPECT_NE(guestOut.find("Received: 200 "), std::string::npos) << guestOut;
  EXPECT_NE(hostOut.find("Gave: 200 "), std::string::npos) << hostOut;
  EXPECT_NE(hostOut.find("Received: 201 "), std::string::npos) << hostOut;
  // Hana starts with 200, 500, loses 200 and gets 201, 300 at the end. Gus starts with 201, 300,
  // 203, keeps 203 and gets 200 after it.
  EXPECT_EQ(SavedIds("ns-host", "Hana"), (std::vector<int32_t>{kPaperCrane, kKestrel, kTalon}));
  EXPECT_EQ(SavedIds("ns-guest", "Gus"), (std::vector<int32_t>{kVandal, kMarlin}));
}

}  // namespace
}  // namespace trading::test
