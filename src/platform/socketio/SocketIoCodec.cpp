#include "platform/socketio/SocketIoCodec.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace qp::socketio {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimJsonSpace(std::string_view text) {
  while (!text.empty() && IsJsonSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsJsonSpace(text.back())) text.remove_suffix(1);
  return text;
}

// First character of a JSON value, or '\0' for empty text.
char FirstSignificant(std::string_view json) {
  json = TrimJsonSpace(json);
  return json.empty() ? '\0' : json.front();
}

bool IsBinaryType(SocketPacketType type) {
  return type == SocketPacketType::BinaryEvent || type == SocketPacketType::BinaryAck;
}

// Reads a run of decimal digits at `pos` into `out`; false when there is none or it overflows.
bool ReadNumber(std::string_view text, std::size_t& pos, std::uint64_t& out) {
  const std::size_t start = pos;
  std::uint64_t value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++pos;
  }
  out = value;
  return pos > start;
}

// The elements of an event array hold strings; a name or a string argument is the JSON string token.
std::optional<std::string> UnquoteJsonString(std::string_view token) {
  const auto parsed = nlohmann::json::parse(token, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_string()) return std::nullopt;
  return parsed.get<std::string>();
}

// Checks the payload against what its packet type needs. `data` is valid JSON or empty.
std::string ShapeError(const SocketPacket& packet) {
  const char first = FirstSignificant(packet.data);
  switch (packet.type) {
    case SocketPacketType::Connect:
      if (first != '\0' && first != '{') return "CONNECT payload is not an object";
      return {};
    case SocketPacketType::Disconnect:
      return {};
    case SocketPacketType::Event:
    case SocketPacketType::BinaryEvent: {
      // Valid JSON: the array's first element is a string exactly when its first character is a quote.
      const std::string_view data = TrimJsonSpace(packet.data);
      if (first != '[') return "EVENT payload is not an array";
      if (FirstSignificant(data.substr(1)) != '"') return "EVENT payload does not start with a name";
      return {};
    }
    case SocketPacketType::Ack:
    case SocketPacketType::BinaryAck:
      if (!packet.id) return "ACK without an id";
      if (first != '[') return "ACK payload is not an array";
      return {};
    case SocketPacketType::ConnectError:
      if (first == '\0') return "CONNECT_ERROR without a payload";
      return {};
  }
  return "unknown packet type";
}

}  // namespace

std::string EncodeSocketPacket(const SocketPacket& packet) {
  std::string out;
  out.reserve(packet.data.size() + packet.nsp.size() + 24);
  out.push_back(static_cast<char>(packet.type));
  if (IsBinaryType(packet.type)) {
    out += std::to_string(packet.attachments);
    out.push_back('-');
  }
  if (packet.nsp != "/") {
    out += packet.nsp;
    out.push_back(',');
  }
  if (packet.id) out += std::to_string(*packet.id);
  out += packet.data;
  return out;
}

Decoded<SocketPacket> DecodeSocketPacket(std::string_view text) {
  using Result = Decoded<SocketPacket>;
  if (text.empty()) return Result::Fail("empty packet");
  if (text.front() < '0' || text.front() > '6') return Result::Fail("unknown packet type");

  SocketPacket packet;
  packet.type = static_cast<SocketPacketType>(text.front());
  std::size_t pos = 1;

  if (IsBinaryType(packet.type)) {
    std::uint64_t count = 0;
    if (!ReadNumber(text, pos, count) || pos >= text.size() || text[pos] != '-') {
      return Result::Fail("binary packet without an attachment count");
    }
    if (count > kMaxAttachments) return Result::Fail("too many attachments (" + std::to_string(count) + ")");
    packet.attachments = static_cast<std::size_t>(count);
    ++pos;
  }

  // A namespace runs to the next comma, or to the end when nothing follows it.
  if (pos < text.size() && text[pos] == '/') {
    const std::size_t comma = text.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet.nsp = std::string(text.substr(pos, end - pos));
    pos = comma == std::string_view::npos ? end : comma + 1;
  }

  if (pos < text.size() && IsDigit(text[pos])) {
    std::uint64_t id = 0;
    if (!ReadNumber(text, pos, id)) return Result::Fail("acknowledgement id overflows");
    packet.id = id;
  }

  packet.data = std::string(text.substr(pos));
  if (!packet.data.empty() && !IsJsonText(packet.data)) {
    return Result::Fail("payload is not valid JSON");
  }
  if (auto error = ShapeError(packet); !error.empty()) return Result::Fail(std::move(error));
  return Result::Ok(std::move(packet));
}

Decoded<SocketEvent> DecodeEventData(std::string_view jsonArray) {
  using Result = Decoded<SocketEvent>;
  auto elements = JsonArrayElements(jsonArray, 2);
  if (!elements) return Result::Fail("event payload is not an array");
  if (elements->empty()) return Result::Fail("event payload is empty");
  auto name = UnquoteJsonString((*elements)[0]);
  if (!name) return Result::Fail("event name is not a string");

  SocketEvent event;
  event.name = std::move(*name);
  if (elements->size() > 1) event.firstArgument = std::string((*elements)[1]);
  return Result::Ok(std::move(event));
}

std::string EncodeEventData(std::string_view name, std::string_view argumentJson) {
  // Invalid UTF-8 in a name is replaced rather than thrown on: the name is ours, not the server's.
  const std::string quoted =
      nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(quoted.size() + argumentJson.size() + 3);
  out.push_back('[');
  out += quoted;
  out.push_back(',');
  out += argumentJson;
  out.push_back(']');
  return out;
}

std::string ArgumentText(std::string_view argumentJson) {
  if (FirstSignificant(argumentJson) == '"') {
    if (auto text = UnquoteJsonString(argumentJson)) return std::move(*text);
  }
  return std::string(TrimJsonSpace(argumentJson));
}

bool IsJsonText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && nlohmann::json::accept(text);
}

std::optional<std::vector<std::string_view>> JsonArrayElements(std::string_view jsonArray, std::size_t limit) {
  const std::string_view text = TrimJsonSpace(jsonArray);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;

  std::vector<std::string_view> elements;
  const std::string_view inner = text.substr(1, text.size() - 2);
  if (TrimJsonSpace(inner).empty()) return elements;

  // Split on the commas outside strings and nested containers. The text is well-formed, so strings
  // and brackets need no more checking than their boundaries.
  std::size_t depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < inner.size() && elements.size() < limit; ++i) {
    const char c = inner[i];
    if (c == '"') {
      for (++i; i < inner.size() && inner[i] != '"'; ++i) {
        if (inner[i] == '\\') ++i;
      }
      if (i >= inner.size()) return std::nullopt;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) return std::nullopt;
      --depth;
    } else if (c == ',' && depth == 0) {
      elements.push_back(TrimJsonSpace(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (elements.size() < limit) {
    if (depth != 0) return std::nullopt;
    elements.push_back(TrimJsonSpace(inner.substr(start)));
  }
  return elements;
}

}  // namespace qp::socketio
