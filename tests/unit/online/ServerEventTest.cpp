// How a server event's members read as text and as integers, whatever the server put in them.

#include "online/ServerEvent.h"

#include <gtest/gtest.h>

namespace qp::online {
namespace {

// The comparison is made on text and not on value. The string "1" and the number 1 both read as 1,
// but 1.0 and true keep their own spelling and fail, as does a string with a space in it. A
// missing status fails too.
TEST(ServerEventTest, StatusPassesOnlyWhenItsTextIsOne) {
  const struct {
    const char* text;
    bool succeeded;
  } cases[] = {
      {R"({"status":"1"})", true},   {R"({"status":1})", true},      {R"({"status":"0"})", false},
      {R"({"status":0})", false},    {R"({"status":1.0})", false},   {R"({"status":true})", false},
      {R"({"status":" 1"})", false}, {R"({"status":["1"]})", false}, {R"({"status":null})", false},
      {R"({"result":{}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto event = ServerEvent::Parse(c.text);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Succeeded(), c.succeeded);
  }
}

TEST(ServerEventTest, MembersReadAsText) {
  // Numbers and booleans read as their JSON spelling. Null, objects, arrays and absent members
  // read as empty text, so a caller can't tell those apart by the text. The escaped letter comes
  // out as its two UTF-8 bytes.
  const auto event = ServerEvent::Parse(
      R"({"status":"1","result":{"s":"Ring07","n":42,"neg":-3,"f":2.5,"b":false,"z":null,"o":{"a":1},"a":[1],"u":"Zo\u00eb"}})");
  ASSERT_TRUE(event);
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"s", "Ring07"}, {"n", "42"}, {"neg", "-3"}, {"f", "2.5"},   {"b", "false"},
               {"z", ""},       {"o", ""},   {"a", ""},     {"absent", ""}, {"u", "Zo\xc3\xab"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(event->Text(c.key), c.text);
  }
  EXPECT_EQ(event->Array("a").size(), 1u);
  EXPECT_TRUE(event->Array("o").empty()) << "an object is no array";
  EXPECT_TRUE(event->Array("absent").empty());

  // A "result" that is no object has no members.
  const auto flat = ServerEvent::Parse(R"({"status":"1","result":"game_id"})");
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->Text("game_id"), "");
  EXPECT_TRUE(flat->Array("players").empty());
}

TEST(ServerEventTest, OnlyAJsonObjectIsAnEvent) {
  // The last text starts with a complete object but has more after it, and is refused as a whole.
  for (const char* text : {"", "not json", "{\"status\":\"1\"", "[1,2]", "\"text\"", "42", "null", "{} {}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ServerEvent::Parse(text));
  }
}

// The whole text must be the number: a sign other than minus, a space or a fraction refuses it,
// while leading zeros are fine. 2147483647 is the largest accepted value, and one more is refused
// instead of wrapping around.
TEST(ServerEventTest, IntegersAreDecimalTextInIntRange) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"4", 4},           {"-1", -1},          {"0", 0},    {"007", 7},   {"2147483647", 2147483647},
      {"2147483648", {}}, {"-2147483649", {}}, {"", {}},    {"+4", {}},   {" 4", {}},
      {"4 ", {}},         {"4.0", {}},         {"1e2", {}}, {"0x10", {}}, {"-", {}},
      {"six", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDecimal(c.text), c.value);
  }
}

TEST(ServerEventTest, IntegerReaderKeepsTheFirstFailure) {
  const auto event = ServerEvent::Parse(R"({"result":{"turn_id":"2","token_id":"x\ny","dice_value":"?"}})");
  ASSERT_TRUE(event);
  IntegerReader ints;
  EXPECT_EQ(ints.Read(event->result(), "turn_id"), 2);
  EXPECT_TRUE(ints.ok());
  // A failed read returns 0, which is also a valid value, so the caller must ask ok() before using
  // what was read.
  EXPECT_EQ(ints.Read(event->result(), "token_id"), 0);
  EXPECT_EQ(ints.Read(event->result(), "dice_value"), 0);
  EXPECT_FALSE(ints.ok());
  EXPECT_EQ(ints.Failure(), "token_id = \"x?y\"") << "the first failure, without control characters";

  // A fresh reader is needed, since the other one keeps its first failure. An absent member is
  // reported like an empty one.
  IntegerReader absent;
  absent.Read(event->result(), "user_id");
  EXPECT_EQ(absent.Failure(), "user_id = \"\"");
}

}  // namespace
}  // namespace qp::online
