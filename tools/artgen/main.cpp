// Draws the game's pictures and synthesizes its sounds from the catalogs, so nothing is downloaded
// and every name the screens look up exists. Run by the build; writes into the build tree.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Art.h"
#include "ContactSheet.h"

namespace {

// The exit code 2 marks a wrong command line, apart from the 1 returned when the work itself
// fails.
int Usage() {
  std::cerr << "usage: artgen ASSETS_DIR OUT_DIR [--contact-sheet FILE.png [--only FOLDER]]\n"
               "       artgen --contact-sheet FILE.png ART_DIR [--only FOLDER]   (from pictures already drawn)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> plain;
  std::string sheet, only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option takes the next argument as its value whatever that looks like. As the last
    // argument it has no value left to take, so it falls to the branch below and the usage is
    // printed.
    if ((a == "--contact-sheet" || a == "--only") && i + 1 < argc) {
      (a == "--only" ? only : sheet) = argv[++i];
    } else if (a.starts_with("--")) {
      return Usage();
    } else {
      plain.push_back(a);
    }
  }
  std::string error;
  // One directory is enough only together with a sheet; one directory alone goes on to the count
  // check and ends in the usage.
  if (plain.size() == 1 && !sheet.empty()) {  // a sheet of pictures drawn before
    if (!artgen::WriteContactSheet(plain[0], sheet, only, error)) {
      std::cerr << "artgen: " << error << "\n";
      return 1;
    }
    std::cout << "artgen: contact sheet written to " << sheet << "\n";
    return 0;
  }
  if (plain.size() != 2) return Usage();
  const std::filesystem::path assets = plain[0], out = plain[1];
  const auto start = std::chrono::steady_clock::now();
  // A negative count signals failure and leaves the reason in error, while zero still passes as
  // success.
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
  // Reached only when both steps succeeded, so a run that fails in either does not write the
  // stamp. The temporary stream closes at the end of the statement.
  std::ofstream(out / "art.stamp") << pictures << " pictures, " << sounds << " sounds\n";
  std::cout << "artgen: " << pictures << " pictures and " << sounds << " sounds in " << seconds << " s\n";
  if (!sheet.empty()) {
    if (!artgen::WriteContactSheet(out, sheet, only, error)) {
      std::cerr << "artgen: " << error << "\n";
      return 1;
    }
    std::cout << "artgen: contact sheet written to " << sheet << "\n";
  }
  return 0;
}
