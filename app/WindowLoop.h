#pragma once
#include <functional>

#include "app/FrontEnd.h"
#include "game/Game.h"

namespace app {

// The window's loop once the game has started: each frame handles the events, runs the game's
// routines and draws, at no more than the game's target rate. It ends when the player closes the
// window (its close button, Ctrl+Q) or `quitAsked` says so, and the game then quits through its
// quit handler: QuitSave, then the five files. Minimising or leaving the window pauses the game,
// coming back resumes it; both save.
void RunWindowLoop(game::Game& game, FrontEnd& front, const std::function<bool()>& quitAsked = {});

}  // namespace app
