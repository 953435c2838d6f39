#pragma once
// A game in a hidden window on SDL's offscreen driver, drawn by the real front end: the screens'
// shots open in it, and events pushed into SDL reach the views as a player's would.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/FrontEnd.h"
#include "app/Screens.h"
#include "app/Window.h"
#include "game/Game.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_window {

inline std::filesystem::path FreshDataDir(const std::string& name) {
  static std::atomic<int> n{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("caseworks-window-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

inline core::GameOptions Options(const std::string& name) {
  core::GameOptions o;
  o.manualClock = true;
  o.seeded = true;
  o.seed = 7;
  o.dataDir = FreshDataDir(name);
  return o;
}

// The left mouse button pressed (or let go) at a point of the window, as SDL reports it.
inline void PushLeftButton(app::Window& window, ImVec2 at, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(window.Handle());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  SDL_PushEvent(&e);
}

struct WindowGame {
  // A window of the layout's size on a fresh data directory; or of another size, or on a data
  // directory that outlives the game (a restart opens it again).
  explicit WindowGame(const std::string& name, int width = 1280, int height = 800,
                      const std::filesystem::path& dataDir = {})
      : options(Options(name)), keepData(!dataDir.empty()) {
    if (keepData) options.dataDir = dataDir;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the video driver keeps what it allocates
#endif
    std::string error;
    opened = window.Open({width, height, true}, error);
    if (!opened) {
      failure = error;
      return;
    }
    game = std::make_unique<game::Game>(options);
    game->ctx.resources.AddRoot(GAME_ART_DIR);
    game->ctx.scheduler.SetFrameStep(1.0 / 60);
    front = std::make_unique<app::FrontEnd>(*game, window);
    if (front->RunStartup(error, 0) != app::FrontEnd::Startup::Ready) {
      opened = false;
      failure = error;
    }
  }
  ~WindowGame() {
    front.reset();
    game.reset();
    std::error_code ec;
    if (!keepData) std::filesystem::remove_all(options.dataDir, ec);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  // Frames as the window runs them: the frame's events, the game's routines, the drawing.
  void Frames(int n) {
    for (int f = 0; f < n; ++f) {
      window.PollEvents();
      game->Advance(1.0 / 60);
      front->DrawFrame();
    }
  }

  // The mouse moved to a point and clicked there, over a few frames, as SDL reports it. (The
  // backend reads where the mouse is from SDL's own state, which a warp sets; the press is an event.)
  void Click(ImVec2 uiPoint) {
    const ImVec2 at = window.ToWindowPoint(uiPoint);
    SDL_WarpMouseInWindow(window.Handle(), static_cast<int>(at.x), static_cast<int>(at.y));
    Frames(1);
    PushLeftButton(window, at, true);
    Frames(1);
    PushLeftButton(window, at, false);
    Frames(2);
  }

  // Text typed on the keyboard, one event per character (its UTF-8 bytes), as SDL delivers it.
  void Type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      text.copy(e.text.text, n, i);
      e.text.text[n] = 0;
      SDL_PushEvent(&e);
      Frames(1);
      i += n;
    }
  }

  void Key(SDL_Keycode key, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    Frames(1);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    Frames(1);
  }

  // The centre of the last frame's widget of this kind and label, if it was drawn.
  std::optional<ImVec2> Find(app::LayoutItem::Kind kind, const std::string& label) const {
    for (const auto& i : front->painter.layout.Items())
      if (i.kind == kind && i.label == label) return ImVec2{(i.min.x + i.max.x) / 2, (i.min.y + i.max.y) / 2};
    return std::nullopt;
  }
  // The same for the last one drawn of that kind and label: the one on top.
  std::optional<ImVec2> FindLast(app::LayoutItem::Kind kind, const std::string& label) const {
    std::optional<ImVec2> at;
    for (const auto& i : front->painter.layout.Items())
      if (i.kind == kind && i.label == label) at = ImVec2{(i.min.x + i.max.x) / 2, (i.min.y + i.max.y) / 2};
    return at;
  }
  // Clicks the widget Find (or FindLast) names; false when it was not drawn.
  bool ClickOn(app::LayoutItem::Kind kind, const std::string& label) { return ClickAt(Find(kind, label)); }
  bool ClickOnTop(app::LayoutItem::Kind kind, const std::string& label) { return ClickAt(FindLast(kind, label)); }

  bool ClickAt(const std::optional<ImVec2>& at) {
    if (!at) return false;
    Click(*at);
    return true;
  }

  core::GameOptions options;
  bool keepData = false;
  app::Window window;
  bool opened = false;
  std::string failure;
  std::unique_ptr<game::Game> game;
  std::unique_ptr<app::FrontEnd> front;
};

}  // namespace testing_window
