/*
 * Translates between Engine.IO text and the structures the client works with: single packets,
 * polling bodies holding several packets, and the opening handshake. A body is cut at its
 * separators and each piece goes through the single-packet decoder, which passes binary pieces to
 * the base64 functions. Refused input comes back as an error text instead of an exception. The
 * functions share only constant tables, so calls don't depend on each other.
 */
#include "platform/socketio/EngineIoCodec.h"

#include <array>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace qp::socketio {
namespace {

// A character's position is its 6-bit value; the encoder indexes this string and the decoder uses
// the inverse table built from it.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The longest heartbeat period we take from a server: a day. Beyond it the numbers are nonsense and
// the sum of interval and time-out could overflow a timer.
constexpr std::int64_t kMaxHeartbeatMs = 24LL * 60 * 60 * 1000;

// One entry for each possible byte, so a lookup by unsigned char can't leave the table; -1 marks
// characters outside the alphabet.
constexpr std::array<std::int8_t, 256> MakeBase64Table() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}
constexpr auto kBase64Table = MakeBase64Table();

// Guards the cast in DecodeEnginePacket, where the digit character itself becomes the enum value.
bool IsPacketType(char c) { return c >= '0' && c <= '6'; }

// A heartbeat member of the handshake: a whole number of milliseconds in a sane range.
bool ReadMilliseconds(const nlohmann::json& handshake, const char* key, int& out, std::string& error) {
  auto it = handshake.find(key);
  if (it == handshake.end()) {
    error = std::string("handshake has no ") + key;
    return false;
  }
  // The JSON library counts 25000.0 as a float, so it is refused although its value is whole.
  if (!it->is_number_integer()) {
    error = std::string("handshake ") + key + " is not a whole number";
    return false;
  }
  // An unsigned number too large for int64 turns negative here and is then refused by the lower
  // bound.
  const auto value = it->get<std::int64_t>();
  if (value < 1 || value > kMaxHeartbeatMs) {
    error = std::string("handshake ") + key + " is out of range (" + std::to_string(value) + ")";
    return false;
  }
  // The upper bound of 86,400,000 fits a 32-bit int, so the cast loses nothing.
  out = static_cast<int>(value);
  return true;
}

}  // namespace

// The binary form carries no type, so `type` is ignored for it and the decoder gives back Message.
std::string EncodeEnginePacket(const EnginePacket& packet) {
  std::string out;
  if (packet.binary) {
    // Appended rather than "b" + ...: GCC 12 warns wrongly (-Wrestrict) about the latter.
    out.push_back('b');
    out += Base64Encode(packet.data);
    return out;
  }
  out.reserve(packet.data.size() + 1);
  out.push_back(static_cast<char>(packet.type));
  out += packet.data;
  return out;
}

Decoded<EnginePacket> DecodeEnginePacket(std::string_view text) {
  using Result = Decoded<EnginePacket>;
  if (text.empty()) return Result::Fail("empty packet");
  if (text.front() == 'b') {
    auto bytes = Base64Decode(text.substr(1));
    if (!bytes) return Result::Fail("binary packet: " + bytes.error);
    return Result::Ok(EnginePacket{EnginePacketType::Message, std::move(*bytes.value), true});
  }
  if (!IsPacketType(text.front())) return Result::Fail("unknown packet type");
  return Result::Ok(EnginePacket{static_cast<EnginePacketType>(text.front()), std::string(text.substr(1)), false});
}

// A bad element adds an error and the loop goes on, so the good packets around it survive in
// order. An empty body or a separator at the end yields an empty element, reported as an error.
EnginePayload DecodeEnginePayload(std::string_view body) {
  EnginePayload payload;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = body.find(kRecordSeparator, start);
    const std::string_view element = body.substr(start, end == std::string_view::npos ? end : end - start);
    auto packet = DecodeEnginePacket(element);
    if (packet) {
      payload.packets.push_back(std::move(*packet.value));
    } else {
      payload.errors.push_back(std::move(packet.error));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return payload;
}

Decoded<EngineHandshake> ParseEngineHandshake(std::string_view json) {
  using Result = Decoded<EngineHandshake>;
  const auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return Result::Fail("handshake is not JSON");
  if (!parsed.is_object()) return Result::Fail("handshake is not an object");

  EngineHandshake handshake;
  auto sid = parsed.find("sid");
  if (sid == parsed.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
    return Result::Fail("handshake has no session id");
  }
  handshake.sid = sid->get<std::string>();

  // A missing list means no upgrades, but one entry that isn't a string refuses the whole
  // handshake.
  if (auto upgrades = parsed.find("upgrades"); upgrades != parsed.end()) {
    if (!upgrades->is_array()) return Result::Fail("handshake upgrades is not an array");
    for (const auto& name : *upgrades) {
      if (!name.is_string()) return Result::Fail("handshake upgrades holds a non-string");
      handshake.upgrades.push_back(name.get<std::string>());
    }
  }

  std::string error;
  // The second read is skipped when the first fails, so `error` describes the first bad member.
  if (!ReadMilliseconds(parsed, "pingInterval", handshake.pingIntervalMs, error) ||
      !ReadMilliseconds(parsed, "pingTimeout", handshake.pingTimeoutMs, error)) {
    return Result::Fail(std::move(error));
  }

  // Servers before the 4th revision's maxPayload do not send it: no limit then.
  if (auto maxPayload = parsed.find("maxPayload"); maxPayload != parsed.end()) {
    // The type test comes first so that negative numbers and fractions are refused before the
    // conversion. The size_t comparison matters where size_t is narrower than 64 bits.
    if (!maxPayload->is_number_unsigned() || maxPayload->get<std::uint64_t>() == 0 ||
        maxPayload->get<std::uint64_t>() > std::numeric_limits<std::size_t>::max()) {
      return Result::Fail("handshake maxPayload is not a positive whole number");
    }
    handshake.maxPayload = static_cast<std::size_t>(maxPayload->get<std::uint64_t>());
  }
  return Result::Ok(std::move(handshake));
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16) |
                            (std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                            std::uint32_t{static_cast<unsigned char>(bytes[i + 2])};
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(kBase64Alphabet[(n >> 6) & 63]);
    out.push_back(kBase64Alphabet[n & 63]);
  }
  // One or two bytes remain, padded with zero bits. "M" (77) gives the values 19 and 16, so
  // "TQ==".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
    if (rest == 2) n |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Accepts text with or without padding. "TQ==" leaves the digits 19 and 16, 12 bits in all: the
// top 8 are 77, "M", and the low 4 are zero. "TR==" would leave a 1 there and is refused.
Decoded<std::string> Base64Decode(std::string_view text) {
  using Result = Decoded<std::string>;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  if (padding > 0 && text.size() % 4 != 0) return Result::Fail("base64 padding in the wrong place");
  const std::string_view digits = text.substr(0, text.size() - padding);
  // A single leftover digit holds 6 bits, too few for a byte.
  if (digits.size() % 4 == 1) return Result::Fail("base64 length is impossible");

  std::string out;
  out.reserve(digits.size() / 4 * 3 + 2);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (const char c : digits) {
    const int value = kBase64Table[static_cast<unsigned char>(c)];
    if (value < 0) return Result::Fail("character outside the base64 alphabet");
    // Bits already written out may shift off the top; at most 6 are still waiting when a digit is
    // added.
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((accumulator >> bits) & 0xff));
    }
  }
  // Bits left over must be zero, or two encodings would decode to the same bytes.
  if ((accumulator & ((1u << bits) - 1)) != 0) return Result::Fail("base64 has stray trailing bits");
  return Result::Ok(std::move(out));
}

}  // namespace qp::socketio
