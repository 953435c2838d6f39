// Saving and loading the largest files the game writes: a profile of 10 000 items and a game
// state with every list full. The Mono benchmarks time the standard BinaryFormatter on the very
// same bytes, in the same run, and report our figures beside theirs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/DataSystem.h"
#include "core/GameStateSystem.h"
#include "core/SaveRecords.h"
#include "platform/Random.h"

namespace {

namespace fs = std::filesystem;
using core::StatOptions;
using platform::DateTime;

// Gives the item a random set of stats, so records differ in length. Of 10 000 items about 8000
// carry a condition and wear, 1000 a StatTrak count and 200 a name tag. The draws come from the
// caller's generator, so adding or reordering one changes the items that follow.
core::ItemPtr RandomItem(platform::Random& r, int32_t id) {
  auto item = core::MakeItem(id);
  static const char* const kTiers[] = {"Factory New", "Minimal Wear", "Field Tested", "Well Worn",
                                       "Battle Scarred"};
  if (r.Chance(0.8f)) {
    char wear[40];
    // Fourteen decimals, a colon and up to three digits take 20 characters for a value below ten,
    // which fits the buffer with its terminator.
    std::snprintf(wear, sizeof wear, "%.14f:%d", r.Value(), r.Int(0, 360));
    item->AddStat(StatOptions::Condition, kTiers[r.Int(0, 4)]);
    item->AddStat(StatOptions::Wear, std::string(wear));
  }
  if (r.Chance(0.1f)) item->AddStat(StatOptions::StatTrak, std::to_string(r.Int(0, 5000)));
  if (r.Chance(0.05f)) item->AddStat(StatOptions::Souvenir);
  // The first failed chance ends the loop, so s is a cap and not the count: with s at 4, four
  // stickers come up in 0.3^4, or about 0.8%, of cases.
  for (int s = r.Int(0, 4); s > 0 && r.Chance(0.3f); --s)
    item->AddStat(StatOptions::Sticker, std::to_string(r.Int(1, 900)));
  // Quote marks and bytes beyond ASCII, so the encoders also meet a text whose byte count differs
  // from its character count.
  if (r.Chance(0.02f)) item->AddStat(StatOptions::Nametag, "\"Budget Skin\" \xe2\x98\x86");
  if (r.Chance(0.1f)) item->AddStat(StatOptions::isNew);
  return item;
}

// The seed and the date are constants, so runs encode comparable profiles.
core::Data BigProfile() {
  platform::Random r(10000);
  core::Data d = core::Data::Create(DateTime::FromParts(2026, 12, 23, 9, 0, 0));
  d.nickname = "Jun";
  for (int i = 0; i < 10000; ++i) d.items.push_back(RandomItem(r, r.Int(1, 2000)));
  // Mission rewards take ids 3000 to 3002, apart from the 1 to 2000 asked for the inventory.
  for (int m = 0; m < 3; ++m)
    d.operation.missionsList.push_back(
        {core::MissionType::Kills, {2, 10}, "Karst AR:Deathmatch", RandomItem(r, 3000 + m), false});
  return d;
}

core::GameStateData FullGameState() {
  platform::Random r(20000);
  core::GameStateData g;
  const auto now = DateTime::FromParts(2026, 12, 23, 9, 0, 0);
  g.currentMatch.teams = {core::TeamCard{"Falcons", 60, 1.33f, 9}, core::TeamCard{"Ravens", 40, 1.75f, 7}};
  // Odd bots back Ravens and even ones Falcons, 100 each, with at least one item staked.
  for (int b = 0; b < 200; ++b) {
    core::MatchBets bet{"bot_" + std::to_string(b), b % 2 ? "Ravens" : "Falcons", {}};
    for (int k = r.Int(1, 6); k > 0; --k) bet.bet.push_back(RandomItem(r, r.Int(1, 2000)));
    g.currentMatch.betsList.push_back(std::move(bet));
  }
  g.currentMatch.startingTime = now;
  g.ongoingOperation = {"Nightglass", now};
  // The second reward is null, so saving and loading also cover an empty item slot.
  g.rewards = {{now, now}, {RandomItem(r, 77), nullptr}};
  g.casesID = {11, 12};
  g.lastCaseUpdate = now;
  for (int l = 0; l < 6; ++l) {
    core::Lottery lottery{l, RandomItem(r, 500 + l), 490, {}};
    // Player t holds the pairs 4t+1 to 4t+3 and 4t+4 to 4t+4: t = 0 gives 1 to 3 and 4, t = 99
    // gives 397 to 399 and 400. No two players share a number.
    for (int t = 0; t < 100; ++t)
      lottery.players.push_back(
          {{{t * 4 + 1, t * 4 + 3}, {t * 4 + 4, t * 4 + 4}}, "bot_" + std::to_string(t)});
    g.lotteryList.push_back(std::move(lottery));
  }
  g.lotteryTime = now;
  for (int h = 0; h < 5; ++h) {
    core::MatchHistory history{core::MatchResult::Victory, "Harbor", {8, 6}, {}, now, now};
    for (int p = 0; p < 10; ++p)
      history.players.push_back({"bot_" + std::to_string(p), p % 2, {p, 10 - p, 3 * p}});
    g.matchesHistory.push_back(std::move(history));
  }
  return g;
}

// Built on the first call and kept until the process ends, so the benchmarks share one constant
// profile and the reference stays valid. State does the same for the game state.
const core::Data& Profile() {
  static const core::Data d = BigProfile();
  return d;
}
const core::GameStateData& State() {
  static const core::GameStateData g = FullGameState();
  return g;
}

// The input is the same on each pass, so the size kept from the last one stands for them all.
void BM_EncodeProfile(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = core::EncodeData(Profile());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["file_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_EncodeProfile)->Unit(benchmark::kMillisecond);

void BM_DecodeProfile(benchmark::State& state) {
  const std::string bytes = core::EncodeData(Profile());
  for (auto _ : state) {
    // A fresh object for each pass, so nothing decoded earlier is left in it. Making and freeing
    // it is part of the time.
    core::Data d;
    // The decoder returns an optional error text, so a value here means failure.
    if (core::DecodeData(bytes, d)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(d.items.data());
  }
}
BENCHMARK(BM_DecodeProfile)->Unit(benchmark::kMillisecond);

void BM_EncodeGameState(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = core::EncodeGameState(State());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["file_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_EncodeGameState)->Unit(benchmark::kMillisecond);

void BM_DecodeGameState(benchmark::State& state) {
  const std::string bytes = core::EncodeGameState(State());
  for (auto _ : state) {
    // Fresh on each pass, as in the profile's benchmark.
    core::GameStateData g;
    if (core::DecodeGameState(bytes, g)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(g.lotteryList.data());
  }
}
BENCHMARK(BM_DecodeGameState)->Unit(benchmark::kMillisecond);

// The whole save and load through the data directory: encode, temporary file, flush to the disk,
// rename; read and decode.
struct Files {
  // Must stay above ctx: Options assigns dir while ctx is being initialised, and a dir declared
  // later would then be initialised again and lose the path.
  fs::path dir;
  core::GameContext ctx{Options()};
  // Copies, declared before the two systems that are constructed with them. Loading writes here
  // and leaves the shared constants alone.
  core::Data profile = Profile();
  core::GameStateData gameState = State();
  core::DataSystem data{ctx, profile};
  core::GameStateSystem stateSystem{ctx, gameState};

  core::GameOptions Options() {
    std::string pattern = (fs::temp_directory_path() / "save-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in the buffer and returns a pointer into it, so the pattern must
    // be a writable string. dir takes its own copy before the string goes.
    dir = ::mkdtemp(pattern.data());
    core::GameOptions o;
    o.dataDir = dir;
    o.manualClock = true;
    return o;
  }
  ~Files() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_SaveProfileAndGameStateFiles(benchmark::State& state) {
  Files f;
  for (auto _ : state) {
    f.data.Save();
    f.stateSystem.SaveSecondaryData();
  }
}
BENCHMARK(BM_SaveProfileAndGameStateFiles)->Unit(benchmark::kMillisecond);

void BM_LoadProfileAndGameStateFiles(benchmark::State& state) {
  Files f;
  // One save up front puts the files in place for the loop to read.
  f.data.Save();
  f.stateSystem.SaveSecondaryData();
  for (auto _ : state) {
    f.data.LoadProfile();
    f.stateSystem.LoadSecondaryData();
  }
  if (f.profile.items.size() != 10000) state.SkipWithError("the profile did not load");
}
BENCHMARK(BM_LoadProfileAndGameStateFiles)->Unit(benchmark::kMillisecond);

// ---- the standard BinaryFormatter on the same bytes

fs::path Driver() {
  // The environment variable wins. Otherwise the path starts two levels above the running program:
  // build/bench/prog leads to build/tests/interop.
  if (const char* env = std::getenv("NRBF_INTEROP_EXE")) return env;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tests" / "interop" /
         "NrbfInterop.exe";
}

// The average wall time of one call: 20 runs in 50 ms give 2.5. runs must be above zero, as it is
// the divisor.
template <typename F>
double MillisecondsPer(int runs, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Encodes the graph once, hands the bytes to the Mono driver through a file, then times our decode
// and encode in this process. kind tells the driver which graph to expect and also names the file.
template <typename T>
void CompareWithMono(benchmark::State& state, const char* kind, const T& graph,
                     std::string (*encode)(const T&),
                     std::optional<std::string> (*decode)(std::string_view, T&)) {
  const fs::path driver = Driver();
  if (!fs::exists(driver)) {
    state.SkipWithError(("the BinaryFormatter driver is not built: " + driver.string()).c_str());
    return;
  }
  const std::string bytes = encode(graph);
  // The process id and kind keep parallel runs and the two benchmarks from sharing a file.
  const fs::path file =
      fs::temp_directory_path() / ("save-bench-" + std::to_string(::getpid()) + "-" + kind + ".pd");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before mono opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  // Passed to the driver and used for our own timing, so both sides are asked for the same number
  // of runs.
  constexpr int kRuns = 20;
  const std::string command =
      "mono " + driver.string() + " bench " + kind + " " + file.string() + " " + std::to_string(kRuns);
  double monoLoad = -1, monoSave = -1;
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    // Both figures must parse. Anything less puts monoLoad back to -1, which the check after the
    // loop takes as failure.
    if (!p || std::fscanf(p, "load_ms=%lf save_ms=%lf", &monoLoad, &monoSave) != 2) monoLoad = -1;
    if (p) pclose(p);
    // Manual time is in seconds, so a load of 12 ms is set as 0.012. The reported time is thus
    // Mono's load figure, without the start of its process.
    state.SetIterationTime(monoLoad / 1000);
  }
  // Removed before the failure check, so neither way out leaves it behind.
  fs::remove(file);
  if (monoLoad < 0) {
    state.SkipWithError("mono did not run the driver");
    return;
  }
  const double ourLoad = MillisecondsPer(kRuns, [&] {
    T out{};
    benchmark::DoNotOptimize(decode(bytes, out));
  });
  const double ourSave = MillisecondsPer(kRuns, [&] { benchmark::DoNotOptimize(encode(graph)); });
  state.counters["mono_load_ms"] = monoLoad;
  state.counters["mono_save_ms"] = monoSave;
  state.counters["ours_load_ms"] = ourLoad;
  state.counters["ours_save_ms"] = ourSave;
  // Above 1 means ours is faster: 30 ms against 6 ms gives 5.
  state.counters["load_x_faster"] = monoLoad / ourLoad;
  state.counters["save_x_faster"] = monoSave / ourSave;
}

void BM_MonoBinaryFormatterProfile(benchmark::State& state) {
  CompareWithMono<core::Data>(state, "data", Profile(), core::EncodeData, core::DecodeData);
}
// One iteration is enough, as the driver is itself asked for 20 runs.
BENCHMARK(BM_MonoBinaryFormatterProfile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MonoBinaryFormatterGameState(benchmark::State& state) {
  CompareWithMono<core::GameStateData>(state, "gamestate", State(), core::EncodeGameState,
                                       core::DecodeGameState);
}
BENCHMARK(BM_MonoBinaryFormatterGameState)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
