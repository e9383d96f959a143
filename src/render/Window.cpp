#include "render/Window.h"

#include <SDL_ttf.h>

#include "engine/Input.h"
#include "engine/ui/InputField.h"
#include "render/FrameSignature.h"

namespace qp::render {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Letters and digits are mapped by their distance from the first one, so KeyCode must keep A to Z
// and Alpha0 to Alpha9 contiguous and in order: SDLK_c is 2 past SDLK_a and gives A + 2. Keys not
// listed give None, which PumpEvents drops.
KeyCode ToKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_F12: return KeyCode::F12;
    default: return KeyCode::None;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  if (options.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (options.headless || options.software) {
    // Plain memory, no OpenGL behind the window's surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  // The game stops on SIGTERM and SIGINT itself, in every mode (a headless run pumps no events).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches, not as a mouse too
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("SDL could not start its video: ") + SDL_GetError();
    return nullptr;
  }
  if (TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    SDL_Quit();
    return nullptr;
  }
  auto w = std::unique_ptr<Window>(new Window());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.headless ? static_cast<Uint32>(SDL_WINDOW_HIDDEN) : static_cast<Uint32>(SDL_WINDOW_SHOWN);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    if (error) *error = std::string("SDL could not open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 270, 480);
  bool software = options.software || options.headless;
  Uint32 rflags = static_cast<Uint32>(SDL_RENDERER_SOFTWARE);
  if (!software) rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  if (!w->renderer_ && !software) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    if (error) *error = std::string("SDL could not create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
    w->rendererName_ = info.name;
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->pictures_ = std::make_unique<PictureCache>(w->renderer_);
  w->shapes_ = std::make_unique<ShapeCache>(w->renderer_);
  w->texts_ = std::make_unique<TextCache>(w->renderer_, kRegularFont, kBoldFont);
  if (!w->texts_->fontsLoaded()) {
    if (error) *error = std::string("the game's font is missing: ") + kRegularFont + " (Debian package fonts-dejavu-core)";
    return nullptr;
  }
  w->canvas_ = std::make_unique<CanvasPainter>(w->renderer_, *w->pictures_, *w->shapes_, *w->texts_);
  w->world_ = std::make_unique<WorldPainter>(w->renderer_, *w->pictures_, *w->texts_);
  SDL_StopTextInput();
  return w;
}

// Teardown runs against the order of creation: the painters before the caches they draw from, and
// everything that may own textures before the renderer, since world_ holds a layer texture of its
// own.
Window::~Window() {
  canvas_.reset();
  world_.reset();
  texts_.reset();
  shapes_.reset();
  pictures_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  TTF_Quit();
  SDL_Quit();
}

CanvasTransform Window::transform() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return CanvasTransform::Fit(w, h);
}

bool Window::PumpEvents(Engine& engine) {
  Input& input = engine.input();
  CanvasTransform t = transform();
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // Mouse positions come in window points; the renderer may have more pixels (high DPI).
  float dpi = windowW > 0 ? static_cast<float>(t.outputWidth) / static_cast<float>(windowW) : 1;
  // With a window 540 points wide and 1080 pixels of output, dpi is 2, so a click at x = 100 is
  // looked up at pixel 200.
  auto canvasAt = [&](float x, float y) { return t.ToCanvas(x * dpi, y * dpi); };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // Quitting does not leave the loop, so the events queued behind it are still delivered.
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT: exposed_ = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.QueuePointer({PointerEvent::Kind::Down, 0, canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.QueuePointer({PointerEvent::Kind::Up, 0, canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        // Movement counts only while the left button is held; plain hovering queues nothing.
        if (e.motion.state & SDL_BUTTON_LMASK) input.QueuePointer({PointerEvent::Kind::Move, 0, canvasAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_MOUSEWHEEL: input.QueueScroll(static_cast<float>(e.wheel.y)); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up : PointerEvent::Kind::Move;
        // Finger ids are large numbers; the engine's pointer ids are small, and 0 is the primary one.
        int id = static_cast<int>(e.tfinger.fingerId % 1000);
        // SDL gives finger positions as fractions of the window, so they are scaled by the output
        // size directly, without dpi: 0.5 of 1080 is pixel 540.
        Vector2 p = t.ToCanvas(e.tfinger.x * static_cast<float>(t.outputWidth), e.tfinger.y * static_cast<float>(t.outputHeight));
        input.QueuePointer({kind, id, p});
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (KeyCode key = ToKey(e.key.keysym.sym); key != KeyCode::None && !e.key.repeat) input.QueueKey(key, e.type == SDL_KEYDOWN);
        // Held Backspace repeats in a text field.
        if (e.key.repeat && e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) {
          // The release goes first so that the engine sees a fresh press, not a second press of a
          // key that is already down.
          input.QueueKey(KeyCode::Backspace, false);
          input.QueueKey(KeyCode::Backspace, true);
        }
        break;
      case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
      default: break;
    }
  }
  // Text input (and the on-screen keyboard where there is one) only while a field has the focus.
  bool wantText = engine.eventSystem().focused() != nullptr;
  // SDL is told only when the focus state changes, not on every frame.
  if (wantText != textInput_) {
    if (wantText) SDL_StartTextInput();
    else SDL_StopTextInput();
    textInput_ = wantText;
  }
  return open;
}

void Window::Pace(Engine& engine) {
  int fps = engine.application().targetFrameRate > 0 ? engine.application().targetFrameRate : 60;
  // A screen that has shown the same thing for a second runs at half the rate until something changes.
  unchangedFrames_ = drewThisFrame_ ? 0 : unchangedFrames_ + 1;
  if (unchangedFrames_ > fps) fps = std::min(fps, 30);
  // A frame that was not drawn did not wait for the display, so it waits here.
  bool vsyncPaced = vsync_ && engine.application().vSyncCount > 0 && drewThisFrame_;
  // At 60 frames per second and a counter of 1,000,000,000 ticks per second, a frame is 16,666,666
  // ticks. If 10 ms have passed, 6.67 ms are left and the division cuts that to a 6 ms delay.
  std::uint64_t frequency = SDL_GetPerformanceFrequency();
  std::uint64_t frame = frequency / static_cast<std::uint64_t>(fps);
  std::uint64_t now = SDL_GetPerformanceCounter();
  // lastPace_ is 0 on the first call, when there is no earlier frame to measure from.
  if (!vsyncPaced && lastPace_ != 0 && now - lastPace_ < frame) {
    SDL_Delay(static_cast<Uint32>((frame - (now - lastPace_)) * 1000 / frequency));
    now = SDL_GetPerformanceCounter();
  }
  lastPace_ = now;
}

// The order sets what covers what: bars first, then the world, then the canvas on top.
void Window::Paint(Engine& engine, const CanvasTransform& t) {
  SDL_SetRenderDrawColor(renderer_, 10, 14, 22, 255);  // the letterbox bars
  SDL_RenderClear(renderer_);
  world_->Paint(engine, t);
  canvas_->Paint(engine, t);
}

// An unchanged signature returns before anything is cleared or presented, so the last picture
// stays up. lastEngine_ is stored even then, because Screenshot draws from it.
void Window::Render(Engine& engine) {
  lastEngine_ = &engine;
  CanvasTransform t = transform();
  std::uint64_t signature = FrameSignature(engine, t);
  drewThisFrame_ = exposed_ || signature != lastSignature_;
  if (!drewThisFrame_) return;
  lastSignature_ = signature;
  exposed_ = false;
  Paint(engine, t);
  SDL_RenderPresent(renderer_);
  pictures_->EndFrame();
  ++framesDrawn_;
}

// Paints the scene again at the larger size instead of enlarging the window's picture: a 540 x 960
// output at scale 2 gives a true 1080 x 1920 image. Returns false before the first Render call and
// for scales outside 1 to 4.
bool Window::Screenshot(const std::filesystem::path& file, int scale) {
  if (!lastEngine_ || scale < 1 || scale > 4) return false;
  CanvasTransform base = transform();
  int w = base.outputWidth * scale, h = base.outputHeight * scale;
  TexturePtr target(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!target) return false;
  SDL_SetRenderTarget(renderer_, target.get());
  Paint(*lastEngine_, CanvasTransform::Fit(w, h));
  Texture2D shot(w, h);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, shot.pixels().data(), w * 4) == 0;
  // The target goes back to the window before the result is checked, so a failed read cannot leave
  // later frames drawing into the texture.
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!ok) return false;
  std::vector<std::uint8_t> png = shot.EncodeToPNG();
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // fopen.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  // fclose stands first so that the file is closed even after a short write, and a failure while
  // flushing counts too.
  return std::fclose(out) == 0 && written;
}

}  // namespace qp::render
