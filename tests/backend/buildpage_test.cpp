// The shared-build page, written from a stored build without a server.

#include "backend/buildpage.h"

#include <gtest/gtest.h>

#include "backend/sharecheck.h"
#include "backendtestsupport.h"

namespace qm::backendtest {
namespace {

TEST(BuildPage, ANulInAStoredTextIsShownEscaped) {
  // The share check takes only weapons that a picker offers, but a build stored before it
  // knew them may name any text as its weapon, NUL included.
  const std::string build = withMember("weapon", R"("a\u0000b")");
  EXPECT_FALSE(backend::checkShare(shareBody(build)).request);
  const std::string page = backend::buildPage({7, "ganyu", build, "2026-12-15T06:00:00.000Z"});
  EXPECT_EQ(page.find('\0'), std::string::npos);
  EXPECT_NE(page.find("<td>weapon</td><td>a&#x2400;b</td>"), std::string::npos);
  EXPECT_EQ(backend::htmlEscape(std::string("<\0>", 3)), "&lt;&#x2400;&gt;");
}

}  // namespace
}  // namespace qm::backendtest
