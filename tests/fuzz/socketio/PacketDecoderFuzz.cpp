// Arbitrary bytes as the data of an Engine.IO message: the Socket.IO decoder and the event reader must
// refuse or accept them without crashing, and an accepted packet or event must survive encoding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/socketio/SocketIoCodec.h"

namespace {

using namespace qp::socketio;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The splitter must also hold up on text nobody validated.
  (void)JsonArrayElements(input, 3);

  const auto packet = DecodeSocketPacket(input);
  if (!packet) return 0;
  const auto again = DecodeSocketPacket(EncodeSocketPacket(*packet.value));
  Check(again.value.has_value() && *again.value == *packet.value);

  if (packet.value->type != SocketPacketType::Event && packet.value->type != SocketPacketType::BinaryEvent) return 0;
  const auto event = DecodeEventData(packet.value->data);
  Check(event.value.has_value());  // the packet decoder only passes events that have a name
  if (!event.value->firstArgument) return 0;
  (void)ArgumentText(*event.value->firstArgument);

  const auto echoed = DecodeEventData(EncodeEventData(event.value->name, *event.value->firstArgument));
  Check(echoed.value.has_value() && echoed.value->name == event.value->name &&
        echoed.value->firstArgument == event.value->firstArgument);
  return 0;
}
