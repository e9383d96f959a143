#pragma once
// What the game asks of the device: keeping the screen awake, opening a link in the browser, quitting,
// its identifier and whether the network is reachable.

#include <string>
#include <vector>

namespace qp {

class Device {
 public:
  virtual ~Device() = default;
  virtual void KeepScreenOn(bool on) = 0;
  // Opens an http(s) or mailto link in the system's browser or mail program; false if it could not.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Quit() = 0;
  // A stable identifier of this machine that reveals nothing about it.
  virtual std::string DeviceUniqueIdentifier() = 0;
  virtual bool IsNetworkReachable() = 0;
};

// The desktop: a hash of the machine id, links through xdg-open (run directly, never through a shell,
// and only for http, https and mailto links).
class DesktopDevice : public Device {
 public:
  void KeepScreenOn(bool on) override { screenKeptOn = on; }
  bool OpenURL(const std::string& url) override;
  void Quit() override { quitRequested = true; }
  std::string DeviceUniqueIdentifier() override;
  bool IsNetworkReachable() override { return networkReachable; }

  bool screenKeptOn = false;
  bool quitRequested = false;
  bool networkReachable = true;
  // What opens links; tests point it at a recorder.
  std::string opener = "xdg-open";
};

// Records what the game asked for, for tests.
class LocalDevice : public Device {
 public:
  void KeepScreenOn(bool on) override { screenKeptOn = on; }
  bool OpenURL(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
  void Quit() override { quitRequested = true; }
  std::string DeviceUniqueIdentifier() override { return deviceId; }
  bool IsNetworkReachable() override { return networkReachable; }

  bool screenKeptOn = false;
  bool quitRequested = false;
  bool networkReachable = true;
  std::string deviceId = "0123456789abcdef0123456789abcdef";
  std::vector<std::string> openedUrls;
};

bool IsOpenableUrl(const std::string& url);

}  // namespace qp
