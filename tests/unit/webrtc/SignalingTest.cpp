// The signalling's pure parts: which addresses are signalling servers, which server messages are
// taken (and why the others are dropped), and how ICE server settings reach GStreamer.

#include <gtest/gtest.h>

#include "platform/webrtc/SignalingClient.h"
#include "platform/webrtc/internal/MediaPeer.h"

namespace qp::webrtc {
namespace {

TEST(SignalingUrl, SchemesHostsPortsAndPaths) {
  struct Case {
    const char* url;
    bool ok;
    bool secure;
    const char* host;
    const char* port;
    const char* path;
  } cases[] = {
      {"ws://127.0.0.1:4321/callapp", true, false, "127.0.0.1", "4321", "/callapp"},
      {"wss://calls.example/callapp", true, true, "calls.example", "443", "/callapp"},
      {"ws://[::1]:80/callapp", true, false, "::1", "80", "/callapp"},
      {"ws://host", true, false, "host", "80", "/"},
      {"http://host/callapp", false, false, "", "", ""},
      {"ws://user:pw@host/callapp", false, false, "", "", ""},
      {"ws://:80/callapp", false, false, "", "", ""},
      {"ws://host:port/callapp", false, false, "", "", ""},
      {"ws://host/callapp?x=1", false, false, "", "", ""},
      {"", false, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = ParseSignalingUrl(c.url);
    ASSERT_EQ(url.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(url->secure, c.secure);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

TEST(SignalMessage, KnownTypesWithTheirMembersAreTakenOthersDroppedWithTheReason) {
  struct Case {
    const char* text;
    const char* fault;  // null: taken
  } cases[] = {
      {R"({"type":"connected","peer":"12","offer":true})", nullptr},
      {R"({"type":"ice","mline":1,"candidate":"candidate:1 1 UDP 2 127.0.0.1 5000 typ host"})", nullptr},
      {R"({"type":"sdp","sdp_type":"offer","sdp":"v=0"})", nullptr},
      {R"({"type":"peer_left","uid":"3"})", nullptr},
      {"not json", "not JSON"},
      {R"(["type","sdp"])", "not an object with a type"},
      {R"({"type":7})", "not an object with a type"},
      {R"({"type":"connected","peer":"12","offer":"yes"})", "connected without a good \"offer\""},
      {R"({"type":"ice","mline":-1,"candidate":"c"})", "ice without a good \"mline\""},
      {R"({"type":"ice","mline":99,"candidate":"c"})", "ice without a good \"mline\""},
      {R"({"type":"sdp","sdp":"v=0"})", "sdp without a good \"sdp_type\""},
      {R"({"type":"takeover"})", "unknown type \"takeover\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string fault;
    const auto message = ReadSignalMessage(c.text, &fault);
    if (c.fault == nullptr) {
      EXPECT_TRUE(message.has_value()) << fault;
    } else {
      EXPECT_FALSE(message.has_value());
      EXPECT_EQ(fault, c.fault);
    }
  }
}

TEST(IceServerUrl, StunAndTurnInGStreamersForm) {
  EXPECT_EQ(internal::GstIceServerUrl({"stun:stun.example:443", "", ""}), "stun://stun.example:443");
  EXPECT_EQ(internal::GstIceServerUrl({"turn:relay.example:3478", "ann", "p@ss word"}),
            "turn://ann:p%40ss%20word@relay.example:3478");
  EXPECT_EQ(internal::GstIceServerUrl({"http://nope", "", ""}), "");
  EXPECT_EQ(internal::GstIceServerUrl({"nothing", "", ""}), "");
}

}  // namespace
}  // namespace qp::webrtc
