#include "comms/CallSettings.h"


namespace qp {

CallSettings CallSettings::Read(const Settings& settings) {
  CallSettings out;
  const bool secure = settings.Get("forceSecureSignaling", "false") == "true";
  out.signalingUrl = settings.Get(secure ? "secureSignalingUrl" : "signalingUrl");
  if (const std::string first = settings.Get("iceServer"); !first.empty()) {
    out.iceServers.push_back({first, settings.Get("iceServerUser"), settings.Get("iceServerPassword")});
  }
  if (const std::string second = settings.Get("iceServer2"); !second.empty()) out.iceServers.push_back({second, "", ""});
  out.voiceAppId = settings.Get("voiceAppId");
  out.sources.audio = settings.Get("callAudioSource") == "tone" ? webrtc::MediaSources::Audio::Tone
                                                                : webrtc::MediaSources::Audio::Microphone;
  out.sources.video = settings.Get("callVideoSource") == "pattern" ? webrtc::MediaSources::Video::Pattern
                                                                   : webrtc::MediaSources::Video::Camera;
  out.sources.toneFrequency = settings.GetInt("callToneFrequency", 440);
  out.sources.localAddress = settings.Get("callLocalAddress");
  return out;
}

}  // namespace qp
