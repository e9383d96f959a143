#include "platform/webrtc/CallFactory.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gst/gst.h>

namespace qp::webrtc {

namespace {
constexpr const char* kTestPatternName = "Test Pattern";
}

CallFactory::CallFactory(CallOptions defaults) : defaults_(std::move(defaults)) {}

bool CallFactory::Available(std::string* why) {
  static const bool initialised = gst_init_check(nullptr, nullptr, nullptr) != FALSE;
  if (!initialised) {
    if (why) *why = "GStreamer does not start";
    return false;
  }
  for (const char* element : {"webrtcbin", "nicesrc", "dtlssrtpenc", "opusenc", "opusdec", "vp8enc", "vp8dec",
                              "rtpopuspay", "rtpvp8pay", "audiotestsrc", "videotestsrc", "videobalance", "appsink", "decodebin"}) {
    GstElementFactory* factory = gst_element_factory_find(element);
    if (factory == nullptr) {
      if (why) *why = std::string("the GStreamer element ") + element + " is missing";
      return false;
    }
    gst_object_unref(factory);
  }
  return true;
}

std::vector<VideoDevice> CallFactory::Cameras() {
  std::vector<VideoDevice> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string path = entry.path().string();
    if (!entry.path().filename().string().starts_with("video")) continue;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) continue;
    v4l2_capability cap{};
    const bool capture = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 &&
                         ((cap.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? cap.device_caps : cap.capabilities) &
                             V4L2_CAP_VIDEO_CAPTURE;
    ::close(fd);
    if (capture) out.push_back({reinterpret_cast<const char*>(cap.card), path});
  }
  std::sort(out.begin(), out.end(), [](const VideoDevice& a, const VideoDevice& b) { return a.path < b.path; });
  return out;
}

std::vector<VideoDevice> CallFactory::Devices() const {
  if (defaults_.sources.video == MediaSources::Video::Pattern) return {{kTestPatternName, ""}};
  return Cameras();
}

std::vector<std::string> CallFactory::GetVideoDevices() const {
  std::vector<std::string> names;
  for (const VideoDevice& d : Devices()) names.push_back(d.name);
  return names;
}

std::unique_ptr<Call> CallFactory::Create(const NetworkConfig& network) const {
  std::string why;
  if (!Available(&why)) {
    if (defaults_.log) defaults_.log("CallFactory -> Create -> " + why);
    return nullptr;
  }
  CallOptions options = defaults_;
  const std::vector<VideoDevice> devices = Devices();
  const auto chosen = std::find_if(devices.begin(), devices.end(), [&](const VideoDevice& d) { return d.name == chosenDevice_; });
  options.cameraDevice = devices.empty() ? "" : (chosen != devices.end() ? *chosen : devices.front()).path;
  return std::make_unique<Call>(network, std::move(options));
}

}  // namespace qp::webrtc
