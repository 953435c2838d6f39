#include "app/Window.h"

#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/Preferences.h"

namespace app {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

void ApplyStyle() {
  ImGuiStyle& s = ImGui::GetStyle();
  ImGui::StyleColorsDark();
  s.WindowRounding = 10;
  s.FrameRounding = 8;
  s.GrabRounding = 8;
  s.ChildRounding = 10;
  s.PopupRounding = 8;
  s.FramePadding = {12, 8};
  s.ItemSpacing = {10, 10};
  s.WindowBorderSize = 0;
  ImVec4* c = s.Colors;
  c[ImGuiCol_WindowBg] = {0.08f, 0.09f, 0.11f, 1};
  c[ImGuiCol_ChildBg] = {0.11f, 0.12f, 0.15f, 1};
  c[ImGuiCol_Button] = {0.18f, 0.32f, 0.52f, 1};
  c[ImGuiCol_ButtonHovered] = {0.24f, 0.42f, 0.66f, 1};
  c[ImGuiCol_ButtonActive] = {0.14f, 0.26f, 0.44f, 1};
  c[ImGuiCol_FrameBg] = {0.16f, 0.17f, 0.21f, 1};
  c[ImGuiCol_FrameBgHovered] = {0.2f, 0.22f, 0.27f, 1};
  c[ImGuiCol_SliderGrab] = {0.95f, 0.7f, 0.2f, 1};
  c[ImGuiCol_SliderGrabActive] = {1, 0.8f, 0.3f, 1};
  c[ImGuiCol_Header] = {0.18f, 0.32f, 0.52f, 1};
  c[ImGuiCol_PlotHistogram] = {0.95f, 0.7f, 0.2f, 1};
  c[ImGuiCol_NavHighlight] = {1, 0.85f, 0.35f, 1};  // the keyboard's focus, plain on any button
}

// Tab or Shift+Tab, pressed or released, as +1 or -1; 0 for any other event. Ctrl+Tab and Alt+Tab
// belong to the system.
int TabOf(const SDL_Event& e) {
  if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.keysym.scancode != SDL_SCANCODE_TAB) return 0;
  const auto mod = e.key.keysym.mod;
  if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return 0;
  return (mod & KMOD_SHIFT) ? -1 : 1;
}

// On a dense display that gives no pixel ratio of its own, the window opens larger by the
// display's scale, as far as the display holds it.
void FitToDisplay(int& width, int& height) {
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) return;
  const float k = game::DisplayUiScale(1, dpi);
  SDL_Rect usable;
  if (k <= 1 || SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  width = std::min(static_cast<int>(static_cast<float>(width) * k), usable.w);
  height = std::min(static_cast<int>(static_cast<float>(height) * k), usable.h);
}

// Glyphs rasterised at `1/k` times their size are drawn at their size: every metric shrinks, the
// atlas keeps its pixels, so a UI drawn k times larger shows them one to one.
void ShrinkMetrics(ImFont& font, float k) {
  font.FontSize *= k;
  font.Ascent *= k;
  font.Descent *= k;
  font.FallbackAdvanceX *= k;
  for (auto& g : font.Glyphs) {
    g.AdvanceX *= k;
    g.X0 *= k;
    g.Y0 *= k;
    g.X1 *= k;
    g.Y1 *= k;
  }
  for (auto& a : font.IndexAdvanceX) a *= k;
}

}  // namespace

bool Window::LoadFonts(float scale, std::string& error) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  regular = bold = large = small = smallBold = nullptr;
  // Every glyph our texts use beyond Latin-1: the star of rare items, the trademark sign,
  // the check mark, the typographic apostrophe and quotes, dashes, the Cyrillic Es of the loadout's total.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText("★☆™✓✔’‘“”–—…•×€\xD0\xA1");
  glyphRanges_.clear();
  builder.BuildRanges(&glyphRanges_);
  const std::string sans = std::string(kFontDir) + "DejaVuSans.ttf";
  const std::string sansBold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
  auto add = [&](const std::string& file, float size) {
    return io.Fonts->AddFontFromFileTTF(file.c_str(), size * scale, nullptr, glyphRanges_.Data);
  };
  regular = add(sans, 17);
  bold = add(sansBold, 17);
  large = add(sansBold, 30);
  small = add(sans, 14);
  smallBold = add(sansBold, 14);
  if (!regular || !bold || !large || !small || !smallBold || !io.Fonts->Build()) {
    error = "cannot load the DejaVu fonts from " + std::string(kFontDir) + " (install fonts-dejavu-core)";
    return false;
  }
  for (ImFont* font : io.Fonts->Fonts) ShrinkMetrics(*font, 1 / scale);
  return true;
}

bool Window::SetUiScale(float scale, std::string& error) {
  if (!imgui_ || scale <= 0 || scale == uiScale_) return true;
  const float before = uiScale_;
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  uiScale_ = scale;
  if (!LoadFonts(scale, error)) {
    // Back to the fonts that worked, so the UI stays readable.
    uiScale_ = before;
    std::string again;
    LoadFonts(before, again);
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    return false;
  }
  if (!ImGui_ImplSDLRenderer_CreateFontsTexture()) {
    error = std::string("cannot make the fonts' texture: ") + SDL_GetError();
    return false;
  }
  return true;
}

ImVec2 Window::PixelRatio() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
    return {1, 1};
  return {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
}

float Window::DisplayScale() const {
  float dpi = 0;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &dpi, nullptr, nullptr) != 0) dpi = 0;
  return game::DisplayUiScale(PixelRatio().x, dpi);
}

float Window::FittingScale() const {
  int pw = 0, ph = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return 1;
  return std::min(static_cast<float>(pw) / kLayoutSize.x, static_cast<float>(ph) / kLayoutSize.y);
}

ImVec2 Window::ToWindowPoint(ImVec2 uiPoint) const {
  const ImVec2 ratio = PixelRatio();
  return {uiPoint.x * uiScale_ / ratio.x, uiPoint.y * uiScale_ / ratio.y};
}

bool Window::Open(const Options& options, std::string& error) {
  offscreen_ = options.offscreen;
  if (options.offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL cannot start its video: ") + SDL_GetError();
    return false;
  }
  const Uint32 flags = options.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  int width = options.width, height = options.height;
  if (!options.offscreen) FitToDisplay(width, height);
  window_ = SDL_CreateWindow("Caseworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = std::string("SDL cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Presenting waits for the display's refresh where it has one; the loop's own pacing covers the
  // rest. A screenshot never waits.
  const Uint32 vsync = options.offscreen ? 0u : static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
  const Uint32 kind = options.offscreen ? static_cast<Uint32>(SDL_RENDERER_SOFTWARE)
                                        : static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | vsync;
  renderer_ = SDL_CreateRenderer(window_, -1, kind);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("SDL cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // layout is ours, nothing to remember
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ApplyStyle();
  if (!LoadFonts(uiScale_, error)) return false;
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  return true;
}

Window::~Window() {
  if (imgui_) {
    if (renderer_) {
      ImGui_ImplSDLRenderer_Shutdown();
      ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    input_ = true;
    if (e.type == SDL_WINDOWEVENT) exposed_ = true;
    if (const int tab = TabOf(e)) {
      if (e.type == SDL_KEYDOWN) tab_ = tab;
      continue;  // the front end's, not ImGui's
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (IsQuitRequest(e, SDL_GetWindowID(window_))) closed_ = true;
  }
  return !closed_;
}

bool Window::TakeInput() {
  const bool input = input_;
  input_ = false;
  return input;
}

int Window::TakeTab() {
  const int tab = tab_;
  tab_ = 0;
  return tab;
}

bool Window::IsQuitRequest(const SDL_Event& e, Uint32 windowId) {
  if (e.type == SDL_QUIT) return true;
  if (e.type == SDL_WINDOWEVENT) return e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == windowId;
  if (e.type == SDL_KEYDOWN) {
    const auto mod = e.key.keysym.mod;
    return e.key.keysym.sym == SDLK_q && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI));
  }
  return false;
}

void Window::BeginFrame() {
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  if (offscreen_) {
    // An offscreen window never has the mouse's focus, so the backend sees no mouse; a test that
    // moves SDL's mouse (a warp) and pushes its button events is then heard all the same.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    io.MousePos = {static_cast<float>(x), static_cast<float>(y)};
  }
  // The UI works in its own units: the renderer's pixels over the scale. SDL scales what is drawn,
  // so the mouse comes back from window units to the UI's.
  const ImVec2 ratio = PixelRatio();
  if (io.MousePos.x > -FLT_MAX / 2 && io.MousePos.y > -FLT_MAX / 2)
    io.MousePos = {io.MousePos.x * ratio.x / uiScale_, io.MousePos.y * ratio.y / uiScale_};
  if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {
    io.DisplaySize = {io.DisplaySize.x * ratio.x / uiScale_, io.DisplaySize.y * ratio.y / uiScale_};
    io.DisplayFramebufferScale = {1, 1};
  }
  SDL_RenderSetScale(renderer_, uiScale_, uiScale_);
  // Enter presses the focused button as Space does, unless a text field has the keyboard: there
  // it ends the typing and nothing more.
  const bool enter = io.KeysDown[SDL_SCANCODE_RETURN] || io.KeysDown[SDL_SCANCODE_KP_ENTER];
  if (enter && !io.WantTextInput) io.NavInputs[ImGuiNavInput_Activate] = 1;
  ImGui::NewFrame();
}

void Window::EndFrame() {
  FinishFrame();
  Present();
}

void Window::FinishFrame() { ImGui::Render(); }

namespace {

// Eight bytes at a time, folded by multiplication: fast enough to run over every vertex of a frame.
uint64_t Fold(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  auto mix = [&h](uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    mix(v);
  }
  uint64_t tail = size;
  for (; i < size; ++i) tail = (tail << 8) | p[i];
  mix(tail);
  return h;
}

}  // namespace

uint64_t Window::FrameDigest() const {
  const ImDrawData* d = ImGui::GetDrawData();
  if (!d || !d->Valid) return 0;
  uint64_t h = 0x84222325cbf29ce4ull;
  const float display[] = {d->DisplayPos.x,       d->DisplayPos.y,       d->DisplaySize.x, d->DisplaySize.y,
                           d->FramebufferScale.x, d->FramebufferScale.y, uiScale_};
  h = Fold(h, display, sizeof display);
  for (int n = 0; n < d->CmdListsCount; ++n) {
    const ImDrawList* list = d->CmdLists[n];
    for (const ImDrawCmd& c : list->CmdBuffer) {
      const uint64_t cmd[] = {reinterpret_cast<uintptr_t>(c.TextureId), c.VtxOffset, c.IdxOffset, c.ElemCount,
                              reinterpret_cast<uintptr_t>(c.UserCallback)};
      h = Fold(h, cmd, sizeof cmd);
      h = Fold(h, &c.ClipRect, sizeof c.ClipRect);
    }
    h = Fold(h, list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    h = Fold(h, list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
  }
  return h;
}

void Window::Present() {
  SDL_SetRenderDrawColor(renderer_, 14, 15, 19, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  if (!screenshotFile_.empty()) {
    screenshotTaken_ = SavePng(screenshotFile_, screenshotError_);
    screenshotFile_.clear();
  }
  if (capture_) {
    std::string error;
    if (!ReadPixels(captured_, capturedW_, capturedH_, error)) capturedW_ = capturedH_ = 0;
    capture_ = false;
  }
  SDL_RenderPresent(renderer_);
  exposed_ = false;
  ++presented_;
}

bool Window::ReadPixels(std::vector<unsigned char>& pixels, int& w, int& h, std::string& error) {
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = std::string("cannot read the frame size: ") + SDL_GetError();
    return false;
  }
  pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  SDL_RenderSetScale(renderer_, 1, 1);  // the whole frame, pixel for pixel
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) == 0;
  SDL_RenderSetScale(renderer_, uiScale_, uiScale_);
  if (!read) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the frame is opaque
  return true;
}

uint32_t Window::CapturedPixel(ImVec2 uiPoint) const {
  const int x = static_cast<int>(uiPoint.x * uiScale_), y = static_cast<int>(uiPoint.y * uiScale_);
  if (x < 0 || y < 0 || x >= capturedW_ || y >= capturedH_) return 0;
  uint32_t px;
  std::memcpy(&px, &captured_[(static_cast<size_t>(y) * capturedW_ + x) * 4], 4);
  return px;
}

bool Window::SavePng(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
  if (!ReadPixels(pixels, w, h, error)) return false;
  // A frame of one or two colours means nothing was drawn; say so rather than write it.
  std::vector<uint32_t> seen;
  for (size_t i = 0; i < pixels.size() && seen.size() < 64; i += 4 * 97) {
    uint32_t px;
    std::memcpy(&px, &pixels[i], 4);
    if (std::find(seen.begin(), seen.end(), px) == seen.end()) seen.push_back(px);
  }
  if (seen.size() < 16) {
    error = "the frame is blank (" + std::to_string(seen.size()) + " colours)";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace app
