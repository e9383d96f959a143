#include "platform/socketio/EngineIoCodec.h"

#include <gtest/gtest.h>

namespace qp::socketio {
namespace {

using T = EnginePacketType;

TEST(EngineIoCodec, DecodesEachPacketType) {
  const struct {
    std::string_view text;
    EnginePacket expected;
  } cases[] = {
      {"0{\"sid\":\"a\"}", {T::Open, "{\"sid\":\"a\"}", false}},
      {"1", {T::Close, "", false}},
      {"2", {T::Ping, "", false}},
      {"3probe", {T::Pong, "probe", false}},
      {"4hello", {T::Message, "hello", false}},
      {"4", {T::Message, "", false}},
      {"5", {T::Upgrade, "", false}},
      {"6", {T::Noop, "", false}},
      {"42[\"a\",\"\x1f\"]", {T::Message, "2[\"a\",\"\x1f\"]", false}},
      {"bAQIDBA==", {T::Message, std::string("\x01\x02\x03\x04", 4), true}},
      {"b", {T::Message, "", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto decoded = DecodeEnginePacket(c.text);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(*decoded.value, c.expected);
    EXPECT_EQ(EncodeEnginePacket(c.expected), c.text);
  }
}

TEST(EngineIoCodec, RefusesBadPackets) {
  for (const std::string_view text : {"", "7", "9x", "x4", "\x1e", "b!!!!", "bAQ=x", "bA"}) {
    SCOPED_TRACE(std::string(text));
    const auto decoded = DecodeEnginePacket(text);
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(decoded.error.empty());
  }
}

TEST(EngineIoCodec, SplitsAPollingBodyOnTheRecordSeparator) {
  const auto payload = DecodeEnginePayload("4hello\x1e" "2\x1e" "bAQIDBA==\x1e" "4world");
  EXPECT_TRUE(payload.errors.empty());
  const std::vector<EnginePacket> expected{{T::Message, "hello", false},
                                           {T::Ping, "", false},
                                           {T::Message, std::string("\x01\x02\x03\x04", 4), true},
                                           {T::Message, "world", false}};
  EXPECT_EQ(payload.packets, expected);
}

TEST(EngineIoCodec, ABadElementCostsOnlyItself) {
  const auto payload = DecodeEnginePayload("4a\x1e\x1e" "9x\x1e" "4b\x1e");
  EXPECT_EQ(payload.packets, (std::vector<EnginePacket>{{T::Message, "a", false}, {T::Message, "b", false}}));
  EXPECT_EQ(payload.errors.size(), 3u);  // the two empty elements and the unknown type
}

TEST(EngineIoCodec, ReadsTheHandshake) {
  const auto handshake = ParseEngineHandshake(
      R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
  ASSERT_TRUE(handshake) << handshake.error;
  EXPECT_EQ(handshake.value->sid, "lv_VI97HAXpY6yYWAAAC");
  EXPECT_EQ(handshake.value->upgrades, std::vector<std::string>{"websocket"});
  EXPECT_EQ(handshake.value->pingIntervalMs, 25000);
  EXPECT_EQ(handshake.value->pingTimeoutMs, 20000);
  EXPECT_EQ(handshake.value->maxPayload, 1000000u);

  const auto older = ParseEngineHandshake(R"({"sid":"x","upgrades":[],"pingInterval":1,"pingTimeout":2})");
  ASSERT_TRUE(older) << older.error;
  EXPECT_EQ(older.value->maxPayload, 0u) << "no maxPayload means no limit";
}

TEST(EngineIoCodec, RefusesBadHandshakes) {
  const char* cases[] = {
      "",
      "[]",
      "{\"sid\":",
      R"({"upgrades":[],"pingInterval":1,"pingTimeout":1})",
      R"({"sid":"","pingInterval":1,"pingTimeout":1})",
      R"({"sid":7,"pingInterval":1,"pingTimeout":1})",
      R"({"sid":"x","upgrades":"websocket","pingInterval":1,"pingTimeout":1})",
      R"({"sid":"x","upgrades":[1],"pingInterval":1,"pingTimeout":1})",
      R"({"sid":"x","pingTimeout":1})",
      R"({"sid":"x","pingInterval":"25000","pingTimeout":1})",
      R"({"sid":"x","pingInterval":0,"pingTimeout":1})",
      R"({"sid":"x","pingInterval":-5,"pingTimeout":1})",
      R"({"sid":"x","pingInterval":1.5,"pingTimeout":1})",
      R"({"sid":"x","pingInterval":99999999999,"pingTimeout":1})",
      R"({"sid":"x","pingInterval":1,"pingTimeout":1,"maxPayload":0})",
      R"({"sid":"x","pingInterval":1,"pingTimeout":1,"maxPayload":-1})",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    const auto handshake = ParseEngineHandshake(json);
    EXPECT_FALSE(handshake);
    EXPECT_FALSE(handshake.error.empty());
  }
}

TEST(EngineIoCodec, Base64RoundTripsEveryLengthAndByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<char>(i));
    const auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded) << "length " << bytes.size() << ": " << decoded.error;
    ASSERT_EQ(*decoded.value, bytes);
  }
  EXPECT_EQ(Base64Encode("Ma"), "TWE=");
  EXPECT_EQ(*Base64Decode("TWE").value, "Ma") << "padding may be left out";
}

TEST(EngineIoCodec, Base64RefusesWhatNoEncoderWrites) {
  for (const std::string_view text : {"T", "TWE=x", "TW=E", "T===", "TW\nE", "TWF=", "====", "TQ=A"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(Base64Decode(text));
  }
}

}  // namespace
}  // namespace qp::socketio
