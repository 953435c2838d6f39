#include "game/Game.h"

#include "core/CatalogLoader.h"

namespace game {

Game::Game(core::GameOptions options) : ctx(std::move(options)) {}

std::optional<std::string> Game::Start() {
  if (auto error = core::LoadCatalog(ctx.resources, ctx.database)) return error;
  return std::nullopt;
}

void Game::Frame() { ctx.scheduler.RunDue(); }

}  // namespace game
