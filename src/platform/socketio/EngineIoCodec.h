#pragma once

// The Engine.IO v4 wire format as plain functions: single packets (a WebSocket frame, or one element of
// a long-polling body), long-polling payloads joined by the record separator, the handshake carried by
// the open packet, and the base64 form binary data takes inside a polling body. No I/O here; the
// session feeds these with the bytes its transports moved.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socketio/Decoded.h"

namespace qp::socketio {

enum class EnginePacketType : char {
  Open = '0',
  Close = '1',
  Ping = '2',
  Pong = '3',
  Message = '4',
  Upgrade = '5',
  Noop = '6',
};

struct EnginePacket {
  EnginePacketType type = EnginePacketType::Message;
  std::string data;
  // Raw bytes: a binary WebSocket frame, or a "b"-prefixed base64 packet of a polling body. Binary
  // packets are always messages.
  bool binary = false;

  friend bool operator==(const EnginePacket&, const EnginePacket&) = default;
};

// Separates the packets of a long-polling body.
inline constexpr char kRecordSeparator = '\x1e';

// The text form of a packet: its type digit and its data; a binary packet as "b" and base64, the way it
// travels in a polling body.
std::string EncodeEnginePacket(const EnginePacket& packet);

// One text packet: a text WebSocket frame or one element of a polling body.
Decoded<EnginePacket> DecodeEnginePacket(std::string_view text);

// A polling body: the packets in order, and one reason per element that could not be decoded. A bad
// element costs only itself.
struct EnginePayload {
  std::vector<EnginePacket> packets;
  std::vector<std::string> errors;
};
EnginePayload DecodeEnginePayload(std::string_view body);

// What the server announces in its open packet.
struct EngineHandshake {
  std::string sid;
  std::vector<std::string> upgrades;
  int pingIntervalMs = 25000;
  int pingTimeoutMs = 20000;
  // Largest body (polling) or frame (WebSocket) the server accepts from us; 0 when it sets no limit.
  std::size_t maxPayload = 0;
};
Decoded<EngineHandshake> ParseEngineHandshake(std::string_view json);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet; the trailing padding may be left out. Anything else is refused.
Decoded<std::string> Base64Decode(std::string_view text);

}  // namespace qp::socketio
