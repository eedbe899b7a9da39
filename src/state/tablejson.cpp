/*
 * Appends compact JSON for each table value kind to a caller's string: integers as digits, reals
 * through formatReal, strings through appendJsonString, and a CharacterRecord as an object with
 * its seven keys in a fixed order.
 */
#include "state/tablejson.h"

#include "state/jsontext.h"
#include "state/numberform.h"

namespace qm {

void appendJson(std::string& out, Int v) {
  out += std::to_string(v);
}

void appendJson(std::string& out, Real v) {
  out += formatReal(v);
}

void appendJson(std::string& out, const std::string& v) {
  appendJsonString(out, v);
}

void appendJson(std::string& out, const CharacterRecord& r) {
  out += "{\"iconimage\":";
  appendJson(out, r.iconimage);
  out += ",\"splashimage\":";
  appendJson(out, r.splashimage);
  out += ",\"element\":";
  appendJson(out, r.element);
  out += ",\"wtype\":";
  appendJson(out, r.wtype);
  out += ",\"color\":";
  appendJson(out, r.color);
  out += ",\"en\":";
  appendJson(out, r.en);
  out += ",\"energy\":";
  appendJson(out, r.energy);
  out += '}';
}

// Whole entries print without a fraction (128, not 128.0); the others keep formatReal's form.
void appendJson(std::string& out, const TalentNumber& v) {
  if (v.whole)
    out += std::to_string(static_cast<Int>(v.value));
  else
    appendJson(out, v.value);
}

}  // namespace qm
