/*
 * Checks artifactstatcontrol, which stores a set key in slot A or B of MyHomePageState and then
 * recomputes every set-bonus flag from the two slots. kSetFlags names each flag with its member
 * pointer, so flagsOn can report the flags that are on as a set of names and tests can switch them
 * all on. The cases show the rule: the same set in both slots turns on its two- and four-piece
 * flags, and blizzard also turns on its frozen flag. Two different sets, or one empty slot, give
 * only the two-piece flags, and some sets have no flag of a given size. Recomputation runs even
 * when the slot name is neither A nor B.
 */
#include "state/sets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fieldsnapshot.h"

namespace qm {
namespace {

using S = MyHomePageState;

// Must list every set flag: one left out would be neither pre-set by the tests nor reported by
// flagsOn.
const std::vector<std::pair<std::string, bool S::*>> kSetFlags = {
    {"blizzard2On", &S::blizzard2On},
    {"blizzard4On", &S::blizzard4On},
    {"blizzard4frozenOn", &S::blizzard4frozenOn},
    {"troupe2On", &S::troupe2On},
    {"troupe4On", &S::troupe4On},
    {"royal2On", &S::royal2On},
    {"royal4On", &S::royal4On},
    {"gladiator2On", &S::gladiator2On},
    {"gladiator4On", &S::gladiator4On},
    {"thunderbird2On", &S::thunderbird2On},
    {"thunderbird4On", &S::thunderbird4On},
    {"thundersoother4On", &S::thundersoother4On},
    {"reminiscence2On", &S::reminiscence2On},
    {"reminiscence4On", &S::reminiscence4On},
    {"witch2On", &S::witch2On},
    {"witch4On", &S::witch4On},
    {"tsuba2On", &S::tsuba2On},
    {"tsuba4On", &S::tsuba4On},
    {"pale2On", &S::pale2On},
    {"pale4On", &S::pale4On},
    {"husk2On", &S::husk2On},
    {"husk4On", &S::husk4On},
    {"blood2On", &S::blood2On},
    {"viridescent2On", &S::viridescent2On},
    {"archaic2On", &S::archaic2On},
    {"tenacity2On", &S::tenacity2On},
    {"tenacity4On", &S::tenacity4On},
    {"bolide2On", &S::bolide2On},
    {"bolide4On", &S::bolide4On},
    {"echo2On", &S::echo2On},
    {"echo4On", &S::echo4On},
    {"vermillion2On", &S::vermillion2On},
    {"vermillion4On", &S::vermillion4On},
    {"heartofdepth2On", &S::heartofdepth2On},
    {"heartofdepth4On", &S::heartofdepth4On},
};

// Names of the listed flags that are true; the set's ordering makes comparison independent of list
// order.
std::set<std::string> flagsOn(const S& s) {
  std::set<std::string> on;
  for (const auto& [name, flag] : kSetFlags)
    if (s.*flag) on.insert(name);
  return on;
}

// One pair of slot keys and the exact set of flags expected to be on afterwards.
struct SlotCase {
  const char* a;
  const char* b;
  std::set<std::string> on;  // every other set flag is off
};

// clang-format off
const SlotCase kSlotCases[] = {
    // Four pieces of each set.
    {"blizzard",            "blizzard",            {"blizzard2On", "blizzard4On", "blizzard4frozenOn"}},
    {"troupe",              "troupe",              {"troupe2On", "troupe4On"}},
    {"royal",               "royal",               {"royal2On", "royal4On"}},
    {"gladiator",           "gladiator",           {"gladiator2On", "gladiator4On"}},
    {"maiden",              "maiden",              {}},
    {"thunderbird",         "thunderbird",         {"thunderbird2On", "thunderbird4On"}},
    {"thundersoother",      "thundersoother",      {"thundersoother4On"}},
    {"reminiscenceofshime", "reminiscenceofshime", {"reminiscence2On", "reminiscence4On"}},
    {"witch",               "witch",               {"witch2On", "witch4On"}},
    {"tsuba",               "tsuba",               {"tsuba2On", "tsuba4On"}},
    {"pale",                "pale",                {"pale2On", "pale4On"}},
    {"husk",                "husk",                {"husk2On", "husk4On"}},
    {"blood",               "blood",               {"blood2On"}},
    {"viridescent",         "viridescent",         {"viridescent2On"}},
    {"archaic",             "archaic",             {"archaic2On"}},
    {"tenacity",            "tenacity",            {"tenacity2On", "tenacity4On"}},
    {"bolide",              "bolide",              {"bolide2On", "bolide4On"}},
    {"echo",                "echo",                {"echo2On", "echo4On"}},
    {"vermillion",          "vermillion",          {"vermillion2On", "vermillion4On"}},
    {"heartofdepth",        "heartofdepth",        {"heartofdepth2On", "heartofdepth4On"}},
    // Two and two.
    {"gladiator",           "echo",                {"gladiator2On", "echo2On"}},
    {"echo",                "gladiator",           {"gladiator2On", "echo2On"}},
    {"blizzard",            "troupe",              {"blizzard2On", "troupe2On"}},
    {"thundersoother",      "echo",                {"echo2On"}},
    {"echo",                "thundersoother",      {"echo2On"}},
    {"maiden",              "blood",               {"blood2On"}},
    // One slot only: two pieces, never the four-piece flags.
    {"blizzard",            "",                    {"blizzard2On"}},
    {"",                    "troupe",              {"troupe2On"}},
    {"royal",               "",                    {"royal2On"}},
    {"",                    "gladiator",           {"gladiator2On"}},
    {"maiden",              "",                    {}},
    {"",                    "thunderbird",         {"thunderbird2On"}},
    {"thundersoother",      "",                    {}},
    {"",                    "reminiscenceofshime", {"reminiscence2On"}},
    {"witch",               "",                    {"witch2On"}},
    {"",                    "tsuba",               {"tsuba2On"}},
    {"pale",                "",                    {"pale2On"}},
    {"",                    "husk",                {"husk2On"}},
    {"blood",               "",                    {"blood2On"}},
    {"",                    "viridescent",         {"viridescent2On"}},
    {"archaic",             "",                    {"archaic2On"}},
    {"",                    "tenacity",            {"tenacity2On"}},
    {"bolide",              "",                    {"bolide2On"}},
    {"",                    "echo",                {"echo2On"}},
    {"vermillion",          "",                    {"vermillion2On"}},
    {"",                    "heartofdepth",        {"heartofdepth2On"}},
    // Keys that are no set leave only the other slot's set.
    {"Gladiator",           "gladiator",           {"gladiator2On"}},
    {"",                    "pale",                {"pale2On"}},
    {"",                    "",                    {}},
};
// clang-format on

// All flags are switched on beforehand, as chips on the tile may have left them, so a flag
// the recomputation skips would show.
TEST(ArtifactStatControl, FlagsFollowTheTwoSlots) {
  // A is set while the flags still hold their defaults; then every flag is forced on before B is
  // set. The result must equal the expected set, so the call after B must have cleared each stale
  // flag, not merely turned the right ones on.
  for (const SlotCase& c : kSlotCases) {
    SCOPED_TRACE(std::string("A '") + c.a + "', B '" + c.b + "'");
    S s;
    artifactstatcontrol(s, "A", c.a);
    for (const auto& [name, flag] : kSetFlags) s.*flag = true;
    artifactstatcontrol(s, "B", c.b);
    // The slots keep the keys passed, including ones that are no set key, such as "Gladiator" or
    // the empty string.
    EXPECT_EQ(s.artifactAselect, c.a);
    EXPECT_EQ(s.artifactBselect, c.b);
    EXPECT_EQ(flagsOn(s), c.on);
  }
}

// The default state's flags are the blizzard four-piece ones, and choosing blizzard for A leaves
// them unchanged, so the defaults already agree with the rule.
TEST(ArtifactStatControl, ConstructionDefaultsAgreeWithTheRule) {
  S s;
  const std::set<std::string> atStart = flagsOn(s);
  artifactstatcontrol(s, "A", "blizzard");
  EXPECT_EQ(flagsOn(s), atStart);
  EXPECT_EQ(atStart, (std::set<std::string>{"blizzard2On", "blizzard4On", "blizzard4frozenOn"}));
}

// The import passes the two set keys themselves: neither slot is written, the flags are
// recomputed from what the slots already hold.
TEST(ArtifactStatControl, ASlotOtherThanAOrBStoresNothingButStillRecomputes) {
  // Anything other than exactly "A" or "B" (lower case, a set key, empty or "AB") writes no slot.
  for (const char* slot : {"gladiator", "a", "b", "", "AB"}) {
    SCOPED_TRACE(std::string("slot '") + slot + "'");
    S s;
    s.artifactAselect = "gladiator";
    s.artifactBselect = "gladiator";
    for (const auto& [name, flag] : kSetFlags) s.*flag = true;
    artifactstatcontrol(s, slot, "echo");
    EXPECT_EQ(s.artifactAselect, "gladiator");
    EXPECT_EQ(s.artifactBselect, "gladiator");
    EXPECT_EQ(flagsOn(s), (std::set<std::string>{"gladiator2On", "gladiator4On"}));
  }
}

// Any call rewrites the flags from the slots, so a flag switched off by hand comes back on.
TEST(ArtifactStatControl, ChoosingASetAgainUndoesAChipSwitch) {
  S s;
  artifactstatcontrol(s, "A", "gladiator");
  artifactstatcontrol(s, "B", "gladiator");
  s.gladiator4On = false;
  artifactstatcontrol(s, "A", "gladiator");
  EXPECT_TRUE(s.gladiator4On);
}

TEST(ArtifactStatControl, WritesOnlyTheSlotsAndTheSetFlags) {
  std::set<std::string> writable = {"artifactAselect", "artifactBselect"};
  for (const auto& [name, flag] : kSetFlags) writable.insert(name);
  for (const char* slot : {"A", "B", "neither"}) {
    SCOPED_TRACE(slot);
    S s;
    // Scalars are changed first so that a write of a default value would still show as a
    // difference. changedFields reports fields that differ from the snapshot, and any that falls
    // outside the slots and set flags fails.
    fieldtest::perturbScalars(s);
    const auto before = fieldtest::snapshot(s);
    artifactstatcontrol(s, slot, "witch");
    for (const std::string& name : fieldtest::changedFields(before, s))
      EXPECT_TRUE(writable.contains(name)) << name << " was written";
  }
}

}  // namespace
}  // namespace qm
