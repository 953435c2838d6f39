#pragma once
#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The size the screens are laid out for, in the UI's own units (the layout check's window): the
// UI scale never grows so far that the window holds less.
inline const ImVec2 kLayoutSize{1280, 800};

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
  // Tab (+1) or Shift+Tab (-1) pressed since the last call, else 0. The front end moves the focus
  // itself: ImGui's own Tab only visits text fields.
  int TakeTab();
  // The window's close button, the system's quit and Ctrl+Q.
  static bool IsQuitRequest(const SDL_Event& e, Uint32 windowId);
  // Whether any event came in since the last call (input, the window's own events).
  bool TakeInput();
  void BeginFrame();
  // Renders and presents the frame built since BeginFrame: FinishFrame, then Present.
  void EndFrame();
  // Ends the frame's building (ImGui's draw lists) without touching the renderer.
  void FinishFrame();
  // A digest of what the finished frame draws: its lists' vertices, indices, textures and clip
  // rectangles and the display's size. Equal digests draw equal pixels.
  uint64_t FrameDigest() const;
  // Whether the next frame must be presented whatever it draws: the window was exposed, resized
  // or shown since the last present (its pixels may be gone), or a shot or capture is asked for.
  bool MustPresent() const { return exposed_ || capture_ || !screenshotFile_.empty(); }
  // Draws the finished frame into the renderer and presents it.
  void Present();
  // Frames presented since the window opened.
  uint64_t PresentedFrames() const { return presented_; }
  // Writes what the last frame drew; call between drawing and presenting (EndFrame does both).
  bool SavePng(const std::filesystem::path& file, std::string& error);
  void RequestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }
  const std::string& ScreenshotError() const { return screenshotError_; }
  bool ScreenshotTaken() const { return screenshotTaken_; }

  // The UI scale: layout units are drawn `scale` pixels wide, fonts rasterised to match. Set
  // between frames; the fonts are rebuilt when it changes.
  bool SetUiScale(float scale, std::string& error);
  float UiScale() const { return uiScale_; }
  // The scale the display asks for (a high-density screen's pixels per window unit, or its DPI).
  float DisplayScale() const;
  // The largest scale at which the window still holds kLayoutSize.
  float FittingScale() const;
  // A point of the UI in the window's coordinates, as SDL's mouse events give them.
  ImVec2 ToWindowPoint(ImVec2 uiPoint) const;
  // Keeps the pixels of the next frame drawn (RGBA, row by row) for CapturedPixel.
  void CaptureNextFrame() { capture_ = true; }
  // A pixel of the captured frame at a point of the UI, as 0xAABBGGRR; 0 outside it.
  uint32_t CapturedPixel(ImVec2 uiPoint) const;

  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Window* Handle() const { return window_; }
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
  ImFont* large = nullptr;
  ImFont* small = nullptr;
  ImFont* smallBold = nullptr;

 private:
  bool LoadFonts(float scale, std::string& error);
  bool ReadPixels(std::vector<unsigned char>& pixels, int& w, int& h, std::string& error);
  ImVec2 PixelRatio() const;  // output pixels per window unit

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool imgui_ = false;
  bool closed_ = false;
  bool offscreen_ = false;
  std::filesystem::path screenshotFile_;
  std::string screenshotError_;
  bool screenshotTaken_ = false;
  ImVector<ImWchar> glyphRanges_;  // ImGui keeps a pointer to it while the atlas lives
  float uiScale_ = 1;
  int tab_ = 0;
  bool input_ = false;
  bool exposed_ = true;
  uint64_t presented_ = 0;
  bool capture_ = false;
  std::vector<unsigned char> captured_;
  int capturedW_ = 0, capturedH_ = 0;
};

}  // namespace app
