#pragma once

// The Socket.IO v5 packet format as plain functions. A Socket.IO packet travels as the data of one
// Engine.IO message packet: a type digit, for binary packets the count of attachments and "-", the
// namespace and "," unless it is the main one, an acknowledgement id, then the JSON payload. The
// decoder checks the payload is well-formed JSON of the shape its type needs, so callers only see
// packets they can act on; it builds no JSON tree, and event arguments are handed on as the very text
// the server wrote, members in the server's order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socketio/Decoded.h"

namespace qp::socketio {

enum class SocketPacketType : char {
  Connect = '0',
  Disconnect = '1',
  Event = '2',
  Ack = '3',
  ConnectError = '4',
  BinaryEvent = '5',
  BinaryAck = '6',
};

struct SocketPacket {
  SocketPacketType type = SocketPacketType::Event;
  std::string nsp = "/";
  std::optional<std::uint64_t> id;
  // Binary packets only: how many binary messages follow and belong to this packet.
  std::size_t attachments = 0;
  // JSON text of the payload; empty when the packet has none.
  std::string data;

  friend bool operator==(const SocketPacket&, const SocketPacket&) = default;
};

// A packet announcing more attachments than this is refused: nothing we talk to sends binary, and the
// attachments are held in memory until the last one arrives.
inline constexpr std::size_t kMaxAttachments = 64;

std::string EncodeSocketPacket(const SocketPacket& packet);
Decoded<SocketPacket> DecodeSocketPacket(std::string_view text);

// An event's payload: its name and the JSON text of its first argument (absent when it has none).
// Further arguments are not kept: every event of the game carries one.
struct SocketEvent {
  std::string name;
  std::optional<std::string> firstArgument;

  friend bool operator==(const SocketEvent&, const SocketEvent&) = default;
};

// The data of an EVENT packet (a JSON array whose first element is the name). The data must already be
// valid JSON, as DecodeSocketPacket guarantees.
Decoded<SocketEvent> DecodeEventData(std::string_view jsonArray);

// The data of an EVENT packet naming `name` with the one argument `argumentJson`, written as given.
std::string EncodeEventData(std::string_view name, std::string_view argumentJson);

// An argument as handlers receive it: a JSON string as the string itself, anything else as its JSON text.
std::string ArgumentText(std::string_view argumentJson);

// True when `text` is one complete JSON value and nothing else. (A NUL byte would end the text for the
// JSON library and hide whatever follows it, so one anywhere makes the text invalid.)
bool IsJsonText(std::string_view text);

// The top-level elements of a well-formed JSON array, as views into it with the surrounding white
// space removed; at most `limit` of them. Empty when the text is not an array.
std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view jsonArray, std::size_t limit);

}  // namespace qp::socketio
