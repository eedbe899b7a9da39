// The recommended-videos answer: what becomes a list of videos, and what fails the whole
// list so that no card at all is shown.

#include "exchange/videolist.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qm {
namespace {

// One element of "data" with these attributes.
std::string element(const std::string& attributes) {
  // Splices the attributes text unescaped between the braces, so callers pass well-formed JSON
  // members; an empty string gives {"id":1,"attributes":{}}, the "no attributes members at all"
  // case.
  return R"({"id":1,"attributes":{)" + attributes + "}}";
}
// Joins with a comma before every element but the first: for {a, b} the list is "a,b", and for
// none it is empty, giving {"data":[],"meta":{}}.
std::string answer(const std::vector<std::string>& elements) {
  std::string list;
  for (const std::string& e : elements) list += (list.empty() ? "" : ",") + e;
  return R"({"data":[)" + list + R"(],"meta":{}})";
}

// Carries an "id" of 7 and an "updatedAt", but the expected DVideo holds only its six text
// members, so those two members are read past and do not reach the result.
const std::string kFull =
    element(R"("id":7,"title":"Ganyu C0","user":"Ann","videolink":"https://v.example.org/1",)"
            R"("videoimagelink":"https://v.example.org/1.png","dbuildlink":"https://b.example.org/1",)"
            R"("description":"Freeze team","updatedAt":"2022-01-01T00:00:00Z")");
// Has no image or build link; the expected videoOnly leaves those two members empty ({}).
const std::string kVideoOnly =
    element(R"("title":"Hu Tao","user":"Bo","videolink":"https://v.example.org/2","description":"unseen")");

// One answer that must parse: name labels each assertion, and videos is the list expected in
// order.
struct Listed {
  const char* name;
  int status;
  std::string body;
  std::vector<DVideo> videos;
};

TEST(VideoList, AnswersThatList) {
  const DVideo full{"Ganyu C0",
                    "Ann",
                    "https://v.example.org/1",
                    "https://v.example.org/1.png",
                    "https://b.example.org/1",
                    "Freeze team"};
  const DVideo videoOnly{"Hu Tao", "Bo", "https://v.example.org/2", {}, {}, "unseen"};
  const Listed cases[] = {
      {"empty list", 200, answer({}), {}},
      {"in the order given", 200, answer({kVideoOnly, kFull}), {videoOnly, full}},
      {"missing id", 200, answer({element(R"("title":"t")")}), {DVideo{"t", {}, {}, {}, {}, {}}}},
      {"null members are absent",
       200,
       answer({element(R"("id":null,"title":null,"dbuildlink":null)")}),
       {DVideo{}}},
      {"no attributes members at all", 200, answer({element("")}), {DVideo{}}},
      {"other schemes are dropped",
       200,
       answer({element(R"("videolink":"http://v.example.org","videoimagelink":"file:///etc/passwd",)"
                       R"x("dbuildlink":"javascript:alert(1)","description":"d")x")}),
       {DVideo{{}, {}, {}, {}, {}, "d"}}},
      {"plain http to this machine is kept",
       200,
       answer({element(R"("videolink":"http://127.0.0.1:8080/v","videoimagelink":"http://localhost/v.png",)"
                       R"("dbuildlink":"http://[::1]:8080/build.html?id=1")")}),
       {DVideo{{},
               {},
               "http://127.0.0.1:8080/v",
               "http://localhost/v.png",
               "http://[::1]:8080/build.html?id=1",
               {}}}},
      {"Chinese text",
       200,
       answer({element(R"("title":"甘雨 配队")")}),
       {DVideo{"甘雨 配队", {}, {}, {}, {}, {}}}},
  };
  for (const Listed& c : cases) {
    const auto result = parseVideoList(c.status, c.body);
    // On failure the message streams the error text that parseVideoList returned; ASSERT stops at
    // the first case that does not list.
    ASSERT_TRUE(std::holds_alternative<std::vector<DVideo>>(result))
        << c.name << ": " << std::get<std::string>(result);
    EXPECT_EQ(std::get<std::vector<DVideo>>(result), c.videos) << c.name;
  }
}

// One answer that must fail, with the exact message expected.
struct Failed {
  const char* name;
  int status;
  std::string body;
  std::string error;
};

TEST(VideoList, AnswersThatFailTheWholeList) {
  // A single bad element fails the whole list even after a valid one, as in "text id" after kFull.
  // A body that is not JSON gives "not JSON" whatever the status (500), while valid JSON with a
  // status other than 200 gives "Failed to load" (404, and 201 even with a good list).
  const Failed cases[] = {
      {"text id", 200, answer({kFull, element(R"("id":"7")")}), R"("id": expected an integer)"},
      {"real id", 200, answer({element(R"("id":7.0)")}), R"("id": expected an integer)"},
      {"numeric user", 200, answer({kFull, element(R"("user":42)")}), R"("user": expected text)"},
      {"list for a description", 200, answer({element(R"("description":[])")}),
       R"("description": expected text)"},
      {"element not an object", 200, answer({"[]"}), R"(an element of "data" is not an object)"},
      {"attributes not an object", 200, answer({R"({"attributes":"x"})"}),
       R"(an element of "data" has no "attributes" object)"},
      {"no attributes", 200, answer({R"({"id":3})"}), R"(an element of "data" has no "attributes" object)"},
      {"not JSON", 200, "<html>busy</html>", "the answer is not JSON"},
      {"500 not JSON", 500, "Internal error", "the answer is not JSON"},
      {"404 with JSON", 404, R"({"data":null,"error":{"status":404}})", "Failed to load"},
      {"201 with a list", 201, answer({kFull}), "Failed to load"},
      {"not an object", 200, "[1,2]", "the answer is not an object"},
      {"no data", 200, "{}", R"("data" is not a list)"},
      {"data an object", 200, R"({"data":{}})", R"("data" is not a list)"},
      {"empty body", 200, "", "the answer is not JSON"},
  };
  for (const Failed& c : cases) {
    const auto result = parseVideoList(c.status, c.body);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_EQ(std::get<std::string>(result), c.error) << c.name;
  }
}

TEST(VideoList, EveryElementIsPrintedBeforeItIsConverted) {
  std::vector<std::string> printed;
  // The callback sees each element before it is converted: the second element fails, so two are
  // printed and kFull, third, never is.
  const auto result = parseVideoList(200, answer({kVideoOnly, element(R"("user":1)"), kFull}),
                                     [&printed](const nlohmann::json& e) { printed.push_back(e.dump()); });
  EXPECT_TRUE(std::holds_alternative<std::string>(result));
  ASSERT_EQ(printed.size(), 2u);  // the failing element too, and nothing after it
  // nlohmann::json keeps object members sorted by key by default, so the dump puts "attributes"
  // before "id".
  EXPECT_EQ(printed[1], R"({"attributes":{"user":1},"id":1})");
}

}  // namespace
}  // namespace qm
