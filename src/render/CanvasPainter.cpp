#include "render/CanvasPainter.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qp::render {

namespace {

// Clamped first, since a float outside the range of Uint8 has no defined conversion. The added
// half rounds: 0.5 gives 128, 1 gives 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The modulation stays on the texture until it is changed, so it is set before each copy;
// otherwise a shared texture would show the colour of its last user.
void Tint(SDL_Texture* texture, Color c) {
  SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(texture, Byte(c.a));
}

}  // namespace

void CanvasPainter::SetClip(bool clipped, const Rect& clip) {
  if (!clipped) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_FRect f = t_.ToPixels(clip);
  SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)), static_cast<int>(std::ceil(f.w)),
             static_cast<int>(std::ceil(f.h))};
  // An empty rect keeps clipping on and hides everything; null would switch it off.
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void CanvasPainter::Paint(Engine& engine, const CanvasTransform& transform) {
  t_ = transform;
  auto items = engine.eventSystem().DrawList();
  // The controls that tint their target graphic by their state.
  tinted_.clear();
  // A pass of its own, because a target may come earlier in the list than its control. If two
  // controls share a target, the later one wins.
  for (const auto& item : items) {
    for (const auto& c : item.graphic->gameObject()->components()) {
      if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->targetGraphic) tinted_[s->targetGraphic.get()] = s;
    }
  }
  for (const auto& item : items) {
    const Graphic* g = item.graphic;
    float alpha = CanvasGroup::AlphaFor(*g->gameObject());
    if (alpha <= 0.001f || g->color.a <= 0.001f) {
      // An image with a transparent fill goes on if it has an outline, which has a colour of its
      // own; DrawImage drops the outline too once it has faded out.
      if (!dynamic_cast<const Image*>(g) || static_cast<const Image*>(g)->outline <= 0) continue;
    }
    SetClip(item.clipped, item.clip);
    if (auto* image = dynamic_cast<const Image*>(g)) {
      auto tinted = tinted_.find(g);
      Color tint = tinted == tinted_.end() ? Color::white() : tinted->second->tint();
      DrawImage(*image, tint, alpha);
    } else if (auto* text = dynamic_cast<const Text*>(g)) {
      DrawText(*text, alpha, engine.time().unscaledTime);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void CanvasPainter::DrawShape(const SDL_FRect& dst, const ShapeSpec& spec, Color color, float angle, SDL_FPoint pivot) {
  SDL_Texture* texture = shapes_.Get(spec);
  if (!texture) return;
  Tint(texture, color);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
}

void CanvasPainter::FillRect(const SDL_FRect& r, Color color) {
  if (r.w <= 0 || r.h <= 0 || color.a <= 0.001f) return;
  SDL_SetRenderDrawBlendMode(renderer_, color.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  SDL_RenderFillRectF(renderer_, &r);
}

// Builds an upright rectangle from one small corner texture that does not depend on the
// rectangle's size. False means that nothing has been drawn and the caller must use DrawShape.
bool CanvasPainter::DrawNineSlice(const SDL_FRect& dst, float radius, float band, Color color) {
  // Whole pixels, so the pieces meet without seams.
  float x0 = std::round(dst.x), y0 = std::round(dst.y);
  float x1 = std::round(dst.x + dst.w), y1 = std::round(dst.y + dst.h);
  float w = x1 - x0, h = y1 - y0;
  // Radius 7.5 without a band gives c = 8: a 16 by 16 texture of four corners. At 100 by 40 pixels
  // the middle column is 84 by 40 and each side piece 8 by 24; at 100 by 12 the corners would
  // overlap, so the result is false.
  float c = std::ceil(std::max({radius, band, 1.0f}));
  if (radius < 0.5f && band <= 0) {
    FillRect({x0, y0, w, h}, color);
    return true;
  }
  if (2 * c > w || 2 * c > h) return false;
  ShapeSpec spec;
  spec.kind = ShapeSpec::Kind::RoundedRect;
  spec.width = spec.height = static_cast<int>(2 * c);
  spec.radius = radius;
  spec.band = band;
  SDL_Texture* corners = shapes_.Get(spec);
  if (!corners) return false;
  Tint(corners, color);
  int ci = static_cast<int>(c);
  const SDL_Rect src[4] = {{0, 0, ci, ci}, {ci, 0, ci, ci}, {0, ci, ci, ci}, {ci, ci, ci, ci}};
  const SDL_FRect at[4] = {{x0, y0, c, c}, {x1 - c, y0, c, c}, {x0, y1 - c, c, c}, {x1 - c, y1 - c, c, c}};
  for (int i = 0; i < 4; ++i) SDL_RenderCopyF(renderer_, corners, &src[i], &at[i]);
  // The pieces touch but do not overlap, so a translucent colour is blended once per pixel.
  if (band <= 0) {
    FillRect({x0 + c, y0, w - 2 * c, h}, color);        // the middle column
    FillRect({x0, y0 + c, c, h - 2 * c}, color);        // left and right of it
    FillRect({x1 - c, y0 + c, c, h - 2 * c}, color);
  } else {
    float b = std::max(1.0f, std::round(band));
    FillRect({x0 + c, y0, w - 2 * c, b}, color);        // the band along each edge
    FillRect({x0 + c, y1 - b, w - 2 * c, b}, color);
    FillRect({x0, y0 + c, b, h - 2 * c}, color);
    FillRect({x1 - b, y0 + c, b, h - 2 * c}, color);
  }
  return true;
}

void CanvasPainter::DrawImage(const Image& image, Color tint, float alpha) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return;
  SDL_FRect dst = t_.ToPixels(rt->WorldRect());
  if (dst.w < 0.5f || dst.h < 0.5f) return;
  Color color = Multiply(image.color, tint);
  color.a *= alpha;
  // SDL turns clockwise and counts y downwards, hence the negated angle and 1 - pivot.y: a pivot.y
  // of 0 lies at the bottom edge, dst.h.
  float angle = -rt->WorldRotationZ();
  SDL_FPoint pivot{dst.w * rt->pivot.x, dst.h * (1 - rt->pivot.y)};
  bool filled = image.type == Image::Type::Filled;
  float amount = filled ? Clamp01(image.fillAmount) : 1.0f;
  if (filled && amount <= 0) return;

  SDL_Texture* picture = image.sprite ? pictures_.Get(image.sprite->texture) : nullptr;
  if (picture) {
    Rect srcRect = image.sprite->rect;
    if (srcRect.width <= 0) srcRect = {0, 0, static_cast<float>(image.sprite->texture->width()), static_cast<float>(image.sprite->texture->height())};
    if (image.preserveAspect && srcRect.height > 0 && dst.h > 0) {
      // A 100 by 50 picture in 300 by 100 pixels: aspect 2 is below 3, so the width becomes 200
      // and, with pivot.x 0.5, x moves by 50. The pivot becomes 100 and still marks the same
      // point, 150 from the old left edge.
      float aspect = srcRect.width / srcRect.height;
      if (dst.w / dst.h > aspect) {
        float w = dst.h * aspect;
        dst.x += (dst.w - w) * rt->pivot.x;
        pivot.x = w * rt->pivot.x;
        dst.w = w;
      } else {
        float h = dst.w / aspect;
        dst.y += (dst.h - h) * (1 - rt->pivot.y);
        pivot.y = h * (1 - rt->pivot.y);
        dst.h = h;
      }
    }
    SDL_FRect src{srcRect.x, srcRect.y, srcRect.width, srcRect.height};
    // Source and destination are cut by the same share, so the picture is uncovered rather than
    // squeezed.
    if (filled && image.fillMethod == Image::FillMethod::Horizontal && amount < 1) {
      bool fromRight = image.fillOrigin == 1;
      float w = dst.w * amount, sw = src.w * amount;
      if (fromRight) {
        dst.x += dst.w - w;
        src.x += src.w - sw;
      }
      dst.w = w;
      src.w = sw;
    } else if (filled && image.fillMethod == Image::FillMethod::Vertical && amount < 1) {
      bool fromTop = image.fillOrigin == 1;
      float h = dst.h * amount, sh = src.h * amount;
      // Fills from the bottom unless fillOrigin is 1: a quarter of 80 pixels gives h = 20, moved
      // down by 60, and the lowest quarter of the source.
      if (!fromTop) {
        dst.y += dst.h - h;
        src.y += src.h - sh;
      }
      dst.h = h;
      src.h = sh;
    }
    // A sliver of fill may round down to nothing, so at least one source pixel is kept.
    SDL_Rect srcInt{static_cast<int>(src.x), static_cast<int>(src.y), std::max(1, static_cast<int>(src.w)), std::max(1, static_cast<int>(src.h))};
    Tint(picture, color);
    SDL_RenderCopyExF(renderer_, picture, &srcInt, &dst, angle, &pivot, SDL_FLIP_NONE);
    return;
  }

  // A plain shape, rasterised at the size it is shown.
  ShapeSpec spec;
  spec.kind = image.shape == Image::Shape::Ellipse ? ShapeSpec::Kind::Ellipse
              : image.shape == Image::Shape::Ring  ? ShapeSpec::Kind::Ring
                                                   : ShapeSpec::Kind::RoundedRect;
  spec.width = static_cast<int>(std::lround(dst.w));
  spec.height = static_cast<int>(std::lround(dst.h));
  spec.radius = image.cornerRadius * t_.scale;
  if (filled && image.fillMethod == Image::FillMethod::Radial360) {
    // Each distinct fill makes a different spec; rounding to 1/512 lets near values share one:
    // 0.3333 becomes 171/512.
    spec.fill = std::round(amount * 512.0f) / 512.0f;  // a few hundred steps are enough to look smooth
    spec.fillOrigin = image.fillOrigin;
    spec.clockwise = image.fillClockwise;
  } else if (filled && amount < 1) {
    // Bars: draw the part of the shape that is filled by clipping the destination.
    SDL_Rect oldClip;
    SDL_RenderGetClipRect(renderer_, &oldClip);
    bool hadClip = SDL_RenderIsClipEnabled(renderer_);
    SDL_FRect part = dst;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
      part.w = dst.w * amount;
      if (image.fillOrigin == 1) part.x += dst.w - part.w;
    } else {
      part.h = dst.h * amount;
      if (image.fillOrigin != 1) part.y += dst.h - part.h;
    }
    SDL_Rect clip{static_cast<int>(part.x), static_cast<int>(part.y), static_cast<int>(std::ceil(part.w)), static_cast<int>(std::ceil(part.h))};
    // The clip set by Paint is narrowed, not replaced, and put back after the drawing, so a bar in
    // a clipped area stays inside it.
    if (hadClip) SDL_IntersectRect(&clip, &oldClip, &clip);
    SDL_RenderSetClipRect(renderer_, &clip);
    spec.band = image.shape == Image::Shape::Ring ? image.outline * t_.scale : 0;
    DrawShape(dst, spec, color, angle, pivot);
    SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
    return;
  }
  if (image.shape == Image::Shape::Ring) {
    spec.band = std::max(1.0f, image.outline * t_.scale);
    DrawShape(dst, spec, color, angle, pivot);
    return;
  }
  Color outline = image.outlineColor;
  outline.a *= alpha;
  bool hasOutline = image.outline > 0 && outline.a > 0.001f;
  // Nine slices cannot show a rotation, an ellipse or a partial radial fill.
  bool upright = std::fabs(angle) < 0.01f && image.shape == Image::Shape::Rectangle && spec.fill >= 1;
  // The fill goes first and the outline over it; the outline takes the alpha but not the tint.
  // DrawShape is the fallback when DrawNineSlice returns false.
  if (color.a > 0.001f && !(upright && DrawNineSlice(dst, spec.radius, 0, color))) {
    DrawShape(dst, spec, color, angle, pivot);
  }
  if (hasOutline) {
    spec.band = image.outline * t_.scale;
    if (!(upright && DrawNineSlice(dst, spec.radius, spec.band, outline))) DrawShape(dst, spec, outline, angle, pivot);
  }
}

void CanvasPainter::DrawText(const Text& text, float alpha, double time) {
  const RectTransform* rt = text.rectTransform();
  if (!rt) return;
  SDL_FRect box = t_.ToPixels(rt->WorldRect());
  // A focused input field shows its caret after the characters before it.
  const InputField* field = nullptr;
  if (Transform* parent = text.transform()->parent()) {
    auto* f = parent->gameObject()->GetComponent<InputField>();
    if (f && f->textComponent.get() == &text) field = f;
  }
  const std::string& shown = text.text;
  Color color = text.color;
  color.a *= alpha;
  int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * t_.scale));
  int wrap = text.wrap ? std::max(1, static_cast<int>(box.w)) : 0;
  int w = 0, h = 0;
  SDL_Texture* texture = texts_.Get(shown, px, text.bold, wrap, &w, &h);
  if (texture && text.bestFit) {
    for (int tries = 0; tries < 6 && (static_cast<float>(h) > box.h + 1 || static_cast<float>(w) > box.w + 1) && px > text.fontSize * t_.scale / 2; ++tries) {
      px = px * 85 / 100;
      texture = texts_.Get(shown, px, text.bold, wrap, &w, &h);
    }
  }
  float x = box.x, y = box.y;
  int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  if (texture) {
    if (column == 1) x += (box.w - static_cast<float>(w)) / 2;
    if (column == 2) x += box.w - static_cast<float>(w);
    if (row == 1) y += (box.h - static_cast<float>(h)) / 2;
    if (row == 2) y += box.h - static_cast<float>(h);
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(w), static_cast<float>(h)};
    Tint(texture, color);
    // A turned text turns about its rectangle's pivot, as an image does, so text laid along a circle
    // (the spin wheel's prizes) turns with it.
    float angle = -rt->WorldRotationZ();
    SDL_FPoint pivot{box.x + box.w * rt->pivot.x - dst.x, box.y + box.h * (1 - rt->pivot.y) - dst.y};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
  }
  if (field && field->isFocused() && std::fmod(time, 1.0) < 0.6) {
    auto chars = DecodeUtf8(shown);
    auto before = EncodeUtf8(chars.substr(0, static_cast<std::size_t>(std::clamp(field->caretPosition(), 0, static_cast<int>(chars.size())))));
    int bw = 0, bh = 0;
    if (before.empty() || !texts_.Measure(before, px, text.bold, &bw, &bh)) {
      texts_.Measure("Ag", px, text.bold, &bw, &bh);
      bw = 0;
    }
    float caretX = (texture ? x : box.x + (column == 1 ? box.w / 2 : column == 2 ? box.w : 0)) + static_cast<float>(bw);
    float lineH = static_cast<float>(bh);
    float caretY = box.y + (box.h - lineH) / 2;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_FRect caret{caretX + 1, caretY, std::max(2.0f, 3 * t_.scale), lineH};
    SDL_RenderFillRectF(renderer_, &caret);
  }
}

}  // namespace qp::render
