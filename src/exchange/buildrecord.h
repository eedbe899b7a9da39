#pragma once
// The build text: the calculator's inputs as one flat JSON object of 180 members in a
// fixed order (buildmembers.h), written by exportdata and read back by setbuild.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "state/state.h"

namespace qm {

// The compact build text of the current inputs: no spaces or line breaks, integers without
// a fraction, reals always with one (shortest round-trip digits: 20.0, 3.9), strings with
// the JSON escapes, UTF-8, nothing before or after the object. Changes nothing, never fails.
std::string exportdata(const MyHomePageState& s);

// Applies a build text to the state and selects the record's character through the theme
// id that the caller keeps (the app's theme switcher, the probe's own id).
//
// The whole text is decoded and every member checked before anything is stored, so a text
// that fails changes nothing at all: no field, not the theme id, not manualset. On success
// it stores every member it found, sets manualset (the next rebuild keeps the record's
// weapon), applies the weapon and the set slots, recounts the five tick counters and sets
// the number fields' controller texts; the caller then rebuilds.
//
// Gives the error message on failure, naming the member and the reason, for example
// "level": expected an integer, got 80.0
// On success, when `console` is given, the three progress lines of a reading go to it:
// the level, the first set key and the record's "bennetbasicatk" (null when missing).
std::optional<std::string> setbuild(MyHomePageState& s, Int& themeId, std::string_view text,
                                    std::ostream* console = nullptr);

// Sees the JSON structure of a build text as its reader meets it: every object and array
// entered and left, and every key of an object, in text order and at any depth. Reading
// stops at the first error, so after a refusal it may have seen only part of the text.
class BuildTextObserver {
 public:
  virtual ~BuildTextObserver() = default;
  virtual void enter() = 0;  // an object or an array begins
  virtual void leave() = 0;  // and ends
  virtual void key(const std::string& key) = 0;
};

// Reads and checks a build text exactly as setbuild does and stores nothing: for every
// text, the same error message as setbuild, or on success the record's character. For a
// server that must know whether the calculator would take a text without building a page
// state for it.
std::optional<std::string> checkbuild(std::string_view text, std::string& character,
                                      BuildTextObserver* observer = nullptr);

}  // namespace qm
