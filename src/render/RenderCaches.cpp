#include "render/RenderCaches.h"

#include <tuple>

#include "render/BidiText.h"

namespace qp::render {

namespace {
constexpr std::size_t kMaxShapes = 400;
constexpr std::size_t kMaxTexts = 600;
constexpr int kPictureFramesUnused = 600;

TexturePtr Upload(SDL_Renderer* renderer, const std::uint8_t* rgba, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h));
  if (!texture) return nullptr;
  // The pitch of w * 4 bytes means rows must be tightly packed, four bytes to a pixel.
  SDL_UpdateTexture(texture.get(), nullptr, rgba, w * 4);
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}
}  // namespace

SDL_Texture* PictureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width() == 0) return nullptr;
  Entry& e = entries_[texture.get()];
  // The key is a bare address, which a new texture may reuse after the old one dies; comparing the
  // weak pointer catches that. A failed upload leaves the texture null, so the next call tries
  // again.
  if (e.source.lock() != texture || !e.texture || e.version != texture->version()) {
    e.texture = Upload(renderer_, texture->pixels().data(), texture->width(), texture->height());
    e.source = texture;
    e.version = texture->version();
  }
  e.unusedFrames = 0;
  return e.texture.get();
}

void PictureCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Get resets the count to 0, so a live picture goes at the 601st EndFrame after its last use;
    // one whose source has died goes at the next.
    if (++it->second.unusedFrames > kPictureFramesUnused || it->second.source.expired()) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// Every field that RasteriseShape reads has to take part here, or two different shapes would share
// one texture.
bool ShapeCache::Key::operator<(const Key& o) const {
  auto tie = [](const ShapeSpec& s) {
    return std::make_tuple(static_cast<int>(s.kind), s.width, s.height, s.radius, s.band, s.fill, s.fillOrigin, s.clockwise);
  };
  return tie(spec) < tie(o.spec);
}

SDL_Texture* ShapeCache::Get(const ShapeSpec& spec) {
  if (spec.width <= 0 || spec.height <= 0 || spec.width > 8192 || spec.height > 8192) return nullptr;
  Key key{spec};
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating iterators, so the index needs no update.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second.get();
  }
  auto pixels = RasteriseShape(spec);
  TexturePtr texture = Upload(renderer_, pixels.data(), spec.width, spec.height);
  // Taken before the move below empties the owning pointer.
  SDL_Texture* raw = texture.get();
  order_.emplace_front(key, std::move(texture));
  index_[key] = order_.begin();
  if (order_.size() > kMaxShapes) {
    // The index entry goes first because its key is read from the list node that is then removed.
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  return raw;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont)
    : renderer_(renderer), regular_(std::move(regularFont)), bold_(std::move(boldFont)) {
  // Opening the regular font at one size serves as the test that fonts are available.
  fontsOk_ = Font(32, false) != nullptr;
}

// TTF_CloseFont needs SDL_ttf still running, so the cache must be destroyed before TTF_Quit.
TextCache::~TextCache() {
  order_.clear();
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
  if (!font && bold) font = TTF_OpenFont(regular_.c_str(), pixelSize);
  // A failure is stored as null too, so a missing font file is not looked for again on each call.
  fonts_[key] = font;
  return font;
}

bool TextCache::Measure(const std::string& text, int pixelSize, bool bold, int* width, int* height) {
  TTF_Font* font = Font(std::clamp(pixelSize, 4, 400), bold);
  return font && TTF_SizeUTF8(font, DisplayOrder(text).c_str(), width, height) == 0;
}

SDL_Texture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int* width, int* height) {
  if (text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "|" + text;
  if (auto it = index_.find(key); it != index_.end()) {
    order_.splice(order_.begin(), order_, it->second);
    *width = it->second->second.width;
    *height = it->second->second.height;
    return it->second->second.texture.get();
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  // Right-to-left text is broken into lines in reading order and each line drawn in display order;
  // the lines of a right-to-left paragraph align right.
  std::string shown = text;
  bool alignRight = false;
  if (HasRightToLeft(text)) {
    auto lineWidth = [font](const std::string& line) {
      int w = 0, h = 0;
      TTF_SizeUTF8(font, line.c_str(), &w, &h);
      return w;
    };
    shown = wrapWidth > 0 ? DisplayOrderWrapped(text, wrapWidth, lineWidth) : DisplayOrder(text);
    alignRight = wrapWidth > 0 && StartsRightToLeft(text);
  }
  if (alignRight) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Surface* surface = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), white, static_cast<Uint32>(wrapWidth))
                                       : TTF_RenderUTF8_Blended(font, shown.c_str(), white);
  if (alignRight) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
  if (!surface) return nullptr;
  Entry entry;
  entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (!entry.texture) return nullptr;
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  *width = entry.width;
  *height = entry.height;
  SDL_Texture* raw = entry.texture.get();
  order_.emplace_front(key, std::move(entry));
  index_[key] = order_.begin();
  if (order_.size() > kMaxTexts) {
    index_.erase(order_.back().first);
    order_.pop_back();
  }
  return raw;
}

}  // namespace qp::render
