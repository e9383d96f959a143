#include "platform/socketio/SocketIoCodec.h"

#include <gtest/gtest.h>

namespace qp::socketio {
namespace {

using T = SocketPacketType;

SocketPacket Packet(T type, std::string nsp, std::optional<std::uint64_t> id, std::size_t attachments,
                    std::string data) {
  return SocketPacket{type, std::move(nsp), id, attachments, std::move(data)};
}

TEST(SocketIoCodec, DecodesThePacketsOfTheProtocol) {
  const struct {
    std::string_view text;
    SocketPacket expected;
  } cases[] = {
      {"0", Packet(T::Connect, "/", {}, 0, "")},
      {R"(0{"sid":"wZX3oN0bSVIhsaknAAAI"})", Packet(T::Connect, "/", {}, 0, R"({"sid":"wZX3oN0bSVIhsaknAAAI"})")},
      {R"(0/admin,{"sid":"oSO0"})", Packet(T::Connect, "/admin", {}, 0, R"({"sid":"oSO0"})")},
      {R"(4{"message":"Not authorized"})", Packet(T::ConnectError, "/", {}, 0, R"({"message":"Not authorized"})")},
      {"1", Packet(T::Disconnect, "/", {}, 0, "")},
      {"1/admin,", Packet(T::Disconnect, "/admin", {}, 0, "")},
      {R"(2["foo"])", Packet(T::Event, "/", {}, 0, R"(["foo"])")},
      {R"(2/admin,["bar"])", Packet(T::Event, "/admin", {}, 0, R"(["bar"])")},
      {R"(212["foo"])", Packet(T::Event, "/", 12, 0, R"(["foo"])")},
      {R"(3/admin,13["bar"])", Packet(T::Ack, "/admin", 13, 0, R"(["bar"])")},
      {R"(31[])", Packet(T::Ack, "/", 1, 0, "[]")},
      {R"(51-["baz",{"_placeholder":true,"num":0}])",
       Packet(T::BinaryEvent, "/", {}, 1, R"(["baz",{"_placeholder":true,"num":0}])")},
      {R"(52-/admin,["baz",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])",
       Packet(T::BinaryEvent, "/admin", {}, 2, R"(["baz",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])")},
      {R"(61-15["bar",{"_placeholder":true,"num":0}])",
       Packet(T::BinaryAck, "/", 15, 1, R"(["bar",{"_placeholder":true,"num":0}])")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto decoded = DecodeSocketPacket(c.text);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(*decoded.value, c.expected);
    EXPECT_EQ(EncodeSocketPacket(c.expected), c.text);
  }
}

TEST(SocketIoCodec, RefusesMalformedPackets) {
  const char* cases[] = {
      "",
      "7",
      "x[\"a\"]",
      "2",                             // an event needs a payload
      "2{\"a\":1}",                    // ... that is an array
      "2[]",                           // ... with a name
      "2[1,2]",                        // ... that is a string
      "2[\"a\"",                       // not JSON
      "2[\"a\"]]",                     // trailing junk
      "2[\"a\",\"\xff\"]",             // not UTF-8
      "0[1]",                          // CONNECT carries an object
      "4",                             // CONNECT_ERROR says why
      "3[\"a\"]",                      // ACK without an id
      "31{}",                          // ACK payload is an array
      "5[\"a\"]",                      // binary without an attachment count
      "51[\"a\"]",                     // count without its dash
      "565-[\"a\"]",                   // more attachments than we hold
      "299999999999999999999[\"a\"]",  // id overflows
      "2/admin,[1]",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const auto decoded = DecodeSocketPacket(text);
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(decoded.error.empty());
  }
  // A NUL byte ends the text for the JSON library: whatever follows must not slip through behind it.
  EXPECT_FALSE(DecodeSocketPacket(std::string_view("2[\"a\"]\0junk", 11)));
  EXPECT_FALSE(DecodeSocketPacket(std::string_view("2[\"a\"]\0", 7)));
}

TEST(SocketIoCodec, EventArgumentIsTheServersTextUntouched) {
  const struct {
    std::string_view data;
    SocketEvent expected;
  } cases[] = {
      {R"(["hey"])", {"hey", std::nullopt}},
      {R"(["hey","Jude"])", {"hey", R"("Jude")"}},
      {R"(["res_dice_update",{"status":"1","result":{"user_id":"12","turn_id":"2","dice_value":"6"}}])",
       {"res_dice_update", R"({"status":"1","result":{"user_id":"12","turn_id":"2","dice_value":"6"}})"}},
      // Member order, number spelling and escapes stay as sent; a parse-and-dump would lose them.
      {R"(["e",{"z":1.50,"a":"\u00e9,]}"}])", {"e", R"({"z":1.50,"a":"\u00e9,]}"})"}},
      {R"( [ "spaced" , [1, [2, {"x": "]"}]] , "second" ] )", {"spaced", R"([1, [2, {"x": "]"}]])"}},
      {R"(["esc\"aped\\",null])", {"esc\"aped\\", "null"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.data));
    const auto event = DecodeEventData(c.data);
    ASSERT_TRUE(event) << event.error;
    EXPECT_EQ(*event.value, c.expected);
  }
}

TEST(SocketIoCodec, ArgumentTextGivesStringsAsThemselves) {
  EXPECT_EQ(ArgumentText(R"("Jude")"), "Jude");
  EXPECT_EQ(ArgumentText(R"("a \"b\" \u00e9\n")"), "a \"b\" \xc3\xa9\n");
  EXPECT_EQ(ArgumentText(R"({"status":"1"})"), R"({"status":"1"})");
  EXPECT_EQ(ArgumentText("42"), "42");
  EXPECT_EQ(ArgumentText("null"), "null");
}

TEST(SocketIoCodec, EncodesAnEventWithItsArgumentAsGiven) {
  const std::string argument = R"({"session_id":"s","token":"t","table_type":"4"})";
  EXPECT_EQ(EncodeSocketPacket({T::Event, "/", std::nullopt, 0, EncodeEventData("req_create_table", argument)}),
            R"(2["req_create_table",{"session_id":"s","token":"t","table_type":"4"}])");
  // A name is written as a JSON string.
  EXPECT_EQ(EncodeEventData("say \"hi\"", "1"), R"(["say \"hi\"",1])");

  const auto back = DecodeEventData(EncodeEventData("req_chat", argument));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value->name, "req_chat");
  EXPECT_EQ(back.value->firstArgument, argument);
}

TEST(SocketIoCodec, JsonArrayElementsStopsAtTheLimit) {
  const auto two = JsonArrayElements(R"(["a", {"b":[1,2]}, 3, 4])", 2);
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, (std::vector<std::string_view>{R"("a")", R"({"b":[1,2]})"}));
  const auto all = JsonArrayElements(R"(["a", {"b":[1,2]}, 3, 4])", 10);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 4u);
  EXPECT_TRUE(JsonArrayElements(" [ ] ", 3)->empty());
  for (const char* notAnArray : {"", "{}", "\"[]\"", "[", "[\"unclosed]"}) {
    SCOPED_TRACE(notAnArray);
    EXPECT_FALSE(JsonArrayElements(notAnArray, 3));
  }
}

}  // namespace
}  // namespace qp::socketio
