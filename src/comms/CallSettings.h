#pragma once
// The settings of live calls, read once from the game's settings: where the signalling server and the
// ICE servers are, the voice service's application id, and what the calls' media come from.
//
//   signalingUrl, secureSignalingUrl, forceSecureSignaling   the "/callapp" endpoint (ws:// and wss://)
//   iceServer, iceServerUser, iceServerPassword, iceServer2  STUN/TURN; none: host candidates only
//   voiceAppId                                               32 hexadecimal characters
//   callAudioSource  "microphone" (default) or "tone"; callToneFrequency in Hz (440)
//   callVideoSource  "camera" (default) or "pattern"
//   callLocalAddress the one local address ICE may use ("127.0.0.1" keeps calls on loopback); empty: all

#include <string>

#include "platform/webrtc/CallTypes.h"
#include "shell/Settings.h"

namespace qp {

struct CallSettings {
  std::string signalingUrl;  // the one to use: the secure one when forced
  std::vector<webrtc::IceServer> iceServers;
  std::string voiceAppId;
  webrtc::MediaSources sources;

  static CallSettings Read(const Settings& settings);
};

}  // namespace qp
