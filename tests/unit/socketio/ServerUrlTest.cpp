#include "platform/socketio/ServerUrl.h"

#include <gtest/gtest.h>

namespace qp::socketio {
namespace {

TEST(ServerUrl, ReadsTheAddressesTheGameUses) {
  const struct {
    const char* url;
    ServerUrl expected;
  } cases[] = {
      {"http://127.0.0.1:4321", {false, "127.0.0.1", "4321"}},
      {"http://127.0.0.1:4321/", {false, "127.0.0.1", "4321"}},
      {"HTTPS://games.example.com", {true, "games.example.com", "443"}},
      {"ws://localhost", {false, "localhost", "80"}},
      {"wss://a-b_c.example:8443/", {true, "a-b_c.example", "8443"}},
      {"http://[::1]:4321", {false, "::1", "4321"}},
      {"https://[2001:db8::7]", {true, "2001:db8::7", "443"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parsed = ParseServerUrl(c.url);
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(*parsed.value, c.expected);
  }
}

TEST(ServerUrl, RefusesWhatItCannotServe) {
  const char* cases[] = {
      "",
      "127.0.0.1:4321",
      "ftp://host",
      "http://",
      "http://:4321",
      "http://host:",
      "http://host:0",
      "http://host:65536",
      "http://host:12ab",
      "http://host/admin",         // a namespace
      "http://host/?token=secret",  // credentials belong in the options, not the address
      "http://user:pass@host",
      "http://ho st",
      "http://[::1",
      "http://[zz::1]",
      "http://[::1]x",
  };
  for (const char* url : cases) {
    SCOPED_TRACE(url);
    const auto parsed = ParseServerUrl(url);
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(ServerUrl, BuildsEngineTargetsWithEncodedParameters) {
  EXPECT_EQ(EngineTarget("/socket.io/", "polling", "", {}), "/socket.io/?EIO=4&transport=polling");
  EXPECT_EQ(EngineTarget("/socket.io/", "websocket", "lv_VI97-HAX", {{"token", "a b&c=d/é"}}),
            "/socket.io/?EIO=4&transport=websocket&sid=lv_VI97-HAX&token=a%20b%26c%3Dd%2F%C3%A9");
}

TEST(ServerUrl, HostHeaderLeavesOutTheDefaultPort) {
  EXPECT_EQ(HostHeader({false, "127.0.0.1", "4321"}), "127.0.0.1:4321");
  EXPECT_EQ(HostHeader({false, "example.com", "80"}), "example.com");
  EXPECT_EQ(HostHeader({true, "example.com", "443"}), "example.com");
  EXPECT_EQ(HostHeader({true, "example.com", "80"}), "example.com:80");
  EXPECT_EQ(HostHeader({false, "::1", "4321"}), "[::1]:4321");
}

}  // namespace
}  // namespace qp::socketio
