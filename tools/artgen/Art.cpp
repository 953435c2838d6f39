/*
 * Draws the whole picture set with cairo from the JSON catalogs in an assets folder and saves it
 * in named subfolders. DrawAll loads the lists, then draws the fixed pictures (rarities, icons,
 * avatars, ranks), then those named by the data (emblems, teams, maps, weapons), then the item
 * sprites and their variants, and last the hidden pool pictures. Each picture is saved through one
 * shared Book, whose atomic count becomes the return value. Only the item sprites run on several
 * threads: their jobs read lookup tables by reference, so those tables have to be complete before
 * RunJobs starts and stay unchanged until it returns. Random-looking detail comes from hashes and
 * fixed seeds, not from a clock.
 */
#include "Art.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "Paint.h"
#include "Containers.h"
#include "Emblems.h"
#include "Models.h"
#include "Shapes.h"

namespace artgen {
namespace {

using nlohmann::json;

// The position here is the rarity number: RarityPictures uses one index for this list, for
// kRarityColors and for the thresholds in RarityGlow, so all of them must keep the same order and
// length.
const char* kRarities[] = {"Consumer", "Industrial", "Milspec", "Restricted", "Classified", "Covert"};
const Rgb kRarityColors[] = {FromBytes(170, 190, 210), FromBytes(100, 150, 210), FromBytes(70, 100, 255),
                             FromBytes(130, 70, 255),  FromBytes(210, 50, 230),  FromBytes(230, 75, 75)};
const Rgb kGold = FromBytes(240, 190, 60);

// Returns nullopt and fills error on failure; on success error is left as it was, so an earlier
// message survives a later good read.
std::optional<json> ReadJson(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The false argument turns exceptions off, so malformed text comes back as a discarded value
  // that the next test catches.
  auto j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    error = file.string() + " is not valid JSON";
    return std::nullopt;
  }
  return j;
}

// Case-insensitive key access, as the game reads its catalogs.
const json* Key(const json& obj, std::string_view key) {
  // Catalog elements need not be objects; returning null here lets Text and EnumText fall back to
  // their defaults for them.
  if (!obj.is_object()) return nullptr;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (k.size() != key.size()) continue;
    bool same = true;
    for (size_t i = 0; i < k.size() && same; ++i) same = std::tolower(k[i]) == std::tolower(key[i]);
    // The pointer leads into obj itself, so it is valid only while that JSON value lives and stays
    // unchanged.
    if (same) return &*it;
  }
  return nullptr;
}
// A missing key and a value of another type both give an empty string, so callers can't tell them
// apart.
std::string Text(const json& obj, std::string_view key) {
  const json* v = Key(obj, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
// Accepts an enum stored either as a number or as its name. With kRarityNames, 2 gives "Milspec",
// while 9, -1 or a missing key gives "Consumer", the first name. A string is returned as it
// stands, without checking that it is in the list. The list must not be empty, because the
// fallback is front().
std::string EnumText(const json& obj, std::string_view key, const std::vector<std::string>& names) {
  const json* v = Key(obj, key);
  if (!v) return names.front();
  if (v->is_number_integer()) {
    const auto i = v->get<int>();
    return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : names.front();
  }
  return v->is_string() ? v->get<std::string>() : names.front();
}

const std::vector<std::string> kRarityNames{"Consumer", "Industrial", "Milspec", "Restricted", "Classified", "Covert"};
// Numbers in the catalog are positions in these lists, so inserting or reordering a name changes
// what existing data means. The names themselves are compared as literals in DrawAll ("Knife",
// "Collection", "KeyNeeded" and so on) and have to match there too.
const std::vector<std::string> kTypeNames{"Weapon", "Knife", "Container", "Key", "Sticker", "Utility", "Gloves", "Medal"};
const std::vector<std::string> kWeaponTypes{"Pistol", "Shotgun", "Heavy", "SMG", "Rifle", "SniperRifle"};
const std::vector<std::string> kStatNames{"Collection", "KeyNeeded", "StatTrak", "Souvenir",
                                          "Drop",       "KnifeCollection", "Tournament", "PriceList"};

// One catalog item after the enum fields are turned into names. The stats map goes from option
// name to its text value; an option that is absent differs from one that is present but empty.
struct Entry {
  int id = 0;
  std::string name, skin, rarity, type;
  std::map<std::string, std::string> stats;
};


// Counts what it writes; pictures are saved from several threads at once.
class Book {
 public:
  Book(std::filesystem::path out) : out_(std::move(out)) {}
  void Save(const Picture& p, const std::string& folder, const std::string& name) {
    // Only successful saves are counted, and a failed one is not reported in any other way. Saving
    // twice under one name counts twice.
    if (p.Save(out_ / folder, name)) ++count_;
  }
  int Count() const { return count_; }

 private:
  std::filesystem::path out_;
  // Atomic because RunJobs threads call Save on the same Book; out_ needs no such care, as it is
  // only read after construction.
  std::atomic<int> count_ = 0;
};

// Runs the jobs on a few threads; each job draws and saves its own pictures.
void RunJobs(std::vector<std::function<void()>>& jobs) {
  // hardware_concurrency may return 0 when the number is unknown; the lower bound of 1 then still
  // gives a thread to do the work.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::atomic<size_t> next = 0;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // The shared counter hands each index to exactly one thread, so long and short jobs balance
      // themselves. A thread stops at its first index past the end. A job must not let an
      // exception escape, since that would end the program.
      for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    });
  // Joining before returning keeps next, jobs and whatever the jobs hold by reference alive for as
  // long as a thread may use them.
  for (auto& th : pool) th.join();
}

// A rounded strip in one colour, fading from left to right (tabs, result plates).
void FadingStrip(cairo_t* cr, double w, double h, Rgb c, double fromAlpha, double toAlpha, double radius) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, fromAlpha);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, toAlpha);
  RoundedRect(cr, 0, 0, w, h, radius);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so this gives up only the local
  // one. The same create, set, fill, destroy order is used for the gradients throughout.
  cairo_pattern_destroy(g);
}

void Background(cairo_t* cr, double w, double h, Rgb c, double radius) {
  // The gradient is centred slightly above the middle and reaches 0.75 of the longer side; for a
  // 256 by 256 tile that is centre (128, 115.2) and radius 192. A corner radius of 0 is passed for
  // the full backdrop.
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, std::max(w, h) * 0.75);
  const Rgb inner = Mix(c, {0.12, 0.13, 0.16}, 0.45), outer = Darker(c, 0.82);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, outer.r, outer.g, outer.b);
  RoundedRect(cr, 0, 0, w, h, radius);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The glow of the higher rarities behind a tile's picture: a halo of the rarity's colour, and
// from Classified on, faint rays.
void RarityGlow(cairo_t* cr, double w, double h, Rgb c, int rarity, double radius) {
  // Takes the rarity as an index into kRarities: Restricted (3) gets 0.26, Classified (4) 0.42 and
  // Covert (5) 0.6. Lower ones get 0 and return before anything is drawn, so callers can call this
  // for every rarity.
  const double strength = rarity >= 5 ? 0.6 : rarity == 4 ? 0.42 : rarity == 3 ? 0.26 : 0;
  if (strength <= 0) return;
  cairo_save(cr);
  RoundedRect(cr, 0, 0, w, h, radius);
  // The halo below is painted over the whole surface, so the clip is what keeps it inside the
  // rounded corners. The closing restore lifts the clip again for the caller's later drawing.
  cairo_clip(cr);
  const double cx = w / 2, cy = h * 0.42, r = std::max(w, h) * 0.55;
  if (rarity >= 4) {
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, strength * 0.5);
    cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 0);
    const int rays = 16;
    for (int k = 0; k < rays; ++k) {
      // With 16 rays the spacing is 22.5 degrees and d is 4.5 degrees, so each ray is 9 degrees
      // wide with 13.5 degrees of gap. All rays gather in one path and are filled once, after the
      // loop.
      const double a = k * 2 * M_PI / rays, d = M_PI / rays * 0.4;
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + std::cos(a - d) * r, cy + std::sin(a - d) * r);
      cairo_line_to(cr, cx + std::cos(a + d) * r, cy + std::sin(a + d) * r);
      cairo_close_path(cr);
    }
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
  }
  cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.75);
  const Rgb hot = Lighter(c, 0.35);
  cairo_pattern_add_color_stop_rgba(halo, 0, hot.r, hot.g, hot.b, strength);
  cairo_pattern_add_color_stop_rgba(halo, 0.5, c.r, c.g, c.b, strength * 0.45);
  // The last stop is fully transparent and a radial gradient extends its end colour outward, so
  // painting beyond the halo's radius adds nothing.
  cairo_pattern_add_color_stop_rgba(halo, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  cairo_restore(cr);
}

// Saves six pictures for each of the six rarities plus two single ones, 38 in all. File names are
// the rarity name with a suffix, and the plain name is the tile itself.
void RarityPictures(Book& book) {
  for (int i = 0; i < 6; ++i) {
    const std::string r = kRarities[i];
    const Rgb c = kRarityColors[i];
    {  // the tile background: dark glow with a rarity bar at the foot
      Picture p(256, 256);
      Background(p.cr(), 256, 256, c, 14);
      // The glow goes between background and bar: drawn later it would tint the solid bar, drawn
      // earlier the opaque background would hide it.
      RarityGlow(p.cr(), 256, 256, c, i, 14);
      SetColor(p.cr(), c);
      RoundedRect(p.cr(), 0, 240, 256, 16, 4);
      cairo_fill(p.cr());
      book.Save(p, "Rarities/", r);
    }
    {  // the inspection backdrop
      Picture p(960, 600);
      Background(p.cr(), 960, 600, c, 0);
      cairo_set_line_width(p.cr(), 1);
      // Faint rings at radii 60, 100 and so on up to 580; the outer ones run past the 960 by 600
      // picture and are cut off at its edge.
      for (int k = 0; k < 14; ++k) {
        SetColor(p.cr(), Lighter(c, 0.3), 0.05);
        cairo_arc(p.cr(), 480, 270, 60.0 + k * 40, 0, 2 * M_PI);
        cairo_stroke(p.cr());
      }
      book.Save(p, "Rarities/", r + "BG");
    }
    {  // the small background of a staked item
      Picture p(128, 128);
      Background(p.cr(), 128, 128, c, 10);
      RarityGlow(p.cr(), 128, 128, c, i, 10);
      SetColor(p.cr(), c);
      cairo_set_line_width(p.cr(), 4);
      // A line is centred on its path, so a 4 wide line on a rectangle inset by 2 reaches exactly
      // to the picture's edge without being cut. The card frame below does the same with 6 and 3.
      RoundedRect(p.cr(), 2, 2, 124, 124, 10);
      cairo_stroke(p.cr());
      book.Save(p, "Rarities/", r + "Bet");
    }
    {  // the new-item card frame
      Picture p(320, 400);
      Background(p.cr(), 320, 400, c, 18);
      // The glow is given a height of 360, not 400, which centres it in the area above the 40 high
      // bar at the foot.
      RarityGlow(p.cr(), 320, 360, c, i, 18);
      SetColor(p.cr(), c);
      cairo_set_line_width(p.cr(), 6);
      RoundedRect(p.cr(), 3, 3, 314, 394, 18);
      cairo_stroke(p.cr());
      RoundedRect(p.cr(), 0, 360, 320, 40, 10);
      cairo_fill(p.cr());
      book.Save(p, "Rarities/", r + "Preview");
    }
    {  // a tab strip
      Picture p(256, 64);
      FadingStrip(p.cr(), 256, 64, c, 0.9, 0.15, 8);
      book.Save(p, "Rarities/", r + "Tab");
    }
    {  // the end-of-match drop card
      Picture p(256, 320);
      Background(p.cr(), 256, 320, c, 14);
      RarityGlow(p.cr(), 256, 260, c, i, 14);
      // Above y = 200 the first stop extends, so the upper part stays untouched and the colour
      // rises to 0.8 only towards the foot. The rounded rectangle covers the full card so that the
      // lower corners match the background.
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 200, 0, 320);
      cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
      cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.8);
      RoundedRect(p.cr(), 0, 0, 256, 320, 14);
      cairo_set_source(p.cr(), g);
      cairo_fill(p.cr());
      cairo_pattern_destroy(g);
      book.Save(p, "Rarities/", r + "Drop");
    }
  }
  {  // the golden tile of rare special items
    Picture p(256, 256);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 256, 256);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.38, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.93, 0.75, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.3, 0.05);
    RoundedRect(p.cr(), 0, 0, 256, 256, 14);
    cairo_set_source(p.cr(), g);
    cairo_fill(p.cr());
    cairo_pattern_destroy(g);
    SetColor(p.cr(), {1, 0.95, 0.7}, 0.8);
    cairo_set_line_width(p.cr(), 4);
    RoundedRect(p.cr(), 3, 3, 250, 250, 13);
    cairo_stroke(p.cr());
    book.Save(p, "Rarities/", "Gold");
  }
  {
    Picture p(320, 400);
    Background(p.cr(), 320, 400, FromBytes(90, 96, 110), 18);
    book.Save(p, "Rarities/", "defaultPreview");
  }
}

void IconDisk(cairo_t* cr, Rgb c) {
  // The inner circle sits up and to the left of the disk's centre, which puts the highlight there
  // and makes the disk look domed.
  cairo_pattern_t* g = cairo_pattern_create_radial(54, 50, 4, 64, 64, 60);
  const Rgb hi = Lighter(c, 0.35), lo = Darker(c, 0.35);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_arc(cr, 64, 64, 58, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void OtherPictures(Book& book) {
  // Draws the disk, then hands the context to a callback that works in a fixed 128 by 128 space.
  auto icon = [&](const std::string& name, Rgb c, auto&& draw) {
    Picture p(128, 128);
    IconDisk(p.cr(), c);
    // IconDisk leaves its gradient as the source, so white is set here; callbacks that need
    // another colour set it themselves.
    SetColor(p.cr(), {1, 1, 1});
    draw(p.cr());
    book.Save(p, "OtherGUI/", name);
  };
  icon("CoinsIcon", FromBytes(230, 170, 40), [](cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
      // The squash to 0.4 turns the circle into an ellipse. Restoring before the stroke matters:
      // the path keeps its shape, but the pen is no longer scaled, so the outline is evenly 2
      // wide. The coins are stacked upwards at y = 84, 68 and 52, each covering part of the one
      // below.
      cairo_save(cr);
      cairo_translate(cr, 64, 84 - i * 16);
      cairo_scale(cr, 1, 0.4);
      cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
      cairo_restore(cr);
      SetColor(cr, {1, 0.93, 0.6});
      cairo_fill_preserve(cr);
      SetColor(cr, {0.55, 0.38, 0.05});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  });
  icon("JackpotIcon", FromBytes(200, 60, 160), [](cairo_t* cr) {
    for (int k = 0; k < 5; ++k) {
      // Steps of 144 degrees visit every second of five evenly spaced points, which traces a
      // five-pointed star starting at the top. The default winding rule fills its middle as well.
      // Ranks uses the same construction.
      const double a = -M_PI / 2 + k * 4 * M_PI / 5;
      if (k == 0) cairo_move_to(cr, 64 + 38 * std::cos(a), 66 + 38 * std::sin(a));
      cairo_line_to(cr, 64 + 38 * std::cos(a), 66 + 38 * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  icon("CrashIcon", FromBytes(40, 170, 110), [](cairo_t* cr) {
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 28, 96);
    cairo_curve_to(cr, 60, 92, 80, 70, 96, 32);
    cairo_stroke(cr);
    cairo_move_to(cr, 100, 24);
    cairo_line_to(cr, 82, 34);
    cairo_line_to(cr, 100, 44);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  icon("AdIcon", FromBytes(60, 120, 230), [](cairo_t* cr) {
    RoundedRect(cr, 26, 36, 76, 56, 10);
    cairo_fill(cr);
    // This is the disk's own base colour, so the play triangle looks like a hole in the white
    // plate. Change it together with the colour passed to icon.
    SetColor(cr, FromBytes(60, 120, 230));
    cairo_move_to(cr, 56, 50);
    cairo_line_to(cr, 78, 64);
    cairo_line_to(cr, 56, 78);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  icon("Success", FromBytes(50, 180, 80), [](cairo_t* cr) {
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 36, 66);
    cairo_line_to(cr, 56, 86);
    cairo_line_to(cr, 94, 44);
    cairo_stroke(cr);
  });
  icon("Cancel", FromBytes(200, 60, 60), [](cairo_t* cr) {
    cairo_set_line_width(cr, 12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 40, 40);
    cairo_line_to(cr, 88, 88);
    cairo_move_to(cr, 88, 40);
    cairo_line_to(cr, 40, 88);
    cairo_stroke(cr);
  });
  icon("Question", FromBytes(80, 86, 100), [](cairo_t* cr) { CenteredText(cr, "?", 64, 66, 90, 80); });
  icon("UpgraderIcon", FromBytes(230, 120, 40), [](cairo_t* cr) {
    cairo_move_to(cr, 64, 22);
    cairo_line_to(cr, 100, 62);
    cairo_line_to(cr, 78, 62);
    cairo_line_to(cr, 78, 104);
    cairo_line_to(cr, 50, 104);
    cairo_line_to(cr, 50, 62);
    cairo_line_to(cr, 28, 62);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  icon("TradeUpIcon", FromBytes(120, 80, 220), [](cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
      RoundedRect(cr, 30 + i * 8, 30 + i * 8, 50, 60, 6);
      // Opacity goes 0.5, 0.75, 1, so the card in front, drawn last, is the solid one.
      SetColor(cr, {1, 1, 1}, 0.5 + i * 0.25);
      cairo_fill(cr);
    }
  });
  icon("MissionIcon", FromBytes(200, 150, 40), [](cairo_t* cr) { CenteredText(cr, "!", 64, 66, 90, 80); });
  icon("LotteryIcon", FromBytes(220, 80, 120), [](cairo_t* cr) { CenteredText(cr, "#", 64, 66, 90, 70); });
  icon("MarketIcon", FromBytes(40, 150, 190), [](cairo_t* cr) { CenteredText(cr, "$", 64, 66, 90, 76); });

  // Team shields stand on a transparent ground without the icon disk, so they draw into a picture
  // of their own.
  auto side = [&](const std::string& name, Rgb c, const char* letters) {
    Picture p(128, 128);
    cairo_t* cr = p.cr();
    cairo_move_to(cr, 64, 6);
    cairo_line_to(cr, 116, 26);
    cairo_curve_to(cr, 116, 80, 94, 108, 64, 122);
    cairo_curve_to(cr, 34, 108, 12, 80, 12, 26);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    SetColor(cr, {1, 1, 1});
    CenteredText(cr, letters, 64, 60, 80, 44);
    book.Save(p, "OtherGUI/", name);
  };
  side("CT", FromBytes(90, 130, 200), "CT");
  side("T", FromBytes(210, 170, 80), "T");

  auto plate = [&](const std::string& name, Rgb c, const char* label) {
    Picture p(512, 96);
    FadingStrip(p.cr(), 512, 96, c, 0.85, 0.2, 10);
    // A null label leaves the strip blank, as the three lastbet plates need.
    if (label) {
      SetColor(p.cr(), {1, 1, 1});
      CenteredText(p.cr(), label, 256, 48, 400, 40);
    }
    book.Save(p, "OtherGUI/", name);
  };
  plate("lastbetWon", FromBytes(40, 150, 70), nullptr);
  plate("lastbetLose", FromBytes(170, 50, 50), nullptr);
  plate("lastbetDraw", FromBytes(120, 120, 130), nullptr);
  plate("matchVictory", FromBytes(40, 150, 70), "VICTORY");
  plate("matchLoss", FromBytes(170, 50, 50), "DEFEAT");
  plate("matchAbandoned", FromBytes(110, 110, 120), "ABANDONED");

  {  // the wear overlay: fine scratches, white on transparent
    Picture p(360, 260);
    cairo_t* cr = p.cr();
    // The fixed seed makes the scratches come out the same on every run.
    uint32_t s = 12345;
    auto next = [&s] {
      // A linear congruential step that relies on unsigned wraparound at 32 bits. The low 8 bits
      // are dropped and the other 24 divided by 2^24, so the result is at least 0 and always below
      // 1.
      s = s * 1664525u + 1013904223u;
      return (s >> 8) / 16777216.0;
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 260; ++i) {
      // Each scratch takes six values in a fixed order: x, y, angle, length, width and opacity.
      // Adding, removing or swapping a call changes every scratch after it. Half a turn is enough
      // for the angle, because a line has no direction; lengths run from 4 up to 30.
      const double x = next() * 360, y = next() * 260, a = next() * M_PI, l = 4 + next() * 26;
      cairo_set_line_width(cr, 0.6 + next() * 1.4);
      SetColor(cr, {1, 1, 1}, 0.5 + next() * 0.5);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + std::cos(a) * l, y + std::sin(a) * l);
      cairo_stroke(cr);
    }
    book.Save(p, "OtherGUI/", "Scratches");
  }
  {  // the glare of golden tiles
    Picture p(128, 128);
    cairo_pattern_t* g = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
    // The alpha falls to 0 at radius 64, the picture's edge, so the corners beyond it stay
    // transparent.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.9, 0);
    cairo_set_source(p.cr(), g);
    cairo_paint(p.cr());
    cairo_pattern_destroy(g);
    book.Save(p, "OtherGUI/", "Glare");
  }
}

void Avatars(Book& book, int count) {
  for (int i = 0; i < count; ++i) {
    Picture p(128, 128);
    cairo_t* cr = p.cr();
    // The index alone decides the look, so avatar 5 has the same features in each run. Shifted
    // parts of this one hash pick skin, clothes, headgear and eyes; changing a shift or a modulus
    // redraws that feature for all avatars.
    const uint32_t h = Hash("avatar" + std::to_string(i));
    // Background hues are spread evenly over the circle: with 24 avatars they are 15 degrees
    // apart, so changing count recolours them all. Skin stays within hue 20 to 39, saturation 0.35
    // to 0.64 and value 0.55 to 0.94.
    const Rgb bg = Hsv(i * 360.0 / count, 0.45, 0.55), skin = Hsv(20 + h % 20, 0.35 + (h >> 5) % 30 / 100.0, 0.55 + (h >> 9) % 40 / 100.0);
    RoundedRect(cr, 0, 0, 128, 128, 18);
    SetColor(cr, bg);
    cairo_fill(cr);
    // shoulders
    SetColor(cr, Hsv((h >> 3) % 360, 0.5, 0.35));
    // The centre lies below the picture, so only the top of the half disk shows. It peaks at y =
    // 140 - 56 = 84, just where the head circle (56 + 28) ends.
    cairo_arc(cr, 64, 140, 56, M_PI, 2 * M_PI);
    cairo_fill(cr);
    // head
    SetColor(cr, skin);
    cairo_arc(cr, 64, 56, 28, 0, 2 * M_PI);
    cairo_fill(cr);
    // headgear: helmet, cap, beanie or mask
    const Rgb gear = Hsv((h >> 11) % 360, 0.45, 0.3);
    SetColor(cr, gear);
    switch ((h >> 15) % 4) {
      case 0:
        cairo_arc(cr, 64, 52, 31, M_PI, 2 * M_PI);
        cairo_fill(cr);
        break;
      case 1:
        cairo_arc(cr, 64, 48, 28, M_PI, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, 64, 42, 40, 7);
        cairo_fill(cr);
        break;
      case 2:
        cairo_rectangle(cr, 34, 26, 60, 22);
        cairo_fill(cr);
        break;
      default:
        cairo_rectangle(cr, 36, 60, 56, 20);
        cairo_fill(cr);
        break;
    }
    // eyes, or goggles
    SetColor(cr, (h >> 19) % 3 == 0 ? FromBytes(255, 180, 60) : FromBytes(25, 25, 30));
    const double ey = 56;
    // Must be the same test as the one choosing the colour above, or goggles would get the dark
    // eye colour.
    if ((h >> 19) % 3 == 0) {
      RoundedRect(cr, 42, ey - 6, 44, 12, 6);
      cairo_fill(cr);
    } else {
      // The second arc is joined to the first by a straight line, but both start at the same
      // height, so the joint has no area and the fill shows two separate eyes.
      cairo_arc(cr, 53, ey, 3.5, 0, 2 * M_PI);
      cairo_arc(cr, 75, ey, 3.5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    book.Save(p, "Avatars/", std::to_string(i));
  }
}

void Badge(cairo_t* cr, int level) {
  // Private ranks: a shield whose colour climbs with the level, chevrons and stars by tier.
  const int tier = (level - 1) / 10;
  const Rgb tiers[] = {FromBytes(150, 110, 70), FromBytes(170, 180, 190), FromBytes(230, 180, 60), FromBytes(120, 200, 230)};
  // Levels 1 to 10 give tier 0, 11 to 20 tier 1, 21 to 30 tier 2 and 31 to 40 tier 3. The clamp
  // keeps higher levels on the last colour instead of reading past the array.
  const Rgb c = tiers[std::clamp(tier, 0, 3)];
  cairo_move_to(cr, 64, 8);
  cairo_line_to(cr, 114, 28);
  cairo_curve_to(cr, 112, 80, 92, 108, 64, 122);
  cairo_curve_to(cr, 36, 108, 16, 80, 14, 28);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 128);
  const Rgb hi = Lighter(c, 0.3), lo = Darker(c, 0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, g);
  // The path is kept so that the stroke below outlines the same shield.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, Darker(c, 0.7));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  SetColor(cr, {1, 1, 1});
  CenteredText(cr, std::to_string(level), 64, 62, 70, 40);
  // Marks grow within a tier and start again in the next: levels 1 to 3 have one, 4 to 6 two, 7 to
  // 9 three, and level 10 has four. Level 27 gives 26 % 10 = 6, 6 / 3 = 2, so three.
  const int marks = (level - 1) % 10 / 3 + 1;
  for (int i = 0; i < marks; ++i) {
    cairo_move_to(cr, 44, 92 + i * 8);
    cairo_line_to(cr, 64, 84 + i * 8);
    cairo_line_to(cr, 84, 92 + i * 8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
}

void Ranks(Book& book, int privateLevels, int skillGroups) {
  for (int level = 1; level <= privateLevels; ++level) {
    Picture p(128, 128);
    Badge(p.cr(), level);
    book.Save(p, "PrivateRanks/", std::to_string(level));
  }
  // The upper bound is included, so 18 groups give 19 pictures, numbered 0 to 18, besides
  // "unknown".
  for (int g = 0; g <= skillGroups; ++g) {
    Picture p(256, 100);
    cairo_t* cr = p.cr();
    // Position on the colour scale from 0 to 1; the test avoids dividing by zero when there are no
    // groups.
    const double t = skillGroups > 0 ? g / double(skillGroups) : 0;
    // Three blends joined end to end, each with its own factor from about 0 to 1. Group 9 of 18
    // has t = 0.5 and falls in the second: (0.5 - 0.33) / 0.47 is about 0.36. The end colour of
    // one blend is the start colour of the next, which avoids jumps.
    const Rgb c = t < 0.33 ? Mix(FromBytes(140, 150, 160), FromBytes(220, 170, 60), t * 3)
                           : (t < 0.8 ? Mix(FromBytes(220, 170, 60), FromBytes(60, 130, 230), (t - 0.33) / 0.47)
                                      : Mix(FromBytes(60, 130, 230), FromBytes(230, 60, 90), (t - 0.8) / 0.2));
    RoundedRect(cr, 4, 10, 248, 80, 16);
    SetColor(cr, Darker(c, 0.55));
    cairo_fill_preserve(cr);
    SetColor(cr, c);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const int stars = g % 4 + 1;
    for (int s = 0; s < stars; ++s) {
      // Centres the row on x = 128 whatever its length: two stars sit at 108 and 148, three at 88,
      // 128 and 168.
      const double cx = 128 + (s - (stars - 1) / 2.0) * 40, cy = 50;
      for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        if (k == 0) cairo_move_to(cr, cx + 16 * std::cos(a), cy + 16 * std::sin(a));
        cairo_line_to(cr, cx + 16 * std::cos(a), cy + 16 * std::sin(a));
      }
      cairo_close_path(cr);
      SetColor(cr, Lighter(c, 0.4));
      cairo_fill(cr);
    }
    book.Save(p, "MatchmakingRanks/", std::to_string(g));
  }
  Picture p(256, 100);
  RoundedRect(p.cr(), 4, 10, 248, 80, 16);
  SetColor(p.cr(), FromBytes(60, 62, 70));
  cairo_fill(p.cr());
  SetColor(p.cr(), FromBytes(200, 200, 210));
  CenteredText(p.cr(), "?", 128, 50, 60, 48);
  book.Save(p, "MatchmakingRanks/", "unknown");
}


// The canvas shared by item sprites, weapon pictures and pool pictures. The Scratches overlay in
// OtherPictures repeats the same size as plain numbers, so change both together.
constexpr int kItemW = 360, kItemH = 260;

void Coin(cairo_t* cr, Rgb c, const std::string& label, double w, double h, bool ribbon) {
  // On the item canvas r is 93.6. With a ribbon the coin moves down by 15.6, to make room above
  // it.
  const double r = std::min(w, h) * 0.36, cx = w / 2, cy = h / 2 + (ribbon ? h * 0.06 : 0);
  if (ribbon) {
    SetColor(cr, FromBytes(60, 90, 170));
    // Drawn before the coin so that the disk covers its narrow lower end. The upper end lies at cy
    // - 1.6 r, about -4 on the item canvas, so the ribbon seems to hang from the picture's edge.
    cairo_move_to(cr, cx - r * 0.6, cy - r * 1.6);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 1.6);
    cairo_line_to(cr, cx + r * 0.3, cy - r * 0.6);
    cairo_line_to(cr, cx - r * 0.3, cy - r * 0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  const Rgb hi = Lighter(c, 0.45), lo = Darker(c, 0.4);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, Darker(c, 0.6));
  cairo_set_line_width(cr, r * 0.08);
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
  cairo_stroke(cr);
  SetColor(cr, Darker(c, 0.7));
  CenteredText(cr, label, cx, cy, r * 1.3, r * 0.7);
}

Rgb CoinColor(const std::string& level) {
  // Looks for the metal anywhere in the text, case-sensitive, and the first match wins. Names
  // without a known metal get neutral grey.
  if (level.find("Bronze") != std::string::npos) return FromBytes(190, 120, 60);
  if (level.find("Silver") != std::string::npos) return FromBytes(190, 195, 205);
  if (level.find("Gold") != std::string::npos) return FromBytes(235, 185, 50);
  if (level.find("Platinum") != std::string::npos) return FromBytes(150, 215, 235);
  return FromBytes(150, 150, 160);
}

}  // namespace

// Returns the number of pictures saved, or -1 with a message when either of the two required
// catalogs can't be used. The other lists are optional and simply yield fewer pictures.
int DrawAll(const std::filesystem::path& assets, const std::filesystem::path& out, std::string& error) {
  const auto items = ReadJson(assets / "ItemsDB.json", error);
  const auto weapons = ReadJson(assets / "weaponList.json", error);
  if (!items || !weapons || !items->is_array() || !weapons->is_array()) {
    // Both files are read before the test, so if both fail the message is about the second. This
    // general text is used only when error is still empty, so callers should pass in an empty
    // string.
    if (error.empty()) error = "the item catalog and the weapon list must be JSON arrays";
    return -1;
  }
  std::vector<Entry> entries;
  for (const auto& j : *items) {
    Entry e;
    if (const json* id = Key(j, "id"); id && id->is_number_integer()) e.id = id->get<int>();
    e.name = Text(j, "itemName");
    e.skin = Text(j, "itemSkin");
    e.rarity = EnumText(j, "itemRarity", kRarityNames);
    e.type = EnumText(j, "itemType", kTypeNames);
    if (const json* stats = Key(j, "dbitemStats"); stats && stats->is_array()) {
      for (const auto& s : *stats) {
        const std::string option = EnumText(s, "statOption", kStatNames);
        // When an item lists the same option twice, the first one counts.
        if (!e.stats.contains(option)) e.stats[option] = Text(s, "statCapacity");
      }
    }
    entries.push_back(std::move(e));
  }
  std::map<std::string, std::string> weaponType;
  std::vector<std::string> weaponNames;
  for (const auto& w : *weapons) {
    // A weapon listed twice keeps its last type, while weaponNames holds both and the weapon is
    // drawn twice.
    weaponType[Text(w, "weaponName")] = EnumText(w, "weaponType", kWeaponTypes);
    weaponNames.push_back(Text(w, "weaponName"));
  }
  auto listOf = [&](const char* file) {
    std::vector<std::string> names;
    // Failures go into a local string, so a missing optional file gives an empty list and leaves
    // the caller's error alone.
    std::string ignored;
    if (const auto j = ReadJson(assets / file, ignored); j && j->is_array()) {
      for (const auto& v : *j)
        if (v.is_string()) names.push_back(v.get<std::string>());
    }
    return names;
  };
  const auto teams = listOf("teams.json");
  const auto maps = listOf("maps.json");
  std::vector<std::pair<std::string, std::vector<std::string>>> operations;  // name, coin levels
  std::map<int, std::string> coinOperation;
  {
    std::string ignored;
    if (const auto ops = ReadJson(assets / "operations.json", ignored); ops && ops->is_array()) {
      for (const auto& op : *ops) {
        std::vector<std::string> levels;
        if (const json* medals = Key(op, "medals"); medals && medals->is_object()) {
          // Only the values of the medals object are kept, not its keys. They become the phase
          // text of the coin pictures and part of their file names.
          for (auto it = medals->begin(); it != medals->end(); ++it)
            if (it->is_string()) levels.push_back(it->get<std::string>());
        }
        if (const json* medal = Key(op, "medalID"); medal && medal->is_number_integer()) {
          // Links a coin's item id to its operation; itemPicture uses it for the emblem and the
          // jobs use it to find the coin's levels.
          coinOperation[medal->get<int>()] = Text(op, "Name");
        }
        operations.emplace_back(Text(op, "Name"), std::move(levels));
      }
    }
  }

  Book book(out);
  RarityPictures(book);
  OtherPictures(book);
  Avatars(book, 24);
  Ranks(book, 40, 18);

  // Emblems: every collection and pool named in the catalog, every operation and map.
  std::set<std::string> emblems{"All Souvenirs"};
  for (const auto& e : entries)
    if (auto it = e.stats.find("Collection"); it != e.stats.end() && !it->second.empty()) emblems.insert(it->second);
  for (const auto& [name, levels] : operations) emblems.insert("The " + name);
  for (const auto& m : maps) emblems.insert("The " + m);
  for (const auto& name : emblems) {
    Picture p(160, 160);
    CollectionBadge(p.cr(), name, 160);
    book.Save(p, "Collections/", name);
  }
  for (const auto& t : teams) {
    Picture p(160, 160);
    TeamLogo(p.cr(), t, 160);
    book.Save(p, "Teams/", t);
  }
  for (const auto& m : maps) {
    Picture p(320, 180);
    // The map's name seeds both the ground hue, 20 to 79, and the blocks, so a map looks the same
    // in each run.
    const uint32_t h = Hash(m);
    const Rgb ground = Hsv(h % 60 + 20, 0.35, 0.55);
    SetColor(p.cr(), ground);
    cairo_paint(p.cr());
    uint32_t s = h;
    for (int i = 0; i < 14; ++i) {
      s = s * 1664525u + 1013904223u;
      // Position and size are cut from different shifts of one generator value. Blocks are 20 to
      // 69 wide and 14 to 53 high and may start near the right or lower edge, where the picture
      // cuts them off.
      const double x = (s >> 8) % 300, y = (s >> 16) % 160;
      SetColor(p.cr(), Darker(ground, 0.35 + (i % 3) * 0.15));
      cairo_rectangle(p.cr(), x, y, 20 + (s >> 4) % 50, 14 + (s >> 12) % 40);
      cairo_fill(p.cr());
    }
    SetColor(p.cr(), {1, 1, 1});
    CenteredText(p.cr(), m, 160, 90, 280, 34);
    book.Save(p, "MapsImages/", m);
  }

  // Weapons: a plain picture and a white HUD outline per weapon, and the defaults of empty slots.
  for (const auto& name : weaponNames) {
    const Model model = GunModel(name, weaponType[name]);
    {
      Picture p(kItemW, kItemH);
      DrawModel(p.cr(), model, FinishFor("Vanilla"), 10, 20, kItemW - 20, kItemH - 40, 1);
      book.Save(p, "WeaponsImages/", name);
    }
    {
      Picture p(240, 90);
      // Fits a 100 by 50 model space into 220 by 80: the smaller of 2.2 and 1.6 wins, giving 160
      // by 80 and offsets of 40 and 5. Translating before scaling keeps those offsets in picture
      // pixels.
      const double scale = std::min(220 / 100.0, 80 / 50.0);
      cairo_translate(p.cr(), (240 - 100 * scale) / 2, (90 - 50 * scale) / 2);
      cairo_scale(p.cr(), scale, scale);
      SetColor(p.cr(), {1, 1, 1});
      FillModel(p.cr(), model);
      book.Save(p, "WeaponsHUD/", name);
    }
  }
  {
    Picture p(kItemW, kItemH);
    DrawModel(p.cr(), KnifeModel("Crescent Knife"), FinishFor("Vanilla"), 10, 20, kItemW - 20, kItemH - 40, 1);
    book.Save(p, "WeaponsImages/", "Knife");
    Picture g(kItemW, kItemH);
    DrawObject(g.cr(), Silhouette::Gloves, 0, FinishFor("Olive Drab"), 10, 20, kItemW - 20, kItemH - 40, 1);
    book.Save(g, "WeaponsImages/", "Gloves");
    Picture bomb(240, 90);
    SetColor(bomb.cr(), {1, 1, 1});
    RoundedRect(bomb.cr(), 70, 20, 100, 50, 8);
    cairo_fill(bomb.cr());
    SetColor(bomb.cr(), {0, 0, 0});
    cairo_rectangle(bomb.cr(), 84, 32, 40, 14);
    cairo_fill(bomb.cr());
    book.Save(bomb, "WeaponsHUD/", "entityKill");
  }

  // Glove types by name, so each keeps one cut.
  auto gloveCut = [](const std::string& name) -> uint32_t {
    if (name == "Grip Gloves") return 0;      // sports glove with a strap
    if (name == "Trooper Gloves") return 1;   // gauntlet with knuckle pads
    if (name == "Rally Gloves") return 2;     // short driving glove
    if (name.find("Wrap") != std::string::npos) return 3;
    // Other names get one of the first three cuts by hash; cut 3 is kept for wraps.
    return Hash(name) % 3;
  };
  // The first knife or glove of each pool, whose shape the pool's hidden picture shows.
  std::map<std::string, std::string> poolShape;
  // emplace leaves an existing key alone, which is what makes the first item of a pool win; plain
  // assignment would keep the last.
  for (const auto& e : entries)
    if ((e.type == "Knife" || e.type == "Gloves") && e.stats.contains("Collection"))
      poolShape.emplace(e.stats.at("Collection"), e.name);
  std::map<std::string, std::string> keyCollection;  // key name -> collection of its case
  // If several items name the same key, the last one decides its collection. An item without a
  // collection leaves an empty string.
  for (const auto& e : entries)
    if (auto it = e.stats.find("KeyNeeded"); it != e.stats.end()) keyCollection[it->second] = e.stats.contains("Collection") ? e.stats.at("Collection") : "";

  // Uses find and not the index operator: this runs on the job threads, and indexing could insert
  // into the shared map. Unknown weapons count as rifles.
  auto typeOf = [&](const std::string& name) {
    const auto it = weaponType.find(name);
    return it == weaponType.end() ? std::string("Rifle") : it->second;
  };
  // Read-only from here on: the item pictures are drawn on several threads.
  auto itemPicture = [&](const Entry& e, const std::string& phase) {
    // Ownership passes to the caller, which saves the picture and lets it go, so each call works
    // on its own context.
    auto picture = std::make_unique<Picture>(kItemW, kItemH);
    cairo_t* cr = picture->cr();
    // Seeded by id alone, so all phase variants of an item share one seed.
    const uint32_t seed = Hash(std::to_string(e.id));
    if (e.type == "Weapon") {
      DrawModel(cr, GunModel(e.name, typeOf(e.name)), FinishFor(e.skin, phase), 10, 20, kItemW - 20, kItemH - 40,
                seed);
    } else if (e.type == "Knife") {
      DrawModel(cr, KnifeModel(e.name), FinishFor(e.skin, phase), 10, 20, kItemW - 20, kItemH - 40, seed);
    } else if (e.type == "Gloves") {
      DrawObject(cr, Silhouette::Gloves, gloveCut(e.name), FinishFor(e.skin, phase), 10, 10, kItemW - 20, kItemH - 20,
                 seed);
    } else if (e.type == "Container") {
      // A container without a collection uses its own name instead.
      const std::string& col = e.stats.contains("Collection") ? e.stats.at("Collection") : e.name;
      // The order decides mixed names: one containing both "Capsule" and "Souvenir" is drawn as a
      // capsule.
      if (e.name.find("Capsule") != std::string::npos) {
        StickerCapsule(cr, col, kItemW, kItemH);
      } else if (e.name.find("Souvenir") != std::string::npos) {
        SouvenirPackage(cr, col, col == "All Souvenirs", kItemW, kItemH);
      } else {
        WeaponCase(cr, col, kItemW, kItemH);
      }
    } else if (e.type == "Key") {
      const auto k = keyCollection.find(e.name);
      const std::string col = k == keyCollection.end() ? "" : k->second;
      CaseKey(cr, col, kItemW, kItemH);
    } else if (e.type == "Sticker") {
      Sticker(cr, e.name, e.skin, kItemW, kItemH);
    } else if (e.type == "Medal") {
      const bool service = e.name.find("Service") != std::string::npos;
      if (service) {
        // For service medals the phase is the level number printed on the coin; the main sprite
        // has no phase and shows a star.
        Coin(cr, FromBytes(90, 150, 220), phase.empty() ? "★" : phase, kItemW, kItemH, true);
      } else {
        // The operation's emblem struck into the coin.
        const std::string op = coinOperation.contains(e.id) ? coinOperation.at(e.id) : e.name;
        Coin(cr, CoinColor(phase.empty() ? "Bronze" : phase), "", kItemW, kItemH, false);
        Mark m = MarkFor("The " + op);
        const Rgb metal = CoinColor(phase.empty() ? "Bronze" : phase);
        // Recolours this local mark in lighter and darker tones of the coin's metal, so the emblem
        // looks struck rather than painted. The coin's label is left empty to make room for it.
        m.main = Lighter(metal, 0.25), m.second = Darker(metal, 0.35);
        DrawMark(cr, m, kItemW / 2.0, kItemH / 2.0, std::min(kItemW, kItemH) * 0.42);
      }
    } else if (e.name.find("Access Pass") != std::string::npos) {
      // A ticket: gold card, the operation's emblem, a torn stub with its perforation.
      const Mark m = MarkFor(e.name);
      // A shadow: the same shape as the card, shifted by 4 and 6, drawn first so that the card
      // covers most of it.
      SetColor(cr, {0, 0, 0}, 0.3);
      RoundedRect(cr, 44, 66, kItemW - 80, kItemH - 120, 14);
      cairo_fill(cr);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 60, 0, kItemH - 60);
      cairo_pattern_add_color_stop_rgb(g, 0, 0.98, 0.8, 0.35);
      cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.48, 0.12);
      RoundedRect(cr, 40, 60, kItemW - 80, kItemH - 120, 14);
      cairo_set_source(cr, g);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(g);
      SetColor(cr, FromBytes(90, 60, 15));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      const double dash[] = {6, 6};
      cairo_set_dash(cr, dash, 2, 0);
      // The perforation at x = 250 parts the stub from the card, whose right edge is at 320;
      // "PASS" is centred between them at 285.
      cairo_move_to(cr, kItemW - 110, 66);
      cairo_line_to(cr, kItemW - 110, kItemH - 66);
      cairo_stroke(cr);
      // Dashes stay set on the context, so they are turned off before the emblem is drawn.
      cairo_set_dash(cr, nullptr, 0, 0);
      DrawMark(cr, m, 150, kItemH / 2.0, 110);
      SetColor(cr, FromBytes(60, 40, 10));
      CenteredText(cr, "PASS", kItemW - 75, kItemH / 2.0, 60, 22);
    } else {  // the name tag
      cairo_move_to(cr, 60, 80);
      cairo_line_to(cr, kItemW - 60, 80);
      cairo_line_to(cr, kItemW - 60, kItemH - 80);
      cairo_line_to(cr, 60, kItemH - 80);
      cairo_line_to(cr, 30, kItemH / 2.0);
      cairo_close_path(cr);
      SetColor(cr, FromBytes(230, 220, 190));
      cairo_fill(cr);
      SetColor(cr, FromBytes(60, 60, 60));
      cairo_arc(cr, 58, kItemH / 2.0, 8, 0, 2 * M_PI);
      cairo_fill(cr);
      CenteredText(cr, "NAME", kItemW / 2.0 + 14, kItemH / 2.0, 180, 40);
    }
    return picture;
  };

  std::set<std::string> pools;
  for (const auto& e : entries)
    if ((e.type == "Knife" || e.type == "Gloves") && e.stats.contains("Collection")) pools.insert(e.stats.at("Collection"));
  std::vector<std::function<void()>> jobs;
  // One job per item, covering its sprite and all its variants. Although e is a loop variable, it
  // is a reference, so the job refers to the element in entries itself; entries must not be
  // changed until RunJobs returns.
  for (const auto& e : entries) jobs.push_back([&] {
    const auto picture = itemPicture(e, "");
    book.Save(*picture, "ItemSprites/", std::to_string(e.id));
    // Stickers are saved a second time under a prefixed name, from the same picture.
    if (e.type == "Sticker") book.Save(*picture, "ItemSprites/", "Sticker" + std::to_string(e.id));
    // Pattern pictures named "{id}({phase})".
    if (e.skin == "Doppler") {
      // The phase goes both to FinishFor and into the file name: item 12 gives "12(Ruby)". The
      // temporary picture lives until Save returns.
      for (const char* ph : {"Phase 1", "Phase 2", "Phase 3", "Phase 4", "Ruby", "Sapphire", "Black Pearl"})
        book.Save(*itemPicture(e, ph), "SkinPatterns/", std::to_string(e.id) + "(" + ph + ")");
    }
    if (e.skin == "Gamma Doppler") {
      for (const char* ph : {"Phase 1", "Phase 2", "Phase 3", "Phase 4", "Emerald"})
        book.Save(*itemPicture(e, ph), "SkinPatterns/", std::to_string(e.id) + "(" + ph + ")");
    }
    if (e.type == "Medal" && coinOperation.contains(e.id)) {
      for (const auto& [name, levels] : operations) {
        // Operations are matched by name, so entries sharing one name all contribute their levels.
        if (name != coinOperation.at(e.id)) continue;
        for (const auto& level : levels)
          book.Save(*itemPicture(e, level), "SkinPatterns/", std::to_string(e.id) + "(" + level + ")");
      }
    }
    if (e.type == "Medal" && e.name.find("Service") != std::string::npos) {
      for (int level = 1; level <= 46; ++level)
        book.Save(*itemPicture(e, std::to_string(level)), "SkinPatterns/",
                  std::to_string(e.id) + "(" + std::to_string(level) + ")");
    }
  });
  // Blocks until all item sprites are saved; what follows runs on this thread alone.
  RunJobs(jobs);
  // The hidden pictures of the rare special pools, and the fallbacks the tiles name.
  pools.insert("Classic");
  pools.insert("GlovesClassic");
  for (const auto& pool : pools) {
    Picture p(kItemW, kItemH);
    // The pool's name picks the branch, not the item type, so a glove pool needs "Gloves" in its
    // name. "GlovesClassic" follows the same rule.
    const bool gloves = pool.find("Gloves") != std::string::npos;
    const std::string shape = poolShape.contains(pool) ? poolShape.at(pool) : "";
    if (gloves) {
      DrawObject(p.cr(), Silhouette::Gloves, gloveCut(shape), FinishFor("Vanilla"), 30, 30, kItemW - 60, kItemH - 60, 7);
    } else {
      // The pool "Classic" may have no item of its own; its shape is then empty and this default
      // knife stands in.
      DrawModel(p.cr(), KnifeModel(shape.empty() ? "Crescent Knife" : shape), FinishFor("Vanilla"), 30, 30,
                kItemW - 60, kItemH - 60, 7);
    }
    SetColor(p.cr(), kGold);
    CenteredText(p.cr(), "★", kItemW / 2.0, kItemH / 2.0, 120, 90);
    book.Save(p, "ItemSprites/", pool);
  }
  {  // two random containers, the advert reward
    Picture p(kItemW, kItemH);
    // Restoring after the first case makes the second shift count from the origin; otherwise the
    // two would cancel out. The second case is drawn later and so lies in front.
    cairo_save(p.cr());
    cairo_translate(p.cr(), -40, -20);
    WeaponCase(p.cr(), "The Tidewater", kItemW, kItemH);
    cairo_restore(p.cr());
    cairo_translate(p.cr(), 40, 20);
    WeaponCase(p.cr(), "The Emberfall", kItemW, kItemH);
    // This uses the file name of an item with id 0, which is also what an item without an integer
    // id gets, and being saved last it replaces such a sprite.
    book.Save(p, "ItemSprites/", "0");
  }
  return book.Count();
}

}  // namespace artgen
