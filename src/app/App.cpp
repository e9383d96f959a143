#include "app/App.h"

#include <cstdlib>

#include "app/Scenes.h"
#include "backend/BackendServices.h"
#include "backend/WebBackendRequester.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"

namespace qp {

namespace {

// "microphoneSource": "device" (the machine's default input, the default), "tone" (a tone of
// "microphoneToneFrequency" Hz) or "file" (the WAV file "microphoneFile"), for machines without one.
std::unique_ptr<AudioCapture> MicrophoneSource(const Settings& settings, std::unique_ptr<AudioCapture> device) {
  const std::string source = settings.Get("microphoneSource", "device");
  if (source == "tone") return std::make_unique<ToneCapture>(settings.GetDouble("microphoneToneFrequency", 440));
  if (source == "file") return std::make_unique<WavFileCapture>(settings.Get("microphoneFile"));
  if (device) return device;
  return std::make_unique<NoCapture>();
}

}  // namespace

std::filesystem::path App::DefaultDataDir() {
  // A variable that is set but empty counts as unset. With HOME=/home/ann alone, the result is
  // /home/ann/.local/share/quillop.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quillop";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/quillop";
  return std::filesystem::current_path() / "quillop-data";
}

std::unique_ptr<App> App::Create(AppOptions options, std::string* error) {
  std::filesystem::path resources = options.resourceDir;
  if (resources.empty()) {
    const char* env = std::getenv("QUILLOP_RESOURCES");
    resources = env && *env ? std::filesystem::path(env) : std::filesystem::path(QUILLOP_RESOURCE_DIR);
  }
  auto settings = Settings::Load(resources / "settings.json", error, options.settingFlags);
  if (!settings) return nullptr;

  auto app = std::unique_ptr<App>(new App());
  app->settings_ = std::make_shared<Settings>(std::move(*settings));
  EngineOptions engineOptions;
  engineOptions.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  engineOptions.resourceDir = resources;
  engineOptions.clock = std::move(options.clock);
  engineOptions.audio = std::move(options.audio);
  engineOptions.capture = MicrophoneSource(*app->settings_, std::move(options.capture));
  engineOptions.consoleToStderr = options.consoleToStderr;
  engineOptions.consoleSinks = std::move(options.consoleSinks);
  app->engine_ = std::make_unique<Engine>(std::move(engineOptions));
  Engine& engine = *app->engine_;

  auto device = std::make_shared<DesktopDevice>();
  engine.services().Provide<Device>(device);
  engine.services().Provide<Settings>(app->settings_);
  // A desktop shows no permission dialogs: each request is answered as a player who allows it.
  engine.services().Provide<Permissions>(std::make_shared<LocalPermissions>());
  engine.screen().onSleepTimeoutChanged = [device](int timeout) { device->KeepScreenOn(timeout == Screen::NeverSleep); };

  backend::InstallHttpClient(engine, backend::HttpOptionsFrom(app->settings_.get()));
  engine.services().Provide<BackendRequester>(std::make_shared<WebBackendRequester>());

  if (!RegisterScenes(engine, error)) return nullptr;
  return app;
}

void App::Start() { engine_->sceneManager().LoadScene(kStartUpScene); }

}  // namespace qp
