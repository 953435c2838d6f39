#pragma once
#include <SDL.h>
#include <imgui.h>

#include <filesystem>
#include <string>

namespace app {

// The game's window: SDL2 with its 2D renderer (software when asked, or when nothing else works)
// and Dear ImGui drawing into it.
class Window {
 public:
  struct Options {
    int width = 1280;
    int height = 800;
    bool offscreen = false;  // hidden window on SDL's offscreen driver, for screenshots
  };
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with a reason when no window can be had (no display, no renderer).
  bool Open(const Options& options, std::string& error);
  // Handles the events of this frame; false once the player closes the window or presses Ctrl+Q,
  // and from then on.
  bool PollEvents();
  // The window's close button, the system's quit and Ctrl+Q.
  static bool IsQuitRequest(const SDL_Event& e, Uint32 windowId);
  void BeginFrame();
  void EndFrame();
  // Writes what the last frame drew; call between drawing and presenting (EndFrame does both).
  bool SavePng(const std::filesystem::path& file, std::string& error);
  void RequestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }
  const std::string& ScreenshotError() const { return screenshotError_; }
  bool ScreenshotTaken() const { return screenshotTaken_; }

  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Handle() const { return window_; }
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
  ImFont* large = nullptr;
  ImFont* small = nullptr;
  ImFont* smallBold = nullptr;

 private:
  bool LoadFonts(std::string& error);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool imgui_ = false;
  bool closed_ = false;
  bool offscreen_ = false;
  std::filesystem::path screenshotFile_;
  std::string screenshotError_;
  bool screenshotTaken_ = false;
};

}  // namespace app
