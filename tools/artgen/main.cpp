// Draws the game's pictures and synthesizes its sounds from the catalogs, so nothing is downloaded
// and every name the screens look up exists. Run by the build; writes into the build tree.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Art.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: artgen ASSETS_DIR OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path assets = argv[1], out = argv[2];
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const int pictures = artgen::DrawAll(assets, out, error);
  if (pictures < 0) {
    std::cerr << "artgen: " << error << "\n";
    return 1;
  }
  const int sounds = artgen::MakeSounds(assets, out, error);
  if (sounds < 0) {
    std::cerr << "artgen: " << error << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ofstream(out / "art.stamp") << pictures << " pictures, " << sounds << " sounds\n";
  std::cout << "artgen: " << pictures << " pictures and " << sounds << " sounds in " << seconds << " s\n";
  return 0;
}
