#include "exchange/buildmembers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "controls/handlers.h"
#include "controls/substateditor.h"
#include "state/tables.h"

namespace qm {
namespace {

using Keys = std::vector<Int>;

template <class Map>
Keys keysOf(const Map& map) {
  Keys keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

Keys range(Int first, Int last) {
  Keys keys;
  for (Int v = first; v <= last; ++v) keys.push_back(v);
  return keys;
}

// Character-dependent keys, worked out once for each character of the character table.
template <class MakeKeys>
const Keys& byCharacter(std::string_view character, MakeKeys make) {
  static const auto cache = [&] {
    std::unordered_map<std::string_view, Keys> m;
    for (const auto& [key, record] : tables::characterinfo()) m.emplace(key, make(key));
    return m;
  }();
  static const Keys none;
  auto it = cache.find(character);
  return it == cache.end() ? none : it->second;
}

// The main-stat table of each piece, which its rarity and level key.
const IntLevelsByInt& pieceTable(int piece) {
  switch (piece) {
    case 1:
      return tables::flowerhpmap();
    case 2:
      return tables::plumeatkmap();
    case 3:
      return tables::sandsemmap();
    case 4:
      return tables::gobletemmap();
    default:
      return tables::circletemmap();
  }
}

std::span<const Int> characterLevels(const RuleContext& c, int) {
  return byCharacter(c.character, [](const std::string& ch) {
    const IntByInt* row = tables::levelatkmap().find(ch);
    return row ? keysOf(*row) : Keys{};
  });
}

// Every talent row of a character has the same fifteen keys.
std::span<const Int> talentLevels(const RuleContext& c, int) {
  return byCharacter(c.character, [](const std::string& ch) {
    const TalentTable& table = tables::talents(ch);
    return table.empty() ? Keys{} : keysOf(table.begin()->second);
  });
}

std::span<const Int> rarities(const RuleContext&, int piece) {
  static const Keys keys[6] = {{},
                               keysOf(pieceTable(1)),
                               keysOf(pieceTable(2)),
                               keysOf(pieceTable(3)),
                               keysOf(pieceTable(4)),
                               keysOf(pieceTable(5))};
  return keys[piece];
}

std::span<const Int> pieceLevels(const RuleContext& c, int piece) {
  static const auto keys = [] {
    std::vector<std::vector<std::pair<Int, Keys>>> k(6);
    for (int p = 1; p <= 5; ++p)
      for (const auto& [rarity, levels] : pieceTable(p)) k[p].emplace_back(rarity, keysOf(levels));
    return k;
  }();
  for (const auto& [rarity, levels] : keys[piece])
    if (rarity == c.rarity[piece]) return levels;
  return {};
}

[[noreturn]] void memberTableFault(std::string_view what, std::string_view name) {
  // The member table, the field list and the handler table disagree: a programming error,
  // caught by any test.
  std::cerr << "build record: " << what << " \"" << name << "\"\n";
  std::abort();
}

// The page's control that writes an integer field, of the given kinds; nullptr for none.
const Handler* controlOf(Int MyHomePageState::*field, std::initializer_list<HandlerKind> kinds) {
  for (const Handler& h : allHandlers())
    if (h.count == field && std::find(kinds.begin(), kinds.end(), h.kind) != kinds.end()) return &h;
  return nullptr;
}

// The whole numbers the field's slider or drop-down offers, as the handler table gives them.
template <Int MyHomePageState::*Field>
std::span<const Int> offered(const RuleContext&, int) {
  static const Keys keys = [] {
    const Handler* h = controlOf(Field, {HandlerKind::Slider, HandlerKind::DropDown});
    if (!h) memberTableFault("no slider or drop-down writes the field of a member that one rules", "");
    return range(static_cast<Int>(h->range.lo), static_cast<Int>(h->range.hi));
  }();
  return keys;
}

template <auto Table>
std::span<const Int> keysOfTable(const RuleContext&, int) {
  static const Keys keys = keysOf(Table());
  return keys;
}

// Constellation, refinement, the main-stat codes and the enemy's level and defence feed
// formulas rather than tables; they take what the page's own controls offer.
const ValueRule kCharacterLevel{"a character level", characterLevels};
const ValueRule kTalentLevel{"a talent level", talentLevels};
const ValueRule kConstellation{"a constellation", offered<&MyHomePageState::constellation>};
const ValueRule kWeaponLevel{"a weapon level", keysOfTable<tables::initialweaponatkmap>};
const ValueRule kRefinement{"a refinement", offered<&MyHomePageState::weaponref>};
const ValueRule kRarity{"an artifact rarity", rarities};
const ValueRule kPieceLevel{"an artifact level at this rarity", pieceLevels};
const ValueRule kSandsCode{"a sands main-stat code", offered<&MyHomePageState::artifact3mainstatcat>};
const ValueRule kGobletCode{"a goblet main-stat code", offered<&MyHomePageState::artifact4mainstatcat>};
const ValueRule kCircletCode{"a circlet main-stat code", offered<&MyHomePageState::artifact5mainstatcat>};
const ValueRule kEnemyLevel{"an enemy level", offered<&MyHomePageState::enemylv>};
const ValueRule kEnemyDefence{"a defence reduction", offered<&MyHomePageState::enemydefinput>};
const ValueRule kEnemyType{"an enemy type", keysOfTable<tables::enemyresmap>};
const ValueRule kBennetLevel{"a talent level", keysOfTable<tables::bennetqatkmap>};
const ValueRule kKujoLevel{"a talent level", keysOfTable<tables::kujoeatkmap>};
const ValueRule kRaidenLevel{"a talent level", keysOfTable<tables::raideneburstbonusmap>};
const ValueRule kGorouLevel{"a talent level", keysOfTable<tables::goroudefmap>};
const ValueRule kShenheSkillLevel{"a talent level", keysOfTable<tables::shenheequillmap>};
const ValueRule kShenheBurstLevel{"a talent level", keysOfTable<tables::shenheqresmap>};
const ValueRule kYunjinLevel{"a talent level", keysOfTable<tables::yunjinqmap>};
const ValueRule kMonaLevel{"a talent level", keysOfTable<tables::monaqmap>};
const ValueRule kPartySize{"a party size", keysOfTable<tables::yunjinpartymap>};

struct Row {
  std::string_view key;
  std::string_view field;
  const ValueRule* rule;
  PickedKey picked = PickedKey::None;
};

// Members 1 to 11: the character, its levels, the weapon and the set slots.
// clang-format off
const Row kHead[] = {
    {"character",       "currentcharacter", nullptr,          PickedKey::Character},
    {"level",           "level",            &kCharacterLevel},
    {"normalatklv",     "normalatklv",      &kTalentLevel},
    {"eskilllv",        "eskilllv",         &kTalentLevel},
    {"eburstlv",        "eburstlv",         &kTalentLevel},
    {"Constellation",   "constellation",    &kConstellation},
    {"weapon",          "weapon",           nullptr,          PickedKey::Weapon},
    {"weaponlv",        "weaponlv",         &kWeaponLevel},
    {"weaponref",       "weaponref",        &kRefinement},
    {"artifactAselect", "artifactAselect",  nullptr,          PickedKey::Set},
    {"artifactBselect", "artifactBselect",  nullptr,          PickedKey::Set},
};

// Members 12 to 124: each piece is its head members, then twenty sub-stat members.
struct Piece {
  std::string_view code;  // the main-stat code member, written first; empty for flower and plume
  const ValueRule* codeRule;
  std::string_view star;
  std::string_view level;
};
const Piece kPieces[] = {
    {"",                     nullptr,       "fstar", "flv"},
    {"",                     nullptr,       "pstar", "plv"},
    {"artifact3mainstatcat", &kSandsCode,   "sstar", "slv"},
    {"artifact4mainstatcat", &kGobletCode,  "gstar", "glv"},
    {"artifact5mainstatcat", &kCircletCode, "cstar", "clv"},
};

// The ten sub-stat kinds, each a flag "stat<n><kind>On" followed by its value "stat<n><kind>".
// Crit damage comes before crit rate, and elemental mastery before energy recharge.
const std::string_view kSubStats[] = {
    "atkpercent", "hppercent", "defpercent", "CDpercent", "CRpercent",
    "EM",         "ERpercent", "atk",        "hp",        "def",
};

// Members 125 to 180: the enemy, team buffs and the manual adjustments; all optional.
const Row kTail[] = {
    {"enemylv",            "enemylv",            &kEnemyLevel},
    {"enemydefinput",      "enemydefinput",      &kEnemyDefence},
    {"enemytype",          "enemytype",          &kEnemyType},
    {"vsetOn",             "vsetOn",             nullptr},
    {"pyro2On",            "pyro2On",            nullptr},
    {"tena4pOn",           "tena4pOn",           nullptr},
    {"nob4pOn",            "nob4pOn",            nullptr},
    {"cryo2On",            "cryo2On",            nullptr},
    {"geo2On",             "geo2On",             nullptr},
    {"zhonglieOn",         "zhonglieOn",         nullptr},
    {"dragonslayerOn",     "dragonslayerOn",     nullptr},
    {"bennetbasicatk",     "bennetbasicatk",     nullptr},
    {"kujobasicatk",       "kujobasicatk",       nullptr},
    {"bennetqlv",          "bennetqlv",          &kBennetLevel},
    {"kujoelv",            "kujoelv",            &kKujoLevel},
    {"bennetqOn",          "bennetqOn",          nullptr},
    {"bennetc1On",         "bennetc1On",         nullptr},
    {"kujoeOn",            "kujoeOn",            nullptr},
    {"kazuhatOn",          "kazuhatOn",          nullptr},
    {"kazuhaem",           "kazuhaem",           nullptr},
    {"superconductOn",     "superconductOn",     nullptr},
    {"raideneOn",          "raideneOn",          nullptr},
    {"raidenelv",          "raidenelv",          &kRaidenLevel},
    {"goroue1On",          "goroue1On",          nullptr},
    {"goroue3On",          "goroue3On",          nullptr},
    {"goroutalentOn",      "goroutalentOn",      nullptr},
    {"gorouelv",           "gorouelv",           &kGorouLevel},
    {"shenheepressOn",     "shenheepressOn",     nullptr},
    {"shenheeholdOn",      "shenheeholdOn",      nullptr},
    {"shenheqOn",          "shenheqOn",          nullptr},
    {"shenheatk",          "shenheatk",          nullptr},
    {"shenheelv",          "shenheelv",          &kShenheSkillLevel},
    {"shenheqlv",          "shenheqlv",          &kShenheBurstLevel},
    {"yunjinqOn",          "yunjinqOn",          nullptr},
    {"yunjinqlv",          "yunjinqlv",          &kYunjinLevel},
    {"yunjindef",          "yunjindef",          nullptr},
    {"yunjinpartynum",     "yunjinpartynum",     &kPartySize},
    {"yunjinc2On",         "yunjinc2On",         nullptr},
    {"monaqlv",            "monaqlv",            &kMonaLevel},
    {"monaqOn",            "monaqOn",            nullptr},
    {"manualatkOn",        "manualatkOn",        nullptr},
    {"manualatk",          "manualatk",          nullptr},
    {"manualbasicatkOn",   "manualbasicatkOn",   nullptr},
    {"manualbasicatk",     "manualbasicatk",     nullptr},
    {"manualatkpercentOn", "manualatkpercentOn", nullptr},
    {"manualatkpercent",   "manualatkpercent",   nullptr},
    {"manualCRpercentOn",  "manualCRpercentOn",  nullptr},
    {"manualCRpercent",    "manualCRpercent",    nullptr},
    {"manualCDpercentOn",  "manualCDpercentOn",  nullptr},
    {"manualCDpercent",    "manualCDpercent",    nullptr},
    {"manualEMOn",         "manualEMOn",         nullptr},
    {"manualEM",           "manualEM",           nullptr},
    {"manualDMGpercentOn", "manualDMGpercentOn", nullptr},
    {"manualDMGpercent",   "manualDMGpercent",   nullptr},
    {"manualresdebuffOn",  "manualresdebuffOn",  nullptr},
    {"manualresdebuff",    "manualresdebuff",    nullptr},
};
// clang-format on

// The numbers typed into the page's number fields show through a controller named after
// the number; the record sets the text with the number.
constexpr std::string_view kControllerSuffix = "controller";

const FieldInfo& field(std::string_view name) {
  const FieldInfo* f = findField(name);
  if (!f || f->kind == FieldKind::Table) memberTableFault("no scalar field", name);
  return *f;
}

// What a number member that no table keys may hold: a sub-stat, from the lowest value its
// row of the sub-stat editor can leave in the field up to the row's read top; a typed number
// down to the most negative number its field's digits spell (a read build may carry a sign,
// which the field shows), and up to what size alone allows, since the field shows a longer
// read number whole.
NumberBounds boundsOf(std::string_view key, const FieldInfo& f, int piece) {
  const std::string prefix = "stat" + std::to_string(piece);
  if (piece != 0 && key.starts_with(prefix)) {
    const SubStatRow* row = findSubStatRow(key.substr(prefix.size()));
    if (!row) memberTableFault("no sub-stat row for", key);
    return {subStatReach(*row).lowest, subStatReadTop(*row), "a sub-stat value"};
  }
  const Handler* h = f.kind == FieldKind::Int ? controlOf(f.intField, {HandlerKind::DigitText}) : nullptr;
  if (!h) memberTableFault("no control bounds the number member", key);
  Int longest = 0;
  for (int d = 0; d < h->digits; ++d) longest = longest * 10 + 9;
  return {static_cast<Real>(-longest), static_cast<Real>(kLargestReadNumber), {}};
}

std::vector<BuildMember> makeMembers() {
  std::vector<BuildMember> members;
  members.reserve(kBuildMemberCount);
  auto add = [&](std::string key, std::string_view fieldName, bool required, const ValueRule* rule,
                 int piece = 0, bool counted = false, PickedKey picked = PickedKey::None) {
    const FieldInfo* controller = findField(std::string(fieldName) + std::string(kControllerSuffix));
    const FieldInfo& f = field(fieldName);
    const bool number = (f.kind == FieldKind::Int && !rule) || f.kind == FieldKind::Real;
    const NumberBounds bounds = number ? boundsOf(key, f, piece) : NumberBounds{};
    members.push_back(
        {std::move(key), &f, required, rule, bounds, picked, piece, counted, rule == &kRarity, controller});
  };
  for (const Row& r : kHead) add(std::string(r.key), r.field, true, r.rule, 0, false, r.picked);
  for (int p = 1; p <= 5; ++p) {
    const Piece& piece = kPieces[p - 1];
    if (!piece.code.empty()) add(std::string(piece.code), piece.code, true, piece.codeRule, p);
    add(std::string(piece.star), piece.star, true, &kRarity, p);
    add(std::string(piece.level), piece.level, true, &kPieceLevel, p);
    for (std::string_view kind : kSubStats) {
      const std::string value = "stat" + std::to_string(p) + std::string(kind);
      add(value + "On", value + "On", true, nullptr, p, true);
      add(value, value, true, nullptr, p);
    }
  }
  for (const Row& r : kTail) add(std::string(r.key), r.field, false, r.rule);
  if (members.size() != kBuildMemberCount) memberTableFault("member count", std::to_string(members.size()));
  return members;
}

const std::vector<BuildMember>& memberVector() {
  static const std::vector<BuildMember> members = makeMembers();
  return members;
}

}  // namespace

double subStatReadTop(const SubStatRow& row) {
  const double top = row.max * kSubStatReadFactor;
  return row.percent ? roundTo1dp(top) : std::floor(top);
}

std::span<const BuildMember> buildMembers() {
  return memberVector();
}

namespace {

// Open addressing over a power of two well above the member count: the reader looks up
// every key of every record it reads, so this is on the reading's hot path.
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<BuildMember>& members) : members_(members) {
    slots_.fill(-1);
    for (std::size_t i = 0; i < members.size(); ++i) {
      std::size_t at = hash(members[i].key) & kMask;
      while (slots_[at] >= 0) at = (at + 1) & kMask;
      slots_[at] = static_cast<int>(i);
    }
  }
  int find(std::string_view key) const {
    for (std::size_t at = hash(key) & kMask;; at = (at + 1) & kMask) {
      const int i = slots_[at];
      if (i < 0 || members_[static_cast<std::size_t>(i)].key == key) return i;
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::size_t kMask = kSlots - 1;
  // The keys differ in their length, their first eight and their last eight bytes
  // ("stat1atkpercentOn" and "stat2atkpercentOn" in the first eight), which is all it reads.
  static std::size_t hash(std::string_view key) {
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = std::min<std::size_t>(key.size(), 8);
    std::memcpy(&head, key.data(), n);
    std::memcpy(&tail, key.data() + key.size() - n, n);
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ key.size();
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 44);  // the well-mixed high bits
  }
  const std::vector<BuildMember>& members_;
  std::array<int, kSlots> slots_;
};

}  // namespace

int buildMemberIndex(std::string_view key) {
  static const KeyIndex index(memberVector());
  return index.find(key);
}

Int MyHomePageState::*onCountField(int piece) {
  using S = MyHomePageState;
  static constexpr Int S::*counters[] = {nullptr,          &S::stat1OnCount, &S::stat2OnCount,
                                         &S::stat3OnCount, &S::stat4OnCount, &S::stat5OnCount};
  return counters[piece];
}

std::string describeValues(std::span<const Int> values) {
  if (values.empty()) return "none";
  const bool run =
      values.size() >= 3 && values.back() - values.front() == static_cast<Int>(values.size()) - 1;
  if (run) return std::to_string(values.front()) + " to " + std::to_string(values.back());
  std::string out;
  for (Int v : values) {
    if (!out.empty()) out += ", ";
    out += std::to_string(v);
  }
  return out;
}

}  // namespace qm
