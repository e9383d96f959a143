#pragma once
// Makes calls and knows the machine's media: the cameras (V4L2 capture devices), the test pattern
// when the settings ask for it, and the loudspeaker switch. A machine without a camera is a plain
// state: no device is listed and calls send no pictures.

#include <memory>
#include <string>
#include <vector>

#include "platform/webrtc/Call.h"

namespace qp::webrtc {

struct VideoDevice {
  std::string name;  // what the player sees
  std::string path;  // "/dev/videoN"; empty for the test pattern
};

class CallFactory {
 public:
  explicit CallFactory(CallOptions defaults);

  // Whether GStreamer and the elements a call needs are installed; the reason when they are not.
  static bool Available(std::string* why);

  // A new call for the configuration; null when the media stack is missing (see Available).
  std::unique_ptr<Call> Create(const NetworkConfig& network) const;
  std::vector<std::string> GetVideoDevices() const;
  bool CanSelectVideoDevice() const { return GetVideoDevices().size() > 1; }
  // The camera the next calls use, by its listed name; an unknown name means the first one.
  void SetVideoDevice(const std::string& name) { chosenDevice_ = name; }
  // There is one output on a desktop; the switch is kept so the call screen can show it.
  bool IsLoudspeakerActive() const { return loudspeaker_; }
  void SetLoudspeakerStatus(bool on) { loudspeaker_ = on; }

  // The capture devices of this machine (the /dev/video* nodes that capture pictures).
  static std::vector<VideoDevice> Cameras();

 private:
  std::vector<VideoDevice> Devices() const;

  CallOptions defaults_;
  std::string chosenDevice_;
  bool loudspeaker_ = true;
};

}  // namespace qp::webrtc
