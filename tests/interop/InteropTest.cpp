// The test of truth for the save files: the standard .NET BinaryFormatter (Mono's) must read what
// the game writes, and the game must read what the BinaryFormatter writes from the same classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/SaveRecords.h"
#include "tests/interop/Samples.h"
#include "tests/match/CompetitiveGame.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDriver = fs::path(GAME_TEST_BINARY_DIR) / "interop" / "NrbfInterop.exe";

struct MonoRun {
  int status = -1;
  std::string out;
};

// Runs the driver under Mono; its output and error text come back together.
MonoRun Mono(const std::string& args) {
  const std::string command = "mono " + kDriver.string() + " " + args + " 2>&1";
  MonoRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  r.status = pclose(p);
  return r;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// One root type: its sample, its encoder, and "decode then dump" (empty on a load error, with
// the error in `error`).
struct Kind {
  std::string name;
  std::function<std::string()> sampleDump;
  std::function<std::string()> encodeSample;
  std::function<std::string(const std::string&, std::string&)> decodeDump;
  std::function<std::string(const std::string&)> reencode;
};

template <typename T, typename Enc, typename Dec, typename DumpFn>
Kind MakeKind(std::string name, std::function<T()> sample, Enc encode, Dec decode, DumpFn dump) {
  Kind k;
  k.name = std::move(name);
  k.sampleDump = [=] { return dump(sample()); };
  k.encodeSample = [=] { return encode(sample()); };
  k.decodeDump = [=](const std::string& bytes, std::string& error) {
    T out{};
    if (auto e = decode(bytes, out)) {
      error = *e;
      return std::string();
    }
    return dump(out);
  };
  k.reencode = [=](const std::string& bytes) {
    T out{};
    if (decode(bytes, out)) return std::string();
    return encode(out);
  };
  return k;
}

std::vector<Kind> Kinds() {
  using namespace interop;
  std::vector<Kind> kinds;
  kinds.push_back(MakeKind<core::Data>("data", SampleProfile, core::EncodeData, core::DecodeData,
                                       [](const core::Data& d) { return Dump(d); }));
  kinds.push_back(MakeKind<core::GameStateData>("gamestate", SampleGameState, core::EncodeGameState,
                                                core::DecodeGameState,
                                                [](const core::GameStateData& g) { return Dump(g); }));
  kinds.push_back(
      MakeKind<std::vector<core::ItemLot>>("lots", SampleLots, core::EncodeItemLots, core::DecodeItemLots,
                                           [](const std::vector<core::ItemLot>& l) { return Dump(l); }));
  kinds.push_back(MakeKind<std::vector<core::PriceLastBuy>>(
      "prices", SamplePrices, core::EncodePriceHistory, core::DecodePriceHistory,
      [](const std::vector<core::PriceLastBuy>& p) { return Dump(p); }));
  kinds.push_back(MakeKind<std::string>(
      "text", SampleText, [](const std::string& s) { return core::EncodeText(s); }, core::DecodeText,
      [](const std::string& s) { return DumpText(s); }));
  return kinds;
}

class MonoInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kDriver)) << kDriver
                                     << " was not built: Mono's compiler (mcs) was missing when the "
                                     << "build was configured; scripts/setup installs mono-mcs";
    const MonoRun version = Mono("");  // prints its usage, exit 2
    ASSERT_NE(version.out.find("usage"), std::string::npos)
        << "Mono does not run (" << version.out << "); scripts/setup installs mono-runtime";
    dir_ = fs::temp_directory_path() / ("nrbf-interop-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(MonoInterop, EveryRootTypeRoundTripsBothWays) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const std::string expected = k.sampleDump();

    // The two samples are the same graph.
    const MonoRun sample = Mono("dump-sample " + k.name);
    ASSERT_EQ(sample.status, 0) << sample.out;
    EXPECT_EQ(sample.out, expected);

    // The BinaryFormatter reads what we write.
    const fs::path ours = dir_ / (k.name + "-ours.bin");
    WriteAll(ours, k.encodeSample());
    const MonoRun read = Mono("dump " + k.name + " " + ours.string());
    ASSERT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, expected);

    // We read what the BinaryFormatter writes from its own graph, and saving that again gives
    // the very bytes we write for the sample.
    const fs::path theirs = dir_ / (k.name + "-mono.bin");
    const MonoRun written = Mono("sample " + k.name + " " + theirs.string());
    ASSERT_EQ(written.status, 0) << written.out;
    std::string error;
    EXPECT_EQ(k.decodeDump(ReadAll(theirs), error), expected) << error;
    EXPECT_EQ(k.reencode(ReadAll(theirs)), ReadAll(ours));

    // And what it writes back from a graph it read from us.
    const fs::path again = dir_ / (k.name + "-mono-again.bin");
    const MonoRun resaved = Mono("resave " + k.name + " " + ours.string() + " " + again.string());
    ASSERT_EQ(resaved.status, 0) << resaved.out;
    EXPECT_EQ(k.decodeDump(ReadAll(again), error), expected) << error;
  }
}

// The game state a real game saves after six Competitive matches (the last five kept, their
// players and times) reads in the BinaryFormatter as the game holds it.
TEST_F(MonoInterop, TheSavedMatchHistoryOfAPlayedGameReads) {
  matchgame::CompetitiveGame run("interop");
  auto g = run.Make(9);
  for (int m = 1; m <= 6; ++m) {
    ASSERT_TRUE(matchgame::CompetitiveGame::PlayWithoutMap(*g, "Map " + std::to_string(m), m % 2 == 1)) << m;
    g->Advance(30);
  }
  g->Quit();
  ASSERT_EQ(g->gameState.matchesHistory.size(), 5u);
  const MonoRun read = Mono("dump gamestate " + (run.dir / "gameState.pd").string());
  ASSERT_EQ(read.status, 0) << read.out;
  EXPECT_EQ(read.out, interop::Dump(g->gameState));
}

}  // namespace
