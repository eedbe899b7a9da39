// The one address rule: https anywhere, plain http only to this machine.

#include "exchange/addressrule.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AddressRule, HttpsOrLoopbackHttp) {
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://v.example.org/watch?v=1", true},
      {"HTTPS://v.example.org", true},
      {"https://api.example.org:8443", true},
      {"http://127.0.0.1:8080/a.png", true},
      {"http://127.1.2.3/", true},
      {"http://localhost:8080/build.html?id=", true},
      {"http://LocalHost", true},
      {"http://[::1]:8080/", true},
      {"http://v.example.org", false},
      {"http://128.0.0.1/", false},
      {"http://127.0.0.1.example.org/", false},
      {"http://localhost.example.org/", false},
      {"http://127.0.0.256/", false},
      {"http://127.0.0/", false},
      {"http://[::2]/", false},
      {"http://localhost@evil.example.org/", false},
      {"https://user:pass@api.example.org", false},
      {"http://localhost:80x/", false},
      {"http:localhost", false},
      {"ftp://v.example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://v.example.org/a b", false},
      {"https://v.example.org/\n", false},
      {" https://v.example.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAllowedAddress(c.address), c.allowed) << c.address;
}

}  // namespace
}  // namespace qm
