// The handler table: each family of handlers applied to a state with chosen starting
// fields, checked field by field, with whether the page rebuilds.

#include "controls/handlers.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "damage/bonusterms.h"
#include "exchange/buildmembers.h"
#include "state/registry.h"
#include "support/testnames.h"

namespace {

using qm::HandlerValue;
using qm::Int;

struct Row {
  const char* name;
  HandlerValue value;
  std::vector<std::string> start;   // FIELD=VALUE set before the handler runs
  std::vector<std::string> expect;  // FIELD=VALUE after it
  bool rebuilds = true;
};

void setField(qm::MyHomePageState& s, const std::string& assignment) {
  const auto eq = assignment.find('=');
  const qm::FieldInfo* f = qm::findField(assignment.substr(0, eq));
  ASSERT_NE(f, nullptr) << assignment;
  ASSERT_FALSE(qm::setFieldFromText(s, *f, assignment.substr(eq + 1))) << assignment;
}

std::string fieldAssignment(const qm::MyHomePageState& s, const std::string& assignment) {
  const std::string name = assignment.substr(0, assignment.find('='));
  const qm::FieldInfo* f = qm::findField(name);
  return f ? name + "=" + qm::fieldText(s, *f) : "no field " + name;
}

class HandlerRows : public ::testing::TestWithParam<Row> {};

TEST_P(HandlerRows, WritesItsFieldsAndSaysWhetherThePageRebuilds) {
  const Row& row = GetParam();
  qm::MyHomePageState s;
  for (const std::string& a : row.start) setField(s, a);
  const qm::HandlerResult result = qm::applyHandler(s, row.name, row.value);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.rebuilds, row.rebuilds);
  for (const std::string& a : row.expect) EXPECT_EQ(fieldAssignment(s, a), a) << row.name;
}

const Row kRows[] = {
    // Sliders store the whole part, toward zero: the reported division value 10.89 is 10.
    {"onlevelslider", 10.888888888888889, {}, {"level=10"}},
    {"onweaponlvslider", 5.944444444444445, {}, {"weaponlv=5"}},
    {"onclvslider", 4.8, {}, {"clv=4"}},
    {"onenemylvslider", 99.99, {}, {"enemylv=99"}},
    {"onenemydefslider", 100.0, {}, {"enemydefinput=100"}},
    {"onresolveslider", 60.0, {}, {"resolvestack=60"}},
    // Drop-downs store the item's value as it comes.
    {"onenemytypedropdown", Int{74}, {}, {"enemytype=74"}},
    {"oncircletmaindropdown", Int{7}, {}, {"artifact5mainstatcat=7"}},
    {"onshenheqlvdropdown", Int{13}, {}, {"shenheqlv=13"}},
    // Toggle chips; the shared flags follow whichever chip wrote last.
    {"onparamitachip", true, {}, {"paramitaOn=true"}},
    {"onjadeshieldchip", true, {}, {"zhonglieOn=true"}},
    {"onresonantwaveschip", false, {"zhonglieOn=true"}, {"zhonglieOn=false"}},
    {"onzhonglieteamchip", true, {}, {"zhonglieOn=true"}},
    {"onsanguinerougechip", true, {}, {"lowhpOn=true"}},
    {"onhoma2chip", false, {"lowhpOn=true"}, {"lowhpOn=false"}},
    {"onhamayumienergychip", false, {}, {"hamayumiOn=false"}},
    {"onmanualresdebuffchip",
     false,
     {"manualresdebuffOn=true", "manualresdebuff=20"},
     {"manualresdebuffOn=false", "manualresdebuff=20"}},
    // Chips that only show a value write nothing and rebuild.
    {"onconquerorchip", true, {"xiaoburstOn=true"}, {"xiaoburstOn=true", "conquerorpercent=25"}},
    {"onjadespear2chip", false, {"jadespear2On=true"}, {"jadespear2On=true"}},
    {"onecho4chip", true, {}, {}},
    // Stack rows a second tap clears, and rows that keep their chip.
    {"onserpentstack5", true, {"serpentstack=5"}, {"serpentstack=0"}},
    {"onserpentstack3", true, {"serpentstack=0"}, {"serpentstack=3"}},
    {"onwidsithatkchoice", false, {"widsithchoice=1"}, {"widsithchoice=0"}},
    {"onvermillionstack2", true, {"vermillionstack=4"}, {"vermillionstack=2"}},
    {"onkagurastack3", true, {"kagurastack=3"}, {"kagurastack=3"}},
    {"onamosflighttime3", false, {"amosflighttime=3"}, {"amosflighttime=3"}},
    {"onconqueror25", false, {"conquerorpercent=25"}, {"conquerorpercent=25"}},
    {"ondissolution0", true, {"dissolutionpercent=45"}, {"dissolutionpercent=0"}},
    // The jade spear's top stack goes with its flag.
    {"onjadespearstack7", false, {}, {"jadespearstack=7", "jadespear2On=true"}},
    {"onjadespearstack7",
     true,
     {"jadespearstack=7", "jadespear2On=true"},
     {"jadespearstack=7", "jadespear2On=true"}},
    {"onjadespearstack6",
     true,
     {"jadespearstack=7", "jadespear2On=true"},
     {"jadespearstack=6", "jadespear2On=false"}},
    // Gorou: three Geo switches one Geo on with it, but off leaves it.
    {"ongoroue3chip", true, {}, {"goroue3On=true", "goroue1On=true"}},
    {"ongoroue3chip", false, {"goroue3On=true", "goroue1On=true"}, {"goroue3On=false", "goroue1On=true"}},
    {"ongoroue1chip", false, {"goroue3On=true", "goroue1On=true"}, {"goroue3On=true", "goroue1On=false"}},
    // Deathmatch: exactly one of the pair is on after any tap.
    {"ondeathmatch1chip", false, {"deathmatchOn=true"}, {"deathmatchOn=false", "deathmatch2On=true"}},
    {"ondeathmatch2chip", true, {"deathmatchOn=true"}, {"deathmatchOn=false", "deathmatch2On=true"}},
    {"ondeathmatch1chip", true, {"deathmatch2On=true"}, {"deathmatchOn=true", "deathmatch2On=false"}},
    // Constellation 2 of yae and ayato puts the count where both slider ranges hold it.
    {"onyaec2chip", true, {"sesshousakuralv=1"}, {"sesshousakuralv=3", "yaec2On=true"}},
    {"onyaec2chip", false, {"sesshousakuralv=4", "yaec2On=true"}, {"sesshousakuralv=3", "yaec2On=false"}},
    {"onayatoc2chip", true, {"namisenstack=0"}, {"namisenstack=4", "ayatoc2On=true"}},
    {"onayatoc2chip", false, {"namisenstack=5", "ayatoc2On=true"}, {"namisenstack=4", "ayatoc2On=false"}},
    // Digit fields: the number the text spells, 0 for anything else, and the text kept.
    {"onkazuhaeminput", std::string("850"), {}, {"kazuhaem=850", "kazuhaemcontroller=850"}},
    {"onmanualatkinput", std::string(""), {"manualatk=50"}, {"manualatk=0", "manualatkcontroller="}},
    {"onmanualatkpercentinput",
     std::string("007"),
     {},
     {"manualatkpercent=7", "manualatkpercentcontroller=007"}},
    {"onbennetbasicatkinput", std::string("-"), {}, {"bennetbasicatk=0", "bennetbasicatkcontroller=-"}},
    {"onyunjindefinput", std::string("-5"), {}, {"yunjindef=0"}},
    {"onshenheatkinput", std::string("99999999999999999999999"), {}, {"shenheatk=0"}},
    // The longest number a field takes, and one digit more, which the field itself never sends.
    {"onmanualcrpercentinput", std::string("99"), {}, {"manualCRpercent=99"}},
    {"onmanualcrpercentinput",
     std::string("100"),
     {},
     {"manualCRpercent=0", "manualCRpercentcontroller=100"}},
    {"onmanualbasicatkinput", std::string("9223372036854775807"), {}, {"manualbasicatk=0"}},
    // The piece icons change nothing and do not rebuild.
    {"onpieceicontap", {}, {}, {"level=80"}, false},
};

// The handler and the value it is given: onlevelslider_10_8889, ongoroue3chip_false.
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  std::ostringstream words;
  words << info.param.name;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          words << (v ? " true" : " false");
        } else if constexpr (std::is_same_v<V, std::string>) {
          words << (v.empty() ? " empty text" : " text " + v);
        } else if constexpr (!std::is_same_v<V, std::monostate>) {
          words << ' ' << v;
        }
      },
      info.param.value);
  return qm::testsupport::gtestName(words.str());
}

INSTANTIATE_TEST_SUITE_P(Families, HandlerRows, ::testing::ValuesIn(kRows), rowName);

TEST(HandlerTable, NamesAreUniqueAndEveryFieldPointerIsSet) {
  std::set<std::string_view> names;
  for (const qm::Handler& h : qm::allHandlers()) {
    EXPECT_TRUE(names.insert(h.name).second) << h.name;
    EXPECT_EQ(qm::findHandler(h.name), &h);
  }
  EXPECT_GT(names.size(), 260u);
}

TEST(HandlerTable, RefusesUnknownNamesAndValuesOfTheWrongKind) {
  qm::MyHomePageState s;
  const qm::MyHomePageState before = s;
  struct Refusal {
    const char* name;
    HandlerValue value;
    const char* message;
  };
  const Refusal refusals[] = {
      {"level", Int{90}, "no handler is named \"level\""},
      {"onlevelslider", true, "onlevelslider takes a slider value (a real number)"},
      {"onlevelslider", std::numeric_limits<double>::quiet_NaN(), "onlevelslider takes a slider value"},
      {"onparamitachip", std::string("true"), "onparamitachip takes a selected state (true or false)"},
      {"onenemytypedropdown", 2.5, "onenemytypedropdown takes an item value (a whole number)"},
      {"onkazuhaeminput", Int{5}, "onkazuhaeminput takes a text"},
  };
  for (const Refusal& r : refusals) {
    const qm::HandlerResult result = qm::applyHandler(s, r.name, r.value);
    ASSERT_TRUE(result.error) << r.name;
    EXPECT_NE(result.error->find(r.message), std::string::npos) << *result.error;
    EXPECT_FALSE(result.rebuilds);
  }
  EXPECT_EQ(s.level, before.level);
  EXPECT_EQ(s.paramitaOn, before.paramitaOn);
  EXPECT_EQ(s.kazuhaem, before.kazuhaem);
}

TEST(HandlerTable, ValuesFromTextFollowTheHandlersKind) {
  auto read = [](const char* name, std::optional<std::string_view> text) {
    return qm::handlerValueFromText(*qm::findHandler(name), text);
  };
  EXPECT_EQ(std::get<HandlerValue>(read("onlevelslider", "10.89")), HandlerValue{10.89});
  EXPECT_EQ(std::get<HandlerValue>(read("onenemytypedropdown", "74")), HandlerValue{Int{74}});
  EXPECT_EQ(std::get<HandlerValue>(read("onparamitachip", "false")), HandlerValue{false});
  EXPECT_EQ(std::get<HandlerValue>(read("onmanualatkinput", "007")), HandlerValue{std::string("007")});
  EXPECT_EQ(std::get<HandlerValue>(read("onmanualatkinput", std::nullopt)), HandlerValue{std::string()});
  EXPECT_EQ(std::get<HandlerValue>(read("onserpentstack1", std::nullopt)), HandlerValue{});
  for (auto [name, text] : {std::pair{"onparamitachip", "yes"},
                            {"onlevelslider", "nan"},
                            {"onlevelslider", "1e999"},
                            {"onenemytypedropdown", "3.0"},
                            {"onlevelslider", ""}})
    EXPECT_TRUE(std::holds_alternative<std::string>(read(name, text))) << name << " " << text;
  EXPECT_TRUE(std::holds_alternative<std::string>(read("onparamitachip", std::nullopt)));
}

// A stack count that the rules multiply by or look up, with the fewest and the most stacks
// the rules are written for. A constellation that adds a stack gives a range of its own
// while its flag is on.
struct StackCount {
  qm::Int qm::MyHomePageState::*field;
  qm::Int fewest, most;
  bool qm::MyHomePageState::*widenedBy = nullptr;
  qm::Int widenedFewest = 0, widenedMost = 0;
};

using S = qm::MyHomePageState;
// clang-format off
constexpr StackCount kStackCounts[] = {
    {&S::tricksstack,        0, 10},                      // the tricks row: 2 % Pyro a stack
    {&S::grimheartstack,     1, 2},                       // the grimheart2On row: 30 % DEF a stack
    {&S::resonantwavesstack, 1, 5},                       // zhongli's zhonglieOn shield row: 5 % a stack
    {&S::resolvestack,       0, 60},                      // the Musou hits' per-stack percentage
    {&S::glacialstack,       0, 30},                      // Lightfall Sword's per-stack percentage
    {&S::sesshousakuralv,    1, 3, &S::yaec2On, 2, 4},    // the totem level's talent row
    {&S::namisenstack,       0, 4, &S::ayatoc2On, 0, 5},  // Shunsuiken's per-stack HP share
};
// clang-format on

// Each stack slider ends where the rules that read its count stop counting (the table
// above), with and without the constellation that adds a stack; and every slider sets
// either a member of the build record or one of those counts.
TEST(HandlerTable, StackSlidersSpanTheStacksTheirRulesCount) {
  for (const StackCount& stack : kStackCounts) {
    const qm::Handler* slider = nullptr;
    for (const qm::Handler& h : qm::allHandlers())
      if (h.kind == qm::HandlerKind::Slider && h.count == stack.field) slider = &h;
    ASSERT_NE(slider, nullptr) << "a stack count without its slider";
    SCOPED_TRACE(slider->name);
    EXPECT_EQ(slider->range.lo, static_cast<double>(stack.fewest));
    EXPECT_EQ(slider->range.hi, static_cast<double>(stack.most));
    EXPECT_EQ(slider->widens, stack.widenedBy);
    if (stack.widenedBy) {
      EXPECT_EQ(slider->wide.lo, static_cast<double>(stack.widenedFewest));
      EXPECT_EQ(slider->wide.hi, static_cast<double>(stack.widenedMost));
    }
  }
  for (const qm::Handler& h : qm::allHandlers()) {
    if (h.kind != qm::HandlerKind::Slider) continue;
    bool counted = false;
    for (const StackCount& stack : kStackCounts) counted = counted || stack.field == h.count;
    for (const qm::BuildMember& m : qm::buildMembers()) counted = counted || m.field->intField == h.count;
    EXPECT_TRUE(counted) << h.name << " sets a count that neither the build record nor the stack table holds";
  }
}

// Every division of every slider over table keys stores a key: the level tables' keys
// for the levels, and one step per division for the rest.
TEST(DivisionValue, EveryDivisionTruncatesToAKey) {
  struct Slider {
    double lo, hi;
    int divisions;
    std::vector<Int> stored;
  };
  const Slider sliders[] = {
      {1, 90, 9, {1, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {1, 90, 18, {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90}},
      {1, 20, 5, {1, 4, 8, 12, 16, 20}},
      {4, 5, 1, {4, 5}},
      {1, 15, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0, 6, 6, {0, 1, 2, 3, 4, 5, 6}},
      {1, 5, 4, {1, 2, 3, 4, 5}},
  };
  for (const Slider& sl : sliders) {
    for (int k = 0; k <= sl.divisions; ++k) {
      const double v = qm::divisionValue(sl.lo, sl.hi, sl.divisions, k);
      EXPECT_EQ(static_cast<Int>(v), sl.stored[k]) << sl.hi << "/" << sl.divisions << " k=" << k;
      // The thumb of a stored key sits back on its own division.
      EXPECT_EQ(qm::divisionOf(sl.lo, sl.hi, sl.divisions, static_cast<double>(sl.stored[k])), k);
    }
  }
  // A value that is no key (an imported 85) sits on the nearest division.
  EXPECT_EQ(qm::divisionOf(1, 90, 9, 85), 8);
}

}  // namespace
