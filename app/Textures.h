#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/Resources.h"
#include "platform/ui/Widgets.h"

namespace app {

// Pictures as renderer textures, loaded on first use and kept; a missing picture is remembered
// as missing, so it is looked for once.
class Textures {
 public:
  Textures(SDL_Renderer* renderer, const platform::Resources& resources) : renderer_(renderer), resources_(resources) {}
  ~Textures();
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  const Texture& Get(const platform::ui::SpriteRef& sprite);

 private:
  SDL_Renderer* renderer_;
  const platform::Resources& resources_;
  std::unordered_map<std::string, Texture> cache_;
};

}  // namespace app
