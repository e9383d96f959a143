#include "platform/socketio/CookieJar.h"

#include <gtest/gtest.h>

namespace qp::socketio {
namespace {

TEST(CookieJar, SendsBackWhatTheServerSetInOrder) {
  CookieJar jar;
  EXPECT_TRUE(jar.Header().empty());
  EXPECT_TRUE(jar.Store("io=lv_VI97HAXpY6yYWAAAC; Path=/; HttpOnly; SameSite=Lax"));
  EXPECT_TRUE(jar.Store("lb=node-7"));
  EXPECT_FALSE(jar.Store(" quoted = \"a b\" ; Secure")) << "a space inside a value breaks the header";
  EXPECT_TRUE(jar.Store("q=\"ab\""));
  EXPECT_EQ(jar.Header(), "io=lv_VI97HAXpY6yYWAAAC; lb=node-7; q=\"ab\"");
}

TEST(CookieJar, ReplacesAndExpires) {
  CookieJar jar;
  jar.Store("io=first");
  jar.Store("lb=a");
  jar.Store("io=second; Path=/");
  EXPECT_EQ(jar.Header(), "io=second; lb=a");
  EXPECT_TRUE(jar.Store("io=; Max-Age=0"));
  EXPECT_TRUE(jar.Store("lb=gone; max-age=-1"));
  EXPECT_TRUE(jar.Empty());
  EXPECT_TRUE(jar.Store("lb=kept; Max-Age=3600"));
  EXPECT_EQ(jar.Header(), "lb=kept");
}

TEST(CookieJar, RefusesWhatCouldBreakAHeader) {
  const char* cases[] = {
      "no-equals-sign", "=value", "na me=v", "name=a\r\nX-Injected: 1", "n\x01=v", "name=\"a",
      "name=a,b",       "(x)=v",
  };
  for (const char* cookie : cases) {
    SCOPED_TRACE(cookie);
    CookieJar jar;
    EXPECT_FALSE(jar.Store(cookie));
    EXPECT_TRUE(jar.Empty());
  }
  CookieJar jar;
  EXPECT_FALSE(jar.Store("big=" + std::string(CookieJar::kMaxCookieBytes, 'x')));
}

TEST(CookieJar, HoldsABoundedNumber) {
  CookieJar jar;
  for (std::size_t i = 0; i < CookieJar::kMaxCookies; ++i) ASSERT_TRUE(jar.Store("c" + std::to_string(i) + "=v"));
  EXPECT_FALSE(jar.Store("one-more=v"));
  EXPECT_TRUE(jar.Store("c0=replaced")) << "replacing one is still allowed";
}

}  // namespace
}  // namespace qp::socketio
