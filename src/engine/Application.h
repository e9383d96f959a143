#pragma once
// Application-wide values: where the persistent data and the resources are, the frame pacing the
// window should keep, the screen's sleep setting, and the request to quit.

#include <filesystem>
#include <functional>

namespace qp {

struct Application {
  std::filesystem::path persistentDataPath;  // preferences, secure store, log, caches, recordings
  std::filesystem::path resourcesPath;       // resources/ of the game
  int targetFrameRate = -1;                  // -1: the window's default pacing
  int vSyncCount = 1;                        // 0 turns vertical sync off
  bool quitRequested = false;
  void Quit() { quitRequested = true; }
};

struct Screen {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  int width = 1080;   // pixels of the window (the canvas is always 1080 x 1920 units)
  int height = 1920;
  // Setting it informs the platform (keeping the screen awake).
  void SetSleepTimeout(int value) {
    sleepTimeout_ = value;
    if (onSleepTimeoutChanged) onSleepTimeoutChanged(value);
  }
  int sleepTimeout() const { return sleepTimeout_; }
  std::function<void(int)> onSleepTimeoutChanged;

 private:
  int sleepTimeout_ = SystemSetting;
};

}  // namespace qp
