#include "app/Window.h"

#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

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
}

}  // namespace

bool Window::LoadFonts(std::string& error) {
  ImGuiIO& io = ImGui::GetIO();
  // Every glyph our texts use beyond Latin-1: the star of rare items, the trademark sign,
  // the check mark, the typographic apostrophe and quotes, dashes, the Cyrillic Es of the loadout's total.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText("★☆™✓✔’‘“”–—…•×€\xD0\xA1");
  static ImVector<ImWchar> ranges;  // ImGui keeps a pointer to it until the atlas is built
  ranges.clear();
  builder.BuildRanges(&ranges);
  const std::string sans = std::string(kFontDir) + "DejaVuSans.ttf";
  const std::string sansBold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
  regular = io.Fonts->AddFontFromFileTTF(sans.c_str(), 17, nullptr, ranges.Data);
  bold = io.Fonts->AddFontFromFileTTF(sansBold.c_str(), 17, nullptr, ranges.Data);
  large = io.Fonts->AddFontFromFileTTF(sansBold.c_str(), 30, nullptr, ranges.Data);
  small = io.Fonts->AddFontFromFileTTF(sans.c_str(), 14, nullptr, ranges.Data);
  smallBold = io.Fonts->AddFontFromFileTTF(sansBold.c_str(), 14, nullptr, ranges.Data);
  if (!regular || !bold || !large || !small || !smallBold) {
    error = "cannot load the DejaVu fonts from " + std::string(kFontDir) + " (install fonts-dejavu-core)";
    return false;
  }
  return true;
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
  window_ = SDL_CreateWindow("Caseworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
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
  ImGui::GetIO().IniFilename = nullptr;  // layout is ours, nothing to remember
  ApplyStyle();
  if (!LoadFonts(error)) return false;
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
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (IsQuitRequest(e, SDL_GetWindowID(window_))) closed_ = true;
  }
  return !closed_;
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
  if (offscreen_) {
    // An offscreen window never has the mouse's focus, so the backend sees no mouse; a test that
    // moves SDL's mouse (a warp) and pushes its button events is then heard all the same.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ImGui::GetIO().MousePos = {static_cast<float>(x), static_cast<float>(y)};
  }
  ImGui::NewFrame();
}

void Window::EndFrame() {
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 14, 15, 19, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  if (!screenshotFile_.empty()) {
    screenshotTaken_ = SavePng(screenshotFile_, screenshotError_);
    screenshotFile_.clear();
  }
  SDL_RenderPresent(renderer_);
}

bool Window::SavePng(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = std::string("cannot read the frame size: ") + SDL_GetError();
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the frame is opaque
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
