// The eleven panels. Each reads the derived fields of the last rebuild and asks how the
// analysed attack's expected damage would move under each step. Where a step leaves
// every other factor of that damage alone, the gain is the ratio of the one factor it
// moves; the defence multiplier cancels in all of those ratios and appears only where a
// gain is an increment over the target's own damage.

#include "analysis/panelanalysis.h"

#include "analysis/rows.h"
#include "damage/hit.h"
#include "damage/lookups.h"
#include "state/numberform.h"

namespace qm {

using namespace analysis;

namespace {

constexpr int kBox = 500;
constexpr int kWideBox = 560;

PanelAnalysis gains(std::vector<std::string_view> target, int width, std::vector<GainRow> rows) {
  PanelAnalysis a;
  a.kind = PanelAnalysis::Kind::kGains;
  a.target = std::move(target);
  a.width = width;
  a.height = kBox;
  a.rows = std::move(rows);
  return a;
}

Real defFactor(const MyHomePageState& s) {
  return enemyDefFactor(s.level, s.enemylv, s.enemydefdebuff, 0.0);
}

Real witchShare(const MyHomePageState& s) {
  return s.witch4On ? 0.15 : 0.0;
}

// The amplifying multiplier's growth, its three terms added as ((share + witch) + 1).
GainRow emAmplifyingRow(Int mastery, Real witch) {
  const Real m = static_cast<Real>(mastery);
  return row(kEm, [&](Real step) {
    return ((amplifyingShare(m + step) + witch) + 1.0) / ((amplifyingShare(m) + witch) + 1.0) * 100.0 - 100.0;
  });
}

PanelAnalysis ganyu(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const Real f = critExpFactor(cd, cr);
  const Real d = defFactor(s);
  const Real r = s.enemyCryores;
  const Real x = s.frostflakealldmgexp;
  const Real pa = s.frostflakedmgpercent;
  const Real pb = s.frostflakebloomdmgpercent;
  const Real sa = bonusSum({s.bonusCryoDMGpercent, s.bonusChargedATKDMGpercent, s.bonusDMGpercent});
  const Real sb = bonusSum({s.bonusCryoDMGpercent, s.bloomBonusChargedATKDMGpercent, s.bonusDMGpercent});
  const Real q = flatAddition(s, kShenhe);

  // What the added ATK alone deals through the bloom and the arrow; the quills' flat
  // addition in the target does not grow with ATK.
  GainRow atk = row(kAtk, [&](Real k) {
    Real ib = k * b * (pb / 100.0) * sb * d * r;
    ib = ib * f;
    Real ia = k * b * (pa / 100.0) * sa * d * r;
    ia = ia * f;
    return (ib + ia) * 100.0 / x;
  });
  // The arrow and the bloom have bonus sums of their own, so the row recomputes both.
  GainRow bonus = row(kDamageBonus, [&](Real step) {
    Real bb = (s.allatk * (pb / 100.0) + q) * (sb + step) * d * r;
    bb = bb * f;
    Real ba = (s.allatk * (pa / 100.0) + q) * (sa + step) * d * r;
    ba = ba * f;
    return (bb + ba) * 100.0 / x - 100.0;
  });
  return gains({"Frostflake Arrow All"}, kBox,
               {atk, critRateRow(cr, cd), critDamageRow(cr, cd), bonus, resDebuffRow(s.enemyCryoresv),
                emAmplifyingRow(s.allEM, witchShare(s))});
}

PanelAnalysis yoimiya(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const Real f = critExpFactor(cd, cr);
  const Real sy = bonusSum({s.bonusPyroDMGpercent, s.bonusNormalATKDMGpercent, s.bonusDMGpercent});
  // Hits 1 and 4 shoot two arrows each.
  const Real h = (2.0 * s.hit1dmgpercent + s.hit2dmgpercent + s.hit3dmgpercent + 2.0 * s.hit4dmgpercent +
                  s.hit5dmgpercent) /
                 100.0;
  const Real d = defFactor(s);
  const Real r = s.enemyPyrores;
  const Real x = s.teikafiredanceallhitdmgexp;

  GainRow atk = row(kAtk, [&](Real k) {
    Real i = k * b * h * (s.teikafiredancebonuspercent / 100.0) * sy * d * r;
    i = i * f;
    return i * 100.0 / x;
  });
  return gains(
      {"Teika Fire Dance", "per loop"}, kBox,
      {atk, critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sy), resDebuffRow(s.enemyPyroresv)});
}

PanelAnalysis ayaka(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real cr = s.allCR + s.burstCR;
  const Real cd = s.allCD;
  const Real sum = bonusSum({s.bonusCryoDMGpercent, s.bonusBurstDMGpercent, s.bonusDMGpercent});
  const Real d = defFactor(s);

  GainRow atk = row(kAtk, [&](Real k) {
    const Real i =
        k * b * (s.soumetsucuttingdmgpercent / 100.0) * sum * d * s.enemyCryores * critExpFactor(cd, cr);
    return i * 100.0 / s.soumetsucuttingdmgexp;
  });
  const Real m = static_cast<Real>(s.allEM);
  const Real w = witchShare(s);
  // Here the multiplier's terms add up as ((1 + share) + witch).
  GainRow em = row(kEm, [&](Real step) {
    return (1.0 + amplifyingShare(m + step) + w) / (1.0 + amplifyingShare(m) + w) * 100.0 - 100.0;
  });
  return gains({"Soumetsu(Cutting)"}, kBox,
               {atk, critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sum),
                resDebuffRow(s.enemyCryoresv), em});
}

PanelAnalysis raiden(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real a = s.allatk;
  const Real e = s.allER;
  const Real ref = static_cast<Real>(s.weaponref);
  const Real cr = s.allCR + s.burstCR;
  const Real cd = s.allCD;
  const Real sum = bonusSum({s.bonusElectroDMGpercent, s.bonusBurstDMGpercent, s.bonusDMGpercent});

  // Energy recharge reaches the damage three ways: the ATK that engulfing lightning draws
  // from it, the burst bonus of the tsuba set and her own electro bonus. A step that
  // reaches a cap counts nothing of the weapon's or the set's share.
  GainRow er = row(kEnergyRecharge, [&](Real step) {
    Real w = 0.0;
    if (s.engulfingOn && (e + step - 100.0) * (7.0 * ref + 21.0) / 100.0 < 10.0 * ref + 70.0)
      w = b / 100.0 * step * (7.0 * ref + 21.0) / 100.0;
    Real t = 0.0;
    if (s.tsuba4On && (e + step) / 4.0 < 75.0) t = step / 4.0;
    const Real p = 0.4 * step / 100.0;
    return (a + w) * (sum + t / 100.0 + p) * 100.0 / (a * sum) - 100.0;
  });
  return gains({"Musounohitotachi"}, kWideBox,
               {atkRatioRow(s.basicatk, a), critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sum),
                resDebuffRow(s.enemyElectroresv), er});
}

PanelAnalysis hutao(const MyHomePageState& s) {
  const Real a = s.allatk;
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const bool paramita = s.paramitaOn;
  const Real sum = bonusSum({paramita ? s.bonusPyroDMGpercent : s.bonusPhysicalDMGpercent,
                             s.bonusChargedATKDMGpercent, s.bonusDMGpercent});
  const Int resistance = paramita ? s.enemyPyroresv : s.enemyPhysicalresv;
  const Real ref = static_cast<Real>(s.weaponref);
  const bool homa = s.weapon == "homa";

  // Her charged attack scales with ATK alone; HP reaches it through the ATK that homa and
  // Paramita Papilio draw from max HP.
  GainRow hp = row(kHp, [&](Real k) {
    const Real added = static_cast<Real>(s.lvlhp) * k;
    Real stepped = a;
    if (homa) stepped = stepped + added * (0.6 + 0.2 * ref) / 100.0;
    if (homa && s.lowhpOn) stepped = stepped + added * (0.8 + 0.2 * ref) / 100.0;
    if (paramita)
      stepped =
          stepped + added * steps::talentValue(s.hutaotalents, "paramita atk increase", s.eskilllv) / 100.0;
    return stepped * 100.0 / a - 100.0;
  });
  return gains({"Charged Attack Damage"}, kBox,
               {atkRatioRow(s.basicatk, a), critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sum),
                resDebuffRow(resistance), emAmplifyingRow(s.allEM, witchShare(s)), hp});
}

PanelAnalysis eula(const MyHomePageState& s) {
  // Her sword counts the crit rate without the burst share, as its damage does.
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const Real sum = bonusSum(
      {s.bonusPhysicalDMGpercent, s.bonusDMGpercent, s.bonusBurstDMGpercent, s.eulac4On ? 25.0 : 0.0});
  return gains({"Lightfall Sword"}, kBox,
               {atkRatioRow(s.basicatk, s.allatk), critRateRow(cr, cd), critDamageRow(cr, cd),
                damageBonusRow(sum), resDebuffRow(s.enemyPhysicalresv)});
}

PanelAnalysis itto(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real a = s.allatk;
  const Real def = s.alldef;
  const Real percent = s.aratakikesagiricomboslashdmgpercent;
  const Real ref = static_cast<Real>(s.weaponref);
  const bool redhorn = s.weapon == "redhorn";
  const bool royal = s.royaldescentOn;
  const Real cr = s.allCR;
  // The sixth constellation's crit damage is the slash's own and counts in its factor.
  const Real cd = s.allCD + (s.ittoc6On ? 70.0 : 0.0);
  const Real sum = bonusSum({royal ? s.bonusGeoDMGpercent : s.bonusPhysicalDMGpercent,
                             s.bonusChargedATKDMGpercent, s.bonusDMGpercent});

  // The slash's base: its share of ATK plus what Crimson Oni and the redhorn draw from DEF.
  auto base = [&](Real atk, Real totalDef) {
    const Real oni = s.crimsononiOn ? 0.35 * totalDef : 0.0;
    const Real horn = redhorn ? totalDef * (10.0 * ref + 30.0) / 100.0 : 0.0;
    return atk * (percent / 100.0) + oni + horn;
  };
  const Real x0 = base(a, def);

  GainRow atk = row(kAtk, [&](Real k) { return ((k * b) * 100.0) * (percent / 100.0) / x0; });
  // DEF raises the DEF terms of the base and, during Royal Descent, ATK as well.
  GainRow defence = row(kDef, [&](Real h) {
    const Real added = h * static_cast<Real>(s.lvldef);
    const Real stepped =
        royal
            ? a + ((h * static_cast<Real>(s.lvldef)) * s.royaldescentbeholdittotheevildef2atkpercent) / 100.0
            : a;
    return base(stepped, def + added) * 100.0 / x0 - 100.0;
  });
  return gains({"Arataki Kesagiri Combo Slash"}, kBox,
               {atk, critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sum),
                resDebuffRow(royal ? s.enemyGeoresv : s.enemyPhysicalresv), defence});
}

PanelAnalysis xiao(const MyHomePageState& s) {
  const bool burst = s.xiaoburstOn;
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const Real sum = bonusSum({burst ? s.bonusAnemoDMGpercent : s.bonusPhysicalDMGpercent, s.bonusDMGpercent,
                             s.bonusPlungeATKDMGpercent});
  return gains({"High Plunge Damage"}, kBox,
               {atkRatioRow(s.basicatk, s.allatk), critRateRow(cr, cd), critDamageRow(cr, cd),
                damageBonusRow(sum), resDebuffRow(burst ? s.enemyAnemoresv : s.enemyPhysicalresv)});
}

PanelAnalysis zhongli() {
  PanelAnalysis a;
  a.kind = PanelAnalysis::Kind::kMessage;
  a.width = 300;
  a.height = 300;
  a.message = "There is no panel analysis for current charater";
  return a;
}

PanelAnalysis yae(const MyHomePageState& s) {
  // Sesshou Sakura counts the crit rate without the burst share, as its damage does.
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  const Real sum = bonusSum({s.bonusElectroDMGpercent, s.bonusSkillDMGpercent, s.bonusDMGpercent});
  // Each point of mastery is 0.15 points of her skill's bonus (100 points: exactly 0.15).
  GainRow em = row(kEm, [&](Real step) { return (sum + step * 0.15 / 100.0) * 100.0 / sum - 100.0; });
  return gains({"Yakan Evocation: Sesshou Sakura DMG"}, kWideBox,
               {atkRatioRow(s.basicatk, s.allatk), critRateRow(cr, cd), critDamageRow(cr, cd),
                damageBonusRow(sum), resDebuffRow(s.enemyElectroresv), em});
}

PanelAnalysis ayato(const MyHomePageState& s) {
  const Real b = static_cast<Real>(s.basicatk);
  const Real a = s.allatk;
  const Real n = s.namisendmgbonuspercent;
  const Real m = static_cast<Real>(s.namisenstack);
  const Real percent = s.shunsuikenhit2dmgpercent;
  const Real cr = s.allCR;
  const Real cd = s.allCD;
  Real sum = bonusSum({s.bonusHydroDMGpercent, s.bonusNormalATKDMGpercent, s.bonusDMGpercent});
  if (s.ayatoc1On) sum = sum + 0.4;

  // The strike's base: its share of ATK, Namisen's share of max HP, the echo set's share
  // of ATK in the expected value, and Yun Jin's share of her DEF.
  const Real echo = s.echo4On ? a * 35.28 / 100.0 : 0.0;
  const Real y0 = a * (percent / 100.0) + ((s.allHP * n) * m) / 100.0 + echo + flatAddition(s, kYunjin);

  // The echo share is a share of ATK too, so the step raises it as well.
  GainRow atk = row(kAtk, [&](Real k) {
    Real g = ((k * b) * 100.0) * (percent / 100.0) / y0;
    if (s.echo4On) g = g + ((k * b) * 35.28 / 100.0) * 100.0 / y0;
    return g;
  });
  GainRow hp = row(kHp, [&](Real k) {
    const Real added = (((k * static_cast<Real>(s.lvlhp)) * n) * m) / 100.0;
    return added * 100.0 / y0;
  });
  return gains({"Shunsuiken 2-Hit Damage"}, kBox,
               {atk, critRateRow(cr, cd), critDamageRow(cr, cd), damageBonusRow(sum),
                resDebuffRow(s.enemyHydroresv), hp});
}

}  // namespace

PanelAnalysis panelAnalysis(const MyHomePageState& s) {
  const std::string& c = s.currentcharacter;
  if (c == "ganyu") return ganyu(s);
  if (c == "yoimiya") return yoimiya(s);
  if (c == "ayaka") return ayaka(s);
  if (c == "raiden") return raiden(s);
  if (c == "hutao") return hutao(s);
  if (c == "eula") return eula(s);
  if (c == "itto") return itto(s);
  if (c == "xiao") return xiao(s);
  if (c == "zhongli") return zhongli();
  if (c == "yae") return yae(s);
  if (c == "ayato") return ayato(s);
  return {};
}

Real enemyresvtores(Int resistance) {
  return resistanceMultiplier(static_cast<Real>(resistance));
}

std::string gainText(Real gain, std::string_view dmgWord) {
  std::string text(dmgWord);
  text += '+';
  text += format1dp(gain);
  text += '%';
  return text;
}

}  // namespace qm
