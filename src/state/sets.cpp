// The two artifact set slots and the set-bonus flags they switch.

#include "state/sets.h"

#include <string_view>

namespace qm {
namespace {

using S = MyHomePageState;

struct SetFlags {
  std::string_view set;
  bool S::*twoPiece;   // null: the set has no 2-piece flag
  bool S::*fourPiece;  // null: the set has no 4-piece flag
};

// clang-format off
constexpr SetFlags kSets[] = {
    {"blizzard",            &S::blizzard2On,     &S::blizzard4On},
    {"troupe",              &S::troupe2On,       &S::troupe4On},
    {"royal",               &S::royal2On,        &S::royal4On},
    {"gladiator",           &S::gladiator2On,    &S::gladiator4On},
    {"maiden",              nullptr,             nullptr},
    {"thunderbird",         &S::thunderbird2On,  &S::thunderbird4On},
    {"thundersoother",      nullptr,             &S::thundersoother4On},
    {"reminiscenceofshime", &S::reminiscence2On, &S::reminiscence4On},
    {"witch",               &S::witch2On,        &S::witch4On},
    {"tsuba",               &S::tsuba2On,        &S::tsuba4On},
    {"pale",                &S::pale2On,         &S::pale4On},
    {"husk",                &S::husk2On,         &S::husk4On},
    {"blood",               &S::blood2On,        nullptr},
    {"viridescent",         &S::viridescent2On,  nullptr},
    {"archaic",             &S::archaic2On,      nullptr},
    {"tenacity",            &S::tenacity2On,     &S::tenacity4On},
    {"bolide",              &S::bolide2On,       &S::bolide4On},
    {"echo",                &S::echo2On,         &S::echo4On},
    {"vermillion",          &S::vermillion2On,   &S::vermillion4On},
    {"heartofdepth",        &S::heartofdepth2On, &S::heartofdepth4On},
};
// clang-format on

}  // namespace

void artifactstatcontrol(MyHomePageState& s, std::string_view slot, std::string_view set) {
  if (slot == "A")
    s.artifactAselect = set;
  else if (slot == "B")
    s.artifactBselect = set;

  // Recomputed from both slots every time, so a flag the user switched with its chip is
  // reset as soon as either slot is chosen again.
  for (const SetFlags& f : kSets) {
    const bool inA = s.artifactAselect == f.set;
    const bool inB = s.artifactBselect == f.set;
    if (f.twoPiece) s.*f.twoPiece = inA || inB;
    if (f.fourPiece) s.*f.fourPiece = inA && inB;
  }
  // The frozen-enemy part of the blizzard 4-piece bonus comes and goes with the rest of it.
  s.blizzard4frozenOn = s.blizzard4On;
}

}  // namespace qm
