#include "exchange/backendapi.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "damage/pass.h"
#include "exchange/buildrecord.h"
#include "support/testnames.h"

namespace qm::backend {
namespace {

using ordered = nlohmann::ordered_json;

// The body holds exactly data.character then data.buildinfo, and buildinfo is a string
// that reads back as the very build record, escapes and non-ASCII text included.
TEST(BackendApi, ShareBodyCarriesTheBuildTextAsOneString) {
  MyHomePageState s;
  s.currentcharacter = "hutao";
  s.weapon = "staff \"of\" \\homa\\ 护摩";
  s.stat2CRpercent = 3.9;
  const std::string buildText = exportdata(s);

  const ordered body = ordered::parse(shareBody(s.currentcharacter, buildText));
  ASSERT_TRUE(body.is_object());
  ASSERT_EQ(body.size(), 1u);
  const ordered& data = body.at("data");
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data.begin().key(), "character");
  EXPECT_EQ(std::next(data.begin()).key(), "buildinfo");
  EXPECT_EQ(data.at("character"), "hutao");
  ASSERT_TRUE(data.at("buildinfo").is_string());
  EXPECT_EQ(data.at("buildinfo").get<std::string>(), buildText);
  EXPECT_EQ(ordered::parse(data.at("buildinfo").get<std::string>()), ordered::parse(buildText));
  // Compact: nothing between the tokens outside the strings.
  EXPECT_EQ(shareBody("a", "{}"), R"({"data":{"character":"a","buildinfo":"{}"}})");
}

struct IdCase {
  const char* name;
  int status;
  const char* body;
  std::optional<std::string> id;
};

class SharedBuildId : public testing::TestWithParam<IdCase> {};

TEST_P(SharedBuildId, TakesOnlyAUsableId) {
  const IdCase& c = GetParam();
  EXPECT_EQ(sharedBuildId(c.status, c.body), c.id);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, SharedBuildId, testing::Values(
  IdCase{"integer",          200, R"({"data":{"id":42,"attributes":{}}})", "42"},
  IdCase{"large integer",    200, R"({"data":{"id":18446744073709551615}})", "18446744073709551615"},
  IdCase{"negative",         200, R"({"data":{"id":-7}})",          "-7"},
  IdCase{"text",             200, R"({"data":{"id":"abc"}})",       "abc"},
  IdCase{"null",             200, R"({"data":{"id":null}})",        std::nullopt},
  IdCase{"missing",          200, R"({"data":{"attributes":{}}})",  std::nullopt},
  IdCase{"real",             200, R"({"data":{"id":4.5}})",         std::nullopt},
  IdCase{"whole real",       200, R"({"data":{"id":42.0}})",        std::nullopt},
  IdCase{"empty text",       200, R"({"data":{"id":""}})",          std::nullopt},
  IdCase{"boolean",          200, R"({"data":{"id":true}})",        std::nullopt},
  IdCase{"data not object",  200, R"({"data":[{"id":1}]})",         std::nullopt},
  IdCase{"not an object",    200, R"([1])",                         std::nullopt},
  IdCase{"not JSON",         200, "<html>ok</html>",                std::nullopt},
  IdCase{"created",          201, R"({"data":{"id":42}})",          std::nullopt},
  IdCase{"server error",     500, R"({"data":{"id":42}})",          std::nullopt}),
  [](const auto& info) { return testsupport::gtestName(info.param.name); });
// clang-format on

TEST(BackendApi, EncodedShareIdKeepsTheQueryWhole) {
  EXPECT_EQ(encodedShareId("42"), "42");
  EXPECT_EQ(encodedShareId("Ab-9._~"), "Ab-9._~");
  EXPECT_EQ(encodedShareId("a b&c=d#e"), "a%20b%26c%3Dd%23e");
  EXPECT_EQ(encodedShareId("构"), "%E6%9E%84");
}

struct VersionCase {
  const char* name;
  int status;
  const char* body;
  std::optional<std::string> version;
  const char* error;
};

class VersionAnswers : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionAnswers, ReadTheVersionOrSayWhyNot) {
  const VersionCase& c = GetParam();
  const VersionAnswer answer = readVersionAnswer(c.status, c.body);
  EXPECT_EQ(answer.version, c.version);
  EXPECT_EQ(answer.error, c.error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, VersionAnswers, testing::Values(
  VersionCase{"same",         200, R"({"data":{"id":1,"attributes":{"version":"1.2"}}})", "1.2", ""},
  VersionCase{"other",        200, R"({"data":{"attributes":{"version":"1.1","x":2}}})", "1.1", ""},
  VersionCase{"refused JSON", 404, R"({"data":{"attributes":{"version":"2.0"}}})", std::nullopt, "Failed to load"},
  VersionCase{"refused text", 500, "Internal Server Error", std::nullopt, "the answer is not JSON"},
  VersionCase{"not JSON",     200, "v1.3",                  std::nullopt, "the answer is not JSON"},
  VersionCase{"missing",      200, R"({"data":{"attributes":{}}})", std::nullopt, "the answer has no data.attributes.version"},
  VersionCase{"no attributes",200, R"({"data":{"version":"2.0"}})", std::nullopt, "the answer has no data.attributes.version"},
  VersionCase{"null",         200, R"({"data":{"attributes":{"version":null}}})", std::nullopt, "the version is not a non-empty text"},
  VersionCase{"number",       200, R"({"data":{"attributes":{"version":1.3}}})",  std::nullopt, "the version is not a non-empty text"},
  VersionCase{"empty",        200, R"({"data":{"attributes":{"version":""}}})",   std::nullopt, "the version is not a non-empty text"}),
  [](const auto& info) { return testsupport::gtestName(info.param.name); });
// clang-format on

TEST(BackendApi, AnyOtherVersionTextIsNew) {
  EXPECT_EQ(MyHomePageState().serverversion, kOwnVersion);
  EXPECT_FALSE(isNewVersion("1.2"));
  EXPECT_TRUE(isNewVersion("1.1"));
  EXPECT_TRUE(isNewVersion("1.20"));
  EXPECT_TRUE(isNewVersion(" 1.2"));
}

}  // namespace
}  // namespace qm::backend
