#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/AudioDevice.h"
#include "app/Draw.h"
#include "app/RarityMoments.h"
#include "app/Textures.h"
#include "app/Window.h"
#include "game/Game.h"

namespace app {

// Draws the game's screens from their widget state and hands clicks back to their operations.
// It decides layout only; it changes no game data itself.
class FrontEnd {
 public:
  FrontEnd(game::Game& game, Window& window);

  enum class Startup { Ready, Failed, Quit };
  // Runs the start-up steps one per frame behind the loading screen. Failed: `error` says why.
  // Quit: the window was closed, or `quitAsked` said so, before the end; what was loaded is saved
  // (LoadingSequence::Quit).
  Startup RunStartup(std::string& error, int framesPerStep = 1, const std::function<bool()>& quitAsked = {});
  // One frame of the views, built and presented.
  void DrawFrame();
  // The same built only: the views run (and take their clicks) and the draw lists are made, but
  // nothing reaches the renderer until Window::Present.
  void BuildFrame();
  // Opens the sound device for the game's mixer (after start-up, once the shell exists). Without a
  // device, or on a driver nobody hears, it logs one line and the game goes on silent.
  void StartSound();

  // Screenshots of a single screen: fill it with much content rather than a little.
  bool muchContent = false;
  // Extra drawing a screenshot of a single screen asks for, over the main menu.
  std::function<void(FrontEnd&)> overlay;

  game::Game& game;
  Window& window;
  Textures textures;
  Painter painter;
  AudioDevice sound;  // a member, so it stops pulling before the game and its mixer go
  RarityMoments moments;

  // Loading progress, 0..1, and what is loading.
  float loadingProgress = 0;
  std::string loadingLabel;
  bool loading = false;

  void DrawLoading();
  void DrawMainMenu();
  void DrawNotifications();
  void DrawAuthForm();
  void DrawWarning();
  void DrawInspection();
  void DrawPlayersInspector(ImVec2 min, ImVec2 max);
  void DrawPreviews(const std::vector<inventory::ItemPreviewBehaviour*>& previews);
  void DrawTile(ImDrawList* dl, const inventory::ItemBehaviour& tile, ImVec2 min, ImVec2 max);
  void DrawPlayerPanel(ImVec2 min, ImVec2 max);

 private:
  void DrawTopBar(ImDrawList* dl, ImVec2 size);
  void DrawHome(ImVec2 min, ImVec2 max);
  void DrawCasino(ImVec2 min, ImVec2 max);
  void DrawServices();
  void DrawPlaceholder(ImVec2 min, ImVec2 max, const std::string& title, const std::string& line);
  void Backdrop(float alpha);
  // Escape goes back one level: it closes what is on top (the settings unsaved, the inspection, a
  // dialog, the services), or else returns to the menu panel shown before. While a text field
  // has the keyboard, Escape only leaves the field.
  void HandleEscape();
  // Remembers the menu panels the player went through, for Escape to go back along.
  void TrackPanels();
  // The scale the settings and the display ask for, fitted to the window.
  void ApplyUiScale();
  void DrawUiScaleRow();
  std::string nicknameBuffer_;
  std::vector<std::string> panelsBefore_;
  std::string panelShown_;
  std::string uiScaleError_;
};

}  // namespace app
