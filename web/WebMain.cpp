// The browser's entry: the same game and front end as the desktop, driven by the browser's
// animation frames instead of a loop of our own. The saves live in IndexedDB, mounted at
// kDataDir by page.js before main runs and copied back after every committed save.
#include <emscripten.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <filesystem>
#include <string>

#include "app/FramePacer.h"
#include "app/FrontEnd.h"
#include "app/LoadingSequence.h"
#include "app/Window.h"
#include "app/WindowLoop.h"
#include "core/SaveArchive.h"
#include "platform/AtomicFile.h"
#include "game/Game.h"
#include "game/Simulator.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

extern "C" void caseworks_keep_audio_helpers();

namespace {

constexpr const char* kDataDir = "/caseworks";

// clang-format off
EM_JS(void, caseworks_persist, (), { Module.caseworksPersist(); });
EM_JS(int, caseworks_seed_asked, (), {
  var seed = parseInt(new URLSearchParams(location.search).get("seed"), 10);
  return seed >= 0 && seed < 2147483647 ? seed : -1;
});
EM_JS(void, caseworks_publish, (const char* json), { Module.caseworksState(UTF8ToString(json)); });
// clang-format on

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Everything of the page's one game; it lives until the page goes.
struct Page {
  app::Window window;
  std::unique_ptr<game::Game> game;
  std::unique_ptr<app::FrontEnd> front;
  std::unique_ptr<app::LoadingSequence> loading;
  std::unique_ptr<app::WindowLoop> loop;
  std::string phase = "loading";
  std::string error;
  bool interacted = false;  // browsers start sound only after the player's first click or key
  bool soundOn = false;
  std::string published;
  bool replacedKept = false;  // a profile an import replaced waits in "replaced-<time>"
};

Page* page = nullptr;

// Called as SDL takes each event in, between two frames. A hidden tab gets no more frames and a
// closing one none at all, so the game saves there and then rather than on a later frame.
int WatchPage(void* self, SDL_Event* e) {
  auto& p = *static_cast<Page*>(self);
  if (e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_KEYDOWN || e->type == SDL_FINGERDOWN) p.interacted = true;
  // Input wakes an idle page: back to animation frames once its timer's step comes.
  if (p.loop && e->type != SDL_WINDOWEVENT) emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  const bool hidden = e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN;
  if ((hidden || e->type == SDL_APP_TERMINATING) && p.loop && p.game) p.game->SaveAll();
  return 0;
}

// What the page shows beside the canvas (and what its test reads).
void Publish(Page& p) {
  std::string json = "{\"phase\":" + JsonString(p.phase);
  if (p.game && p.phase == "menu") {
    auto& g = *p.game;
    const bool form = g.shell && g.shell->auth.form.visible;
    json += ",\"profileForm\":" + std::string(form ? "true" : "false");
    json += ",\"nickname\":" + JsonString(g.playerData.nickname);
    json += ",\"items\":" + std::to_string(g.playerData.items.size());
    json += ",\"opened\":" + std::to_string(g.unboxing.received.size());
    json += ",\"saves\":" + std::to_string(g.saveWriter().committed());
    json += ",\"replaced\":" + std::string(p.replacedKept ? "true" : "false");
    json += ",\"savePending\":" + std::string(g.SavePending() ? "true" : "false");
    // The daily reward's clock, as the page's host told it.
    if (const auto now = g.networkClock.Now()) json += ",\"networkTime\":" + JsonString(now->ToIso8601());
  }
  if (!p.error.empty()) json += ",\"error\":" + JsonString(p.error);
  json += "}";
  if (json == p.published) return;
  p.published = json;
  caseworks_publish(json.c_str());
}

void Fail(Page& p, const std::string& why) {
  std::cerr << "game: cannot start: " << why << "\n";
  p.phase = "failed";
  p.error = why;
  Publish(p);
  emscripten_cancel_main_loop();
}

void LoadingFrame(Page& p) {
  auto& front = *p.front;
  front.loadingLabel = p.loading->Label();
  front.loadingProgress = p.loading->Progress();
  if (!p.window.PollEvents()) {
    p.loading->Quit();
    p.phase = "closed";
    Publish(p);
    emscripten_cancel_main_loop();
    return;
  }
  p.window.BeginFrame();
  front.DrawLoading();
  p.window.EndFrame();
  if (p.loading->RunNext()) return;
  front.loading = false;
  if (const auto& failure = p.loading->Failure()) return Fail(p, *failure);
  p.loading.reset();
  p.loop = std::make_unique<app::WindowLoop>(*p.game, front);
  p.phase = "menu";
}

// The browser composites every animation frame it is asked for, drawn or not, and that is most of
// an idle page's cost. So while nothing on screen moves, the page steps on a timer instead: at the
// next step due, a frame to a tenth of a second on (the first input after it waits for that step).
void Pace(Page& p) {
  if (p.loop->Moving()) {
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    return;
  }
  const double wait = p.loop->NextStep() - p.game->ctx.scheduler.Now();
  constexpr double kLongest = 0.1;
  const double seconds = std::clamp(wait, app::FrameGate::kFrame, kLongest);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::ceil(seconds * 1000)));
}

void Frame() {
  auto& p = *page;
  if (p.loading) {
    LoadingFrame(p);
  } else if (p.loop) {
    if (!p.loop->Step()) {
      p.loop->Finish();  // the page is going: save as a closed window does
      p.loop.reset();
      p.phase = "closed";
      emscripten_cancel_main_loop();
    } else {
      if (p.interacted && !p.soundOn) {
        p.soundOn = true;
        p.front->StartSound();
      }
      Pace(p);
    }
  }
  Publish(p);
}

}  // namespace

// Called by page.js with an archive the player uploaded: checked and staged for the next start
// (the page reloads then). Returns nothing when staged, or why not, for the page to show.
extern "C" EMSCRIPTEN_KEEPALIVE const char* caseworks_import(const char* path) {
  static std::string result;
  std::string bytes, error;
  if (platform::ReadWholeFile(path, bytes, error) != platform::ReadStatus::Ok) {
    result = "The file could not be read: " + error;
  } else {
    result = core::StageSaveArchive(kDataDir, bytes, game::ReadsBackWhole({.artDir = GAME_ART_DIR})).value_or("");
  }
  return result.c_str();
}

// The newest profile an import replaced ("replaced-<time>" sorts by its time).
std::optional<std::filesystem::path> NewestReplaced() {
  std::optional<std::filesystem::path> newest;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kDataDir, ec)) {
    if (!entry.is_directory(ec) || !entry.path().filename().string().starts_with("replaced-")) continue;
    if (!newest || entry.path().filename() > newest->filename()) newest = entry.path();
  }
  return newest;
}

// Called by page.js to go back to the profile the last import replaced: it is staged as an import
// of its own (so the profile in play is kept in turn). Returns nothing when staged, or why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* caseworks_restore_replaced() {
  static std::string result;
  result.clear();
  const auto replaced = NewestReplaced();
  if (!replaced) {
    result = "No profile replaced by an import is kept in this browser.";
    return result.c_str();
  }
  std::string archive;
  if (auto error = core::PackSaveArchive(*replaced, archive)) {
    result = "The replaced profile cannot be restored: " + *error;
  } else {
    result = core::StageSaveArchive(kDataDir, archive, game::ReadsBackWhole({.artDir = GAME_ART_DIR})).value_or("");
  }
  return result.c_str();
}

// Called by page.js for a download: the save packed into `path`. Returns nothing when written, or
// why not. The game saves first, so the archive holds the profile as it is now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* caseworks_export(const char* path) {
  static std::string result;
  result.clear();
  if (page && page->loop && page->game) {
    if (auto error = page->game->SaveAll()) result = *error;
  }
  std::string archive;
  if (result.empty()) {
    if (auto error = core::PackSaveArchive(kDataDir, archive)) {
      result = *error;
    } else if (auto failure = platform::WriteFileSynced(path, archive)) {
      result = *failure;
    }
  }
  return result.c_str();
}

int main() {
  page = new Page();  // never freed: the page's game lives as long as the page
  auto& p = *page;
  core::GameOptions options{.artDir = GAME_ART_DIR};
  options.dataDir = kDataDir;
  // "?seed=N" replays a run, as --seed does on the desktop.
  if (const int seed = caseworks_seed_asked(); seed >= 0) {
    options.seed = static_cast<uint64_t>(seed);
    options.seeded = true;
  }

  std::string error;
  const auto now = platform::RealLocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  const auto imported = core::ApplyStagedImport(kDataDir, stamp, error);
  p.replacedKept = NewestReplaced().has_value();

  if (!p.window.Open({1280, 800, false}, error)) {
    Fail(p, error);
    return 1;
  }
  SDL_AddEventWatch(&WatchPage, &p);
  caseworks_keep_audio_helpers();
  p.game = std::make_unique<game::Game>(options);
  p.game->ctx.saveFiles.afterCommit = [] { caseworks_persist(); };
  if (imported) p.game->ctx.saveFiles.notices.push_back(*imported);
  if (!error.empty()) p.game->ctx.saveFiles.notices.push_back("Save not imported:" + error);
  p.front = std::make_unique<app::FrontEnd>(*p.game, p.window);
  p.front->loading = true;
  p.loading = std::make_unique<app::LoadingSequence>(*p.game);
  Publish(p);
  // The browser calls Frame at its display's rate (or on Pace's timer while idle); main returns
  // into it and never comes back. The loop's steps draw only frames that changed.
  emscripten_set_main_loop(&Frame, 0, 1);
  return 0;
}
