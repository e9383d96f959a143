#pragma once
// What the call library and the voice service share: where the signalling and the ICE servers are,
// what the media should be and where it comes from, and the events a call reports.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qp::webrtc {

// A connection to one remote peer; invalid (-1) until a call is connected.
struct ConnectionId {
  std::int16_t id = -1;
  bool valid() const { return id >= 0; }
  friend bool operator==(ConnectionId, ConnectionId) = default;
};

struct IceServer {
  std::string url;  // "stun:host:port" or "turn:host:port"
  std::string userName;
  std::string credential;
};

// Who the signalling server should take us for: the backend's session of the signed-in player.
struct SignalingCredentials {
  std::string userId;
  std::string sessionId;
  std::string token;
};

struct NetworkConfig {
  std::string signalingUrl;  // "ws://host:port/callapp" (or wss://)
  std::vector<IceServer> iceServers;
  SignalingCredentials credentials;
};

struct MediaConfig {
  bool audio = true;
  bool video = true;
  std::string videoDevice;  // a name from CallFactory::VideoDevices(); empty or unknown: the first camera
  int minWidth = 160, minHeight = 120;
  int maxWidth = 1920, maxHeight = 1080;
  int idealWidth = 160, idealHeight = 120;
  int idealFrameRate = 30;

  // The configuration is a plain value: a copy is deep.
  MediaConfig DeepClone() const { return *this; }
};

// Where a call's own media comes from and what its ICE agent may use; the game's settings decide.
struct MediaSources {
  enum class Audio { Microphone, Tone };
  enum class Video { Camera, Pattern };
  Audio audio = Audio::Microphone;
  Video video = Video::Camera;
  double toneFrequency = 440;  // Hz, for Audio::Tone
  // When set, the only local address ICE gathers candidates on ("127.0.0.1" keeps a call on loopback).
  std::string localAddress;
};

enum class FramePixelFormat { ABGR, YUY2 };

// One picture. ABGR is 32 bits per pixel, read as bytes R, G, B, A (a little-endian ABGR word).
struct Frame {
  int width = 0;
  int height = 0;
  int rotation = 0;  // degrees clockwise the picture must turn to stand upright
  FramePixelFormat format = FramePixelFormat::ABGR;
  std::vector<std::uint8_t> buffer;
};

enum class CallEventType {
  WaitForIncomingCall,
  CallAccepted,
  CallEnded,
  FrameUpdate,
  Message,
  ConnectionFailed,
  ListeningFailed,
  ConfigurationFailed,
};

struct CallEvent {
  CallEventType type;
  ConnectionId connection;
  std::string text;  // the address, the message or the error
  bool isRemote = false;  // FrameUpdate: the remote peer's picture, not our own camera's
  std::shared_ptr<const Frame> frame;
};

using CallEventHandler = std::function<void(const CallEvent&)>;
using LogFunction = std::function<void(const std::string&)>;

}  // namespace qp::webrtc
