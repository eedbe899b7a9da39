// What the weapon and set pickers offer, and what a pick does.

#include "controls/pickers.h"

#include <gtest/gtest.h>

#include "state/sets.h"
#include "state/weapons.h"
#include "support/testnames.h"

namespace qm {
namespace {

// One row of the weapon-offer table: the character set on the page, the weapon type expected as
// the key of the closing Custom option, the number of options in all, and the key of the first
// option.
struct OfferCase {
  const char* character;
  const char* type;
  std::size_t count;
  const char* first;
};

class WeaponOffer : public testing::TestWithParam<OfferCase> {};

TEST_P(WeaponOffer, ListsTheTypesWeaponsWithCustomLast) {
  const OfferCase& c = GetParam();
  MyHomePageState s;
  s.currentcharacter = c.character;
  const auto options = weaponPickerOptions(s);
  // ASSERT rather than EXPECT, so front(), back() and the slice below are never taken from a list
  // of the wrong size or an empty one.
  ASSERT_EQ(options.size(), c.count);
  EXPECT_EQ(options.front().key, c.first);
  EXPECT_EQ(options.back().name, "Custom");
  EXPECT_EQ(options.back().key, c.type);
  // Every option except the trailing Custom one must have an entry in the state's weapon images,
  // because Custom is keyed by the type name instead.
  for (const PickerOption& o : options.first(options.size() - 1))
    EXPECT_TRUE(s.weaponimage->contains(std::string(o.key))) << o.key;
}

// Each instance is named after its character through gtestName, so a failing row reads as the
// character it covers.
INSTANTIATE_TEST_SUITE_P(Types, WeaponOffer,
                         testing::Values(OfferCase{"ganyu", "bow", 8, "amos"},
                                         OfferCase{"ayato", "sword", 8, "mistsplitterreforged"},
                                         OfferCase{"itto", "claymore", 9, "brokenpines"},
                                         OfferCase{"hutao", "polearm", 14, "engulfinglightning"},
                                         OfferCase{"yae", "catalyst", 6, "kagura"}),
                         [](const auto& info) { return testsupport::gtestName(info.param.character); });

TEST(WeaponPicker, NoOfferForAnUnknownCharacter) {
  MyHomePageState s;
  s.currentcharacter = "nobody";
  EXPECT_TRUE(weaponPickerOptions(s).empty());
  EXPECT_FALSE(pickWeapon(s, "amos"));
}

TEST(WeaponPicker, APickAppliesTheWeaponAndAKeyNotOfferedIsRefused) {
  MyHomePageState s;
  s.currentcharacter = "itto";
  weaponstatcontrol(s, "redhorn");
  ASSERT_TRUE(pickWeapon(s, "brokenpines"));
  EXPECT_EQ(s.weapon, "brokenpines");
  EXPECT_EQ(s.dialoglabel, "user1") << "the picker closes with its result";
  // Clearing the weapon's flag shows that picking the key already in use applies the weapon again
  // instead of skipping it.
  s.brokenpinesOn = false;
  ASSERT_TRUE(pickWeapon(s, "brokenpines")) << "picking the weapon in use applies it again";
  EXPECT_TRUE(s.brokenpinesOn);

  // The type's own key is the Custom option, so it is accepted like any offered weapon.
  ASSERT_TRUE(pickWeapon(s, "claymore"));
  EXPECT_EQ(s.weapon, "claymore");

  // Setting the label first shows that a refused pick leaves both the weapon and the label as they
  // were.
  s.dialoglabel = "earlier";
  EXPECT_FALSE(pickWeapon(s, "amos")) << "a bow is not offered to a claymore user";
  EXPECT_EQ(s.weapon, "claymore");
  EXPECT_EQ(s.dialoglabel, "earlier");
}

TEST(SetPicker, OffersTwentySetsAndTheSameSetTwiceGivesItsFourPieceBonus) {
  EXPECT_EQ(setPickerOptions().size(), 20u);
  EXPECT_EQ(setPickerOptions().front().key, "blizzard");
  EXPECT_EQ(setPickerOptions().back().key, "heartofdepth");

  MyHomePageState s;
  // With witch in slot A and royal in slot B, only the 2-piece flag is on. Once slot B also holds
  // witch, the 4-piece flag comes on.
  ASSERT_TRUE(pickSet(s, "A", "witch"));
  EXPECT_EQ(s.dialoglabel, "user1");
  ASSERT_TRUE(pickSet(s, "B", "royal"));
  EXPECT_TRUE(s.witch2On);
  EXPECT_FALSE(s.witch4On);
  ASSERT_TRUE(pickSet(s, "B", "witch"));
  EXPECT_EQ(s.artifactAselect, "witch");
  EXPECT_EQ(s.artifactBselect, "witch");
  EXPECT_TRUE(s.witch4On);

  s.dialoglabel = "earlier";
  // C is not a slot and nosuchset is not offered. Both picks are refused, and neither changes slot
  // A or the label.
  EXPECT_FALSE(pickSet(s, "C", "royal"));
  EXPECT_FALSE(pickSet(s, "A", "nosuchset"));
  EXPECT_EQ(s.artifactAselect, "witch");
  EXPECT_EQ(s.dialoglabel, "earlier");
}

}  // namespace
}  // namespace qm
