// The build text reader: decodes the whole text into one slot per member, checks every
// slot against its member's kind and the tables, and only then stores anything. A record
// that fails leaves the build on screen as it was.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "controls/pickers.h"
#include "exchange/buildmembers.h"
#include "exchange/buildrecord.h"
#include "state/jsontext.h"
#include "state/numberform.h"
#include "state/sets.h"
#include "state/weapons.h"

namespace qm {
namespace {

// A number as written, cut short for a message.
std::string cut(std::string_view written) {
  return readableText(written, 40);
}

// The JSON value found for a member, told apart as finely as the checks need: 80, 80.0
// and 8e1 are different things to an integer member.
enum class Got : unsigned char { Absent, Null, Boolean, Integer, HugeInteger, Real, String, Array, Object };

struct Arrived {
  Got got = Got::Absent;
  bool boolean = false;
  Int integer = 0;
  Real real = 0.0;   // the value of any number
  std::string text;  // a string's value; a real or a huge integer as written
};

using Record = std::array<Arrived, kBuildMemberCount>;
constexpr std::size_t kCharacter = 0;  // "character" leads the record

// Fills the record's slots from the parser's events. Members are the keys of the top-level
// object; values nested deeper are skipped, and keys that are no member are ignored. A
// member given twice keeps its last value, as in any JSON object read into a map. The
// observer, when there is one, sees the text's structure on the same pass.
class RecordReader {
 public:
  using json = nlohmann::json;

  RecordReader(Record& record, BuildTextObserver* observer) : record_(record), observer_(observer) {}

  const std::string& error() const { return error_; }

  bool null() {
    return scalar(Got::Null, [](Arrived&) {});
  }
  bool boolean(bool v) {
    return scalar(Got::Boolean, [&](Arrived& a) { a.boolean = v; });
  }
  bool number_integer(json::number_integer_t v) {
    return scalar(Got::Integer, [&](Arrived& a) {
      a.integer = v;
      a.real = static_cast<Real>(v);
    });
  }
  bool number_unsigned(json::number_unsigned_t v) {
    if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<Int>::max()))
      return scalar(Got::HugeInteger, [&](Arrived& a) {
        a.real = static_cast<Real>(v);
        a.text = std::to_string(v);
      });
    return number_integer(static_cast<Int>(v));
  }
  bool number_float(json::number_float_t v, const std::string& written) {
    // An integer beyond 64 bits arrives here too; it is still an integer as written.
    const bool whole = written.find_first_of(".eE") == std::string::npos;
    return scalar(whole ? Got::HugeInteger : Got::Real, [&](Arrived& a) {
      a.real = v;
      a.text = written;
    });
  }
  bool string(std::string& v) {
    return scalar(Got::String, [&](Arrived& a) { a.text.assign(v); });
  }
  bool binary(json::binary_t&) { return true; }  // not produced by JSON text

  bool start_object(std::size_t) {
    if (depth_ == 1) take(Got::Object);
    ++depth_;
    if (observer_) observer_->enter();
    return true;
  }
  bool end_object() {
    --depth_;
    if (observer_) observer_->leave();
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) return notAnObject("an array");
    if (depth_ == 1) take(Got::Array);
    ++depth_;
    if (observer_) observer_->enter();
    return true;
  }
  bool end_array() {
    --depth_;
    if (observer_) observer_->leave();
    return true;
  }
  bool key(std::string& k) {
    if (depth_ == 1) slot_ = buildMemberIndex(k);
    if (observer_) observer_->key(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    // A number beyond the range of a double is refused by the parser itself, before the
    // member sees it.
    constexpr int kNumberOverflow = 406;
    if (e.id == kNumberOverflow && depth_ == 1 && slot_ >= 0) {
      error_ =
          "\"" + buildMembers()[static_cast<std::size_t>(slot_)].key + "\": " + cut(token) + " is too large";
      return false;
    }
    // Drop the library's "[json.exception.parse_error.101] " tag; keep where and why.
    std::string_view what = e.what();
    if (what.starts_with('[')) what.remove_prefix(std::min(what.find("] ") + 2, what.size()));
    constexpr std::size_t kLimit = 200;  // the parser quotes what it last read, which can be long
    error_ = "the build text is not JSON: " + readableText(what, kLimit);
    return false;
  }

 private:
  // The member that the value at depth 1 belongs to takes its kind; gives its slot.
  Arrived* take(Got got) {
    const int slot = std::exchange(slot_, -1);
    if (slot < 0) return nullptr;
    Arrived& a = record_[static_cast<std::size_t>(slot)];
    a.got = got;
    a.text.clear();
    return &a;
  }

  template <class Fill>
  bool scalar(Got got, Fill fill) {
    if (depth_ == 0) return notAnObject(describeTopLevel(got));
    if (depth_ == 1)
      if (Arrived* a = take(got)) fill(*a);
    return true;
  }

  static const char* describeTopLevel(Got got) {
    switch (got) {
      case Got::Null:
        return "null";
      case Got::Boolean:
        return "a boolean";
      case Got::String:
        return "a string";
      default:
        return "a number";
    }
  }

  bool notAnObject(std::string_view what) {
    error_ = "the build text must be a JSON object, got " + std::string(what);
    return false;
  }

  Record& record_;
  BuildTextObserver* observer_;
  std::string error_;
  int depth_ = 0;
  int slot_ = -1;
};

std::string describe(const Arrived& a) {
  switch (a.got) {
    case Got::Absent:
      return "nothing";
    case Got::Null:
      return "null";
    case Got::Boolean:
      return a.boolean ? "true" : "false";
    case Got::Integer:
      return std::to_string(a.integer);
    case Got::HugeInteger:
    case Got::Real:
      return cut(a.text);
    case Got::String:
      return quotedForMessage(a.text);
    case Got::Array:
      return "an array";
    case Got::Object:
      return "an object";
  }
  return {};
}

std::string memberError(const BuildMember& m, std::string_view why) {
  std::string out = "\"" + m.key + "\": ";
  out += why;
  return out;
}

std::string expected(const BuildMember& m, std::string_view what, const Arrived& a) {
  return memberError(m, "expected " + std::string(what) + ", got " + describe(a));
}

std::string keyList(std::span<const PickerOption> options) {
  std::string out;
  for (const PickerOption& o : options) {
    if (!out.empty()) out += ", ";
    out += o.key;
  }
  return out;
}

std::string characterKeys() {
  std::string out;
  for (const auto& [key, record] : tables::characterinfo()) {
    if (!out.empty()) out += ", ";
    out += key;
  }
  return out;
}

// A picker's key, which a record must hold as a picker offers it: a key nothing offers
// would leave a blank card and a weapon or set without stats behind no notice.
std::optional<std::string> checkPicked(const BuildMember& m, const std::string& key, RuleContext& context) {
  switch (m.picked) {
    case PickedKey::None:
      break;
    case PickedKey::Character:
      if (!tables::characterinfo().find(key))
        return memberError(m, quotedForMessage(key) + " is not a character (" + characterKeys() + ")");
      context.character = key;
      break;
    case PickedKey::Weapon:
      // Any weapon type's, as the record's own character may be shown with another type's.
      if (!someWeaponPickerOffers(key)) {
        const CharacterRecord* character = tables::characterinfo().find(std::string(context.character));
        const std::string_view type = character ? std::string_view(character->wtype) : std::string_view();
        return memberError(m, quotedForMessage(key) + " is not a weapon (" + std::string(type) + ": " +
                                  keyList(weaponPickerOptions(type)) + ")");
      }
      break;
    case PickedKey::Set:
      if (std::none_of(setPickerOptions().begin(), setPickerOptions().end(),
                       [&](const PickerOption& o) { return o.key == key; }))
        return memberError(
            m, quotedForMessage(key) + " is not an artifact set (" + keyList(setPickerOptions()) + ")");
      break;
  }
  return std::nullopt;
}

// A number within the member's bounds; the message names the ends where they are a
// control's, and only the direction where size alone sets them.
std::optional<std::string> checkBounds(const BuildMember& m, const Arrived& a) {
  const NumberBounds& b = m.bounds;
  const bool whole = m.field->kind == FieldKind::Int;
  // Whole numbers compare as such: beyond 2^53 a real could not tell them from the end.
  const bool low = whole ? a.integer < static_cast<Int>(b.lowest) : a.real < b.lowest;
  const bool high = whole ? a.integer > static_cast<Int>(b.highest) : a.real > b.highest;
  if (!low && !high) return std::nullopt;
  if (b.what.empty()) return memberError(m, describe(a) + (high ? " is too large" : " is too small"));
  auto end = [&](Real v) { return whole ? formatWhole(static_cast<Int>(v)) : formatReal(v); };
  return memberError(m, describe(a) + " is not " + std::string(b.what) + " (" + end(b.lowest) + " to " +
                            end(b.highest) + ")");
}

// Checks every member of a decoded record; gives the message of the first member, in
// record order, that cannot be stored.
std::optional<std::string> check(const Record& record) {
  const auto members = buildMembers();
  RuleContext context;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const BuildMember& m = members[i];
    const Arrived& a = record[i];
    const FieldKind kind = m.field->kind;
    if (a.got == Got::Absent) {
      if (m.required) return memberError(m, "missing; members up to \"stat5def\" are required");
      continue;
    }
    if (a.got == Got::Null && !m.required) continue;
    switch (kind) {
      case FieldKind::Text:
        if (a.got != Got::String) return expected(m, "a string", a);
        if (auto error = checkPicked(m, a.text, context)) return error;
        break;
      case FieldKind::Bool:
        if (a.got != Got::Boolean) return expected(m, "true or false", a);
        break;
      case FieldKind::Int: {
        if (a.got == Got::HugeInteger) return memberError(m, cut(a.text) + " is too large");
        if (a.got != Got::Integer) return expected(m, "an integer", a);
        if (m.rule) {
          const std::span<const Int> accepted = m.rule->accepted(context, m.piece);
          if (!std::binary_search(accepted.begin(), accepted.end(), a.integer))
            return memberError(m, std::to_string(a.integer) + " is not " + std::string(m.rule->what) + " (" +
                                      describeValues(accepted) + ")");
        } else if (auto error = checkBounds(m, a)) {
          return error;
        }
        if (m.rarity) context.rarity[m.piece] = a.integer;
        break;
      }
      case FieldKind::Real:
        if (a.got != Got::Integer && a.got != Got::HugeInteger && a.got != Got::Real)
          return expected(m, "a number", a);
        if (!std::isfinite(a.real)) return memberError(m, cut(a.text) + " is too large");
        if (auto error = checkBounds(m, a)) return error;
        break;
      case FieldKind::Table:
        break;
    }
  }
  return std::nullopt;
}

// Stores a checked record. Cannot fail.
void apply(MyHomePageState& s, Int& themeId, const Record& record, std::ostream* console) {
  const auto members = buildMembers();
  themeId = tables::characterinfo().find(record[kCharacter].text)->color;
  s.manualset = true;
  Int onCount[6] = {};
  for (std::size_t i = 0; i < members.size(); ++i) {
    const BuildMember& m = members[i];
    const Arrived& a = record[i];
    if (a.got == Got::Absent || a.got == Got::Null) continue;  // an optional member keeps its field
    const FieldInfo& f = *m.field;
    switch (f.kind) {
      case FieldKind::Text:
        s.*f.textField = a.text;
        break;
      case FieldKind::Bool:
        s.*f.boolField = a.boolean;
        if (m.counted && a.boolean) ++onCount[m.piece];
        break;
      case FieldKind::Int:
        s.*f.intField = a.integer;
        if (m.controller) s.*m.controller->textField = std::to_string(a.integer);
        break;
      case FieldKind::Real:
        s.*f.realField = a.real;
        break;
      case FieldKind::Table:
        break;
    }
  }
  for (int piece = 1; piece <= 5; ++piece) s.*onCountField(piece) = onCount[piece];
  // Neither call reads or writes another member's field, so making them once every member
  // is stored is the same as making them right after "weapon" and "artifactBselect". The
  // empty slot makes the second call only recompute the set flags from the two slots.
  weaponstatcontrol(s, s.weapon);
  artifactstatcontrol(s, "", s.artifactBselect);

  if (console) {
    const Arrived& bennet = record[static_cast<std::size_t>(buildMemberIndex("bennetbasicatk"))];
    *console << s.level << '\n' << s.artifactAselect << '\n';
    if (bennet.got == Got::Integer)
      *console << bennet.integer << '\n';
    else
      *console << "null\n";
  }
}

// Decodes and checks a whole text; gives the message of its first fault.
std::optional<std::string> readRecord(std::string_view text, Record& record, BuildTextObserver* observer) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return "the build text is empty";
  RecordReader reader(record, observer);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) {
    if (!reader.error().empty()) return reader.error();
    return "the build text is not JSON";
  }
  return check(record);
}

}  // namespace

std::optional<std::string> setbuild(MyHomePageState& s, Int& themeId, std::string_view text,
                                    std::ostream* console) {
  Record record;
  if (auto error = readRecord(text, record, nullptr)) return error;
  apply(s, themeId, record, console);
  return std::nullopt;
}

std::optional<std::string> checkbuild(std::string_view text, std::string& character,
                                      BuildTextObserver* observer) {
  Record record;
  if (auto error = readRecord(text, record, observer)) return error;
  character = std::move(record[kCharacter].text);
  return std::nullopt;
}

}  // namespace qm
