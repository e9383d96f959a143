// Arbitrary bytes as a long-polling body, a WebSocket frame and a Set-Cookie value: the Engine.IO
// decoders must refuse or accept them without crashing, and what they accept must survive encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/socketio/CookieJar.h"
#include "platform/socketio/EngineIoCodec.h"

namespace {

using namespace qp::socketio;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckRoundTrip(const EnginePacket& packet) {
  const auto again = DecodeEnginePacket(EncodeEnginePacket(packet));
  Check(again.value.has_value() && *again.value == packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const EnginePayload payload = DecodeEnginePayload(input);
  for (const auto& packet : payload.packets) {
    CheckRoundTrip(packet);
    if (packet.type == EnginePacketType::Open) {
      const auto handshake = ParseEngineHandshake(packet.data);
      if (handshake) Check(!handshake.value->sid.empty() && handshake.value->pingIntervalMs > 0);
    }
  }

  if (const auto frame = DecodeEnginePacket(input)) CheckRoundTrip(*frame.value);

  if (const auto bytes = Base64Decode(input)) {
    const auto again = Base64Decode(Base64Encode(*bytes.value));
    Check(again.value.has_value() && *again.value == *bytes.value);
  }

  CookieJar jar;
  if (jar.Store(input)) {
    const std::string header = jar.Header();
    Check(header.find('\r') == std::string::npos && header.find('\n') == std::string::npos);
  }
  return 0;
}
