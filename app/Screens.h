#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"

namespace app {

// A screen that `--screen NAME` opens for a screenshot: how to bring the game to it.
struct ScreenShot {
  std::string name;  // the screen's class name
  std::string about;
  // Runs after start-up, before the frames: sets up the demo content and shows the screen.
  std::function<void(FrontEnd&)> open;
};

// `--screen NAME:much` shoots NAME with much content (long names, sixty stickers, every keyed
// case, the largest capsule), as the layout check does.
constexpr const char* kMuchContent = ":much";

const std::vector<ScreenShot>& ScreenShots();
const ScreenShot* FindScreenShot(const std::string& name);

// A demo profile with a few items, for screens that need content; with `much`, a nickname as
// long as allowed and many more items.
void MakeDemoProfile(game::Game& game, bool much = false);

}  // namespace app
