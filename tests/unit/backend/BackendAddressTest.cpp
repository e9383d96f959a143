#include "backend/BackendAddress.h"

#include <gtest/gtest.h>

namespace qp {
namespace {

TEST(BackendAddress, OnlyAddressesOfTheBackendsSchemeHostAndPortAreOnIt) {
  const char* base = "http://127.0.0.1:4321/api/";
  const struct {
    const char* url;
    bool same;
  } cases[] = {
      {"http://127.0.0.1:4321/api/audio/0123.wav", true},
      {"HTTP://127.0.0.1:4321/api/audio/0123.wav", true},
      {"http://127.0.0.1:04321/api/audio/0123.wav", true},
      {"http://127.0.0.1:4321", true},
      {"https://127.0.0.1:4321/api/audio/0123.wav", false},
      {"http://127.0.0.1:4322/api/audio/0123.wav", false},
      {"http://127.0.0.1/api/audio/0123.wav", false},
      {"http://127.0.0.2:4321/api/audio/0123.wav", false},
      {"http://127.0.0.1:4321@evil.test/a.wav", false},
      {"http://user@127.0.0.1:4321/a.wav", false},
      {"http://127.0.0.1:4321\\@evil.test/a.wav", false},
      {"http://127.0.0.1:4321/a b.wav", false},
      {"http://127.0.0.1:4321/a\x01.wav", false},
      {"ftp://127.0.0.1:4321/a.wav", false},
      {"//127.0.0.1:4321/a.wav", false},
      {"/api/audio/0123.wav", false},
      {"", false},
      {"http://127.0.0.1:99999/a.wav", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsSameServer(c.url, base), c.same);
  }
  EXPECT_TRUE(IsSameServer("https://Example.test/api/audio/x.wav", "https://example.test:443/api/"));
  EXPECT_TRUE(IsSameServer("http://[::1]:8080/x.wav", "http://[::1]:8080/api/"));
  EXPECT_FALSE(IsSameServer("http://[::1]:8080/x.wav", "http://[::2]:8080/api/"));
  EXPECT_FALSE(IsSameServer("http://127.0.0.1:4321/a.wav", "not an address")) << "no backend, no address on it";
}

TEST(BackendAddress, TheFileNameOfAnAddressIsKeptSecretWhenItIsLongEnoughToBeUnguessable) {
  const std::string name = "0123456789abcdef0123456789abcdef.wav";
  const struct {
    std::string url, secret;
  } cases[] = {
      {"http://127.0.0.1:4321/api/audio/" + name, name},
      {"http://127.0.0.1:4321/api/audio/" + name + "?v=1#t", name},
      {"http://127.0.0.1:4321/api/audio/short.wav", ""},
      {"http://127.0.0.1:4321/api/audio/", ""},
      {name, ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UnguessableFileName(c.url), c.secret);
  }
}

}  // namespace
}  // namespace qp
