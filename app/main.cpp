#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/CatalogSummary.h"
#include "game/Game.h"
#include "platform/Format.h"

namespace {

constexpr const char* kUsage =
    "Usage: ./run [options]\n"
    "  --help              show this help\n"
    "  --headless          run without a window: load the content and print a summary\n"
    "  --data-dir DIR      keep the save files in DIR (default: the user's data directory)\n"
    "  --assets DIR        read the game content from DIR\n"
    "  --seed N            seed the random source, so a run can be replayed\n";

struct Options {
  core::GameOptions game;
  bool headless = true;  // the window comes later; headless is all there is for now
};

bool ParseArgs(const std::vector<std::string_view>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const auto a = args[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.game.dataDir = std::string(v);
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.game.assetsDir = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      const auto n = platform::ParseInt(v);
      if (!n || *n < 0) {
        error = "--seed needs a whole number, not \"" + std::string(v) + "\"";
        return false;
      }
      o.game.seed = static_cast<uint64_t>(*n);
      o.game.seeded = true;
    } else {
      error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (const auto a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options options;
  std::string error;
  if (!ParseArgs(args, options, error)) {
    std::cerr << "game: " << error << "\n" << kUsage;
    return 2;
  }
  game::Game g(options.game);
  if (auto failure = g.Start()) {
    std::cerr << "game: cannot start: " << *failure << "\n";
    return 1;
  }
  std::cout << core::CatalogSummary(g.ctx.database);
  return 0;
}
