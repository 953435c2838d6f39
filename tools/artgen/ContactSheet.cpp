/*
 * Builds one PNG page that shows folders of pictures as captioned tiles. WriteContactSheet works
 * in two passes: it first gathers the sorted file stems per folder, because the sheet's size
 * depends on the number of rows, then draws headers, tiles and captions while a running y moves
 * down the page. The row and header arithmetic of both passes must agree, or tiles run off the
 * sheet.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cairo.h>
#include <vector>

#include "Paint.h"

namespace artgen {
namespace {

// A cell is its tile plus spacing: 136 - 128 leaves 8 pixels between columns, and 118 - 96 leaves
// 22 for the caption.
constexpr int kMaxColumns = 20, kCellW = 136, kCellH = 118, kTileW = 128, kTileH = 96, kHeader = 34;

// Numbers in numeric order, so ids read as in the catalog; other names alphabetically.
bool NameLess(const std::string& a, const std::string& b) {
  // The empty check is needed because all_of is true for an empty range.
  const bool na = !a.empty() && std::all_of(a.begin(), a.end(), ::isdigit);
  const bool nb = !b.empty() && std::all_of(b.begin(), b.end(), ::isdigit);
  if (na != nb) return na;
  // A shorter digit string is the smaller number, "9" before "10", as long as ids carry no leading
  // zeros. Nothing is parsed, so long ids cannot overflow.
  if (na && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

bool WriteContactSheet(const std::filesystem::path& artDir, const std::filesystem::path& file,
                       const std::string& only, std::string& error) {
  static const char* kFolders[] = {"ItemSprites", "SkinPatterns",     "Collections", "Teams",      "WeaponsImages",
                                   "WeaponsHUD",  "Rarities",         "OtherGUI",    "Avatars",    "PrivateRanks",
                                   "MatchmakingRanks", "MapsImages"};
  if (file.extension() != ".png") {
    error = "the contact sheet is a PNG picture: name it *.png, not " + file.string();
    return false;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  size_t total = 0;
  for (const char* folder : kFolders) {
    if (!only.empty() && only != folder) continue;
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code a missing folder gives an end iterator instead of throwing, so it is
    // skipped like an empty one.
    for (const auto& f : std::filesystem::directory_iterator(artDir / folder, ec))
      if (f.path().extension() == ".png") names.push_back(f.path().stem().string());
    if (names.empty()) continue;
    std::sort(names.begin(), names.end(), NameLess);
    total += names.size();
    sections.emplace_back(folder, std::move(names));
  }
  if (sections.empty()) {
    error = "no pictures under " + artDir.string() + (only.empty() ? "" : " in " + only);
    return false;
  }
  // A short sheet stays narrow, so its tiles are not shrunk when it is shown whole.
  const size_t kColumns = std::min<size_t>(kMaxColumns, std::max<size_t>(6, static_cast<size_t>(std::ceil(std::sqrt(total * 2.0)))));
  size_t rows = 0;
  // A section starts on a fresh row, so its count is rounded up: 13 pictures in 6 columns take (13
  // + 5) / 6 = 3 rows.
  for (const auto& section : sections) rows += (section.second.size() + kColumns - 1) / kColumns;
  const int width = static_cast<int>(kColumns) * kCellW + 16;
  const int height = static_cast<int>(rows) * kCellH + static_cast<int>(sections.size()) * kHeader + 16;
  Picture sheet(width, height);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.11, 0.12, 0.14);
  cairo_paint(cr);
  double y = 8;
  for (const auto& [folder, names] : sections) {
    cairo_set_source_rgb(cr, 0.9, 0.75, 0.35);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 10, y + 24);
    cairo_show_text(cr, (folder + " (" + std::to_string(names.size()) + ")").c_str());
    y += kHeader;
    for (size_t i = 0; i < names.size(); ++i) {
      const double cx = 8 + static_cast<double>(i % kColumns) * kCellW, cy = y + static_cast<double>(i / kColumns) * kCellH;
      // The tile backdrop the game puts behind pictures.
      RoundedRect(cr, cx, cy, kTileW, kTileH, 6);
      cairo_set_source_rgb(cr, 0.2, 0.21, 0.25);
      cairo_fill(cr);
      const std::string path = (artDir / folder / (names[i] + ".png")).string();
      cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
      // An unreadable picture leaves its backdrop and caption. Cairo returns an error surface
      // rather than null, so the destroy below fits both outcomes.
      if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
        const double pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
        // A 256 by 256 picture gives min(0.5, 0.375), so it becomes 96 by 96 with 16 pixels free
        // on either side.
        const double s = std::min(kTileW / pw, kTileH / ph);
        cairo_save(cr);
        cairo_translate(cr, cx + (kTileW - pw * s) / 2, cy + (kTileH - ph * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      cairo_surface_destroy(pic);
      cairo_set_source_rgb(cr, 0.78, 0.8, 0.85);
      CenteredText(cr, names[i], cx + kTileW / 2.0, cy + kTileH + 10, kTileW, 11, false);
    }
    y += static_cast<double>((names.size() + kColumns - 1) / kColumns) * kCellH;
  }
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (!sheet.Save(dir, file.stem().string())) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace artgen
