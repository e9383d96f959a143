#pragma once
// The game's window: SDL video, input and sound around the engine. It draws each frame (the world
// through the main camera, then the canvas, letterboxed into the window), turns the mouse, touches and
// keys into the engine's input, plays the audio model through SDL_mixer, and saves screenshots.
//
// Headless, it uses SDL's offscreen video and dummy audio with the software renderer, so scripts and
// tests run the real drawing without a display.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "render/CanvasPainter.h"
#include "render/CanvasTransform.h"
#include "render/RenderCaches.h"
#include "render/WorldPainter.h"

namespace qp::render {

struct WindowOptions {
  int width = 540;        // pixels; the canvas (1080 x 1920) is scaled to fit
  int height = 960;
  bool headless = false;
  bool software = false;  // the software renderer even with a display
  bool vsync = true;
  std::string title = "Quillop";
};

class Window final : public qp::Renderer {
 public:
  // Null, with SDL's reason in `error`, when SDL or the window cannot start.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window() override;

  // Feeds the window's events to the engine's input; false once the player closed the window.
  bool PumpEvents(Engine& engine);
  // Sleeps what is left of the frame at the engine's target frame rate (when vsync does not pace it);
  // after a second without a change, at 30 frames per second until the next change.
  void Pace(Engine& engine);

  void Render(Engine& engine) override;
  bool Screenshot(const std::filesystem::path& file, int scale) override;

  CanvasTransform transform() const;
  // The next frame is drawn even if nothing changed.
  void Invalidate() { exposed_ = true; }
  bool vsyncActive() const { return vsync_; }
  const std::string& rendererName() const { return rendererName_; }
  // Frames actually drawn (identical frames are not drawn again).
  long long framesDrawn() const { return framesDrawn_; }

 private:
  Window() = default;
  void Paint(Engine& engine, const CanvasTransform& transform);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<PictureCache> pictures_;
  std::unique_ptr<ShapeCache> shapes_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<CanvasPainter> canvas_;
  std::unique_ptr<WorldPainter> world_;
  Engine* lastEngine_ = nullptr;
  bool vsync_ = false;
  bool textInput_ = false;
  std::string rendererName_;
  long long framesDrawn_ = 0;
  std::uint64_t lastPace_ = 0;
  std::uint64_t lastSignature_ = 0;
  bool drewThisFrame_ = false;
  int unchangedFrames_ = 0;
  bool exposed_ = true;  // the window needs drawing whatever changed (shown, resized, uncovered)
};

}  // namespace qp::render
