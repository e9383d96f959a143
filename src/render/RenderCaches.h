#pragma once
// What the window keeps between frames so that a frame only draws: uploaded pictures, rasterised
// shapes and rendered texts, each as SDL textures, least recently used first out.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Texture.h"
#include "render/ShapeRaster.h"

namespace qp::render {

struct SdlTextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// Engine pictures, uploaded again when their version changes.
class PictureCache {
 public:
  explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  SDL_Texture* Get(const std::shared_ptr<Texture2D>& texture);
  void EndFrame();  // drops the pictures no frame has used for a while

 private:
  struct Entry {
    std::weak_ptr<Texture2D> source;
    std::uint64_t version = 0;
    TexturePtr texture;
    int unusedFrames = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const Texture2D*, Entry> entries_;
};

class ShapeCache {
 public:
  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  SDL_Texture* Get(const ShapeSpec& spec);

 private:
  struct Key {
    ShapeSpec spec;
    bool operator<(const Key& o) const;
  };
  SDL_Renderer* renderer_;
  std::list<std::pair<Key, TexturePtr>> order_;  // most recent first
  std::map<Key, std::list<std::pair<Key, TexturePtr>>::iterator> index_;
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont);
  ~TextCache();
  // White text (colour it with SDL_SetTextureColorMod); null for empty text or a missing font.
  SDL_Texture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int* width, int* height);
  // Size of one line in pixels.
  bool Measure(const std::string& text, int pixelSize, bool bold, int* width, int* height);
  bool fontsLoaded() const { return fontsOk_; }

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
  };
  SDL_Renderer* renderer_;
  std::string regular_, bold_;
  bool fontsOk_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::list<std::pair<std::string, Entry>> order_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Entry>>::iterator> index_;
};

}  // namespace qp::render
