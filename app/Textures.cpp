/*
 * Turns picture files into SDL textures on first request and serves them from a map keyed by
 * sprite path. Failures are stored too, with a null texture and zero size, so callers must check
 * before drawing.
 */
#include "app/Textures.h"

#include <stb_image.h>

namespace app {

// Must run while the renderer still exists, because destroying an SDL renderer frees its textures
// too.
Textures::~Textures() {
  for (auto& [path, t] : cache_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

const Textures::Texture& Textures::Get(const platform::ui::SpriteRef& sprite) {
  const std::string path = sprite.Path();
  if (const auto it = cache_.find(path); it != cache_.end()) return it->second;
  Texture t;
  const auto file = sprite.Empty() ? std::filesystem::path() : resources_.LocatePicture(path);
  if (!file.empty()) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four bytes per pixel whatever the file holds, which the pitch of `w * 4`
    // below relies on.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (pixels) {
      t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
      if (t.texture) {
        SDL_UpdateTexture(t.texture, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.width = w;
        t.height = h;
      }
      stbi_image_free(pixels);
    }
  }
  // The reference stays valid as more pictures are added, since an unordered_map does not move its
  // elements.
  return cache_.emplace(path, t).first->second;
}

}  // namespace app
