/*
 * Renders a stored build as an HTML page and reads the build id from a query string. buildPage
 * streams the stored JSON through FlatMembers to get its top-level members as text. It then walks
 * buildMembers() in their fixed order and starts a new heading and table whenever the member's
 * group changes, escaping every key and value. page wraps the content in a shared document and
 * style. buildIdFromQuery accepts exactly one id field that holds a positive decimal.
 */
#include "backend/buildpage.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "exchange/buildmembers.h"

namespace qm::backend {

namespace {

constexpr std::string_view kStyle =
    "body{font-family:system-ui,sans-serif;margin:0;background:#f4f5f7;color:#1d1d1f}"
    "main{max-width:44rem;margin:0 auto;padding:1.5rem}"
    "h1{font-size:1.5rem;margin:0 0 .25rem}"
    ".meta{color:#5f6368;margin:0 0 1.5rem}"
    "h2{font-size:1.05rem;margin:1.5rem 0 .5rem}"
    "table{border-collapse:collapse;width:100%;background:#fff;box-shadow:0 1px 2px #0002}"
    "th,td{text-align:left;padding:.3rem .75rem;border-bottom:1px solid #e3e5e8}"
    "th:first-child,td:first-child{width:50%}"
    "td{font-variant-numeric:tabular-nums}"
    "tr:nth-child(even){background:#fafbfc}";

// The headings over the record's groups: the head members, the five artifact pieces, then
// the enemy, team buffs and manual adjustments.
constexpr std::string_view kGroupNames[] = {
    "Character, talents and weapon",    "Flower", "Plume", "Sands", "Goblet", "Circlet",
    "Enemy, team buffs and adjustments"};
// Index in kGroupNames of the enemy, buffs and adjustments heading.
constexpr int kTailGroup = 6;

// The members of a flat JSON object in their order, each value as text: a string as it
// stands, a number as it was written, anything nested left out.
class FlatMembers : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Top-level members only, in document order.
  std::vector<std::pair<std::string, std::string>> members;

  bool null() override { return add("null"); }
  bool boolean(bool value) override { return add(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return add(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return add(std::to_string(value)); }
  // Keeps the number's source text, so "1.50" shows as written, not reformatted.
  bool number_float(number_float_t, const string_t& text) override { return add(text); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t&) override { return add(""); }
  // The outer object is depth 1. Anything nested is deeper, so its keys and values are ignored and
  // a member whose value is nested gets no entry.
  bool start_object(std::size_t) override { return ++depth_, true; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_, true; }
  bool end_array() override { return --depth_, true; }
  bool key(string_t& key) override {
    // Nested keys would otherwise overwrite the key waiting for its value.
    if (depth_ == 1) key_ = std::move(key);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Drops everything collected and stops parsing, so a malformed record shows its headings with
    // no rows.
    members.clear();
    return false;
  }

  // The value of `key`; members usually come in the order asked for.
  const std::string* find(std::string_view key) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      // The search starts just past the last hit and wraps around. When keys are asked in stored
      // order, each lookup matches on its first comparison; for members a, b, c after finding a,
      // asking for b checks index 1 first.
      const std::size_t at = (next_ + i) % members.size();
      if (members[at].first == key) {
        // next_ may equal the size; the modulo above wraps it to 0.
        next_ = at + 1;
        return &members[at].second;
      }
    }
    return nullptr;
  }

 private:
  bool add(std::string value) {
    // Moving key_ empties it until the next key call fills it.
    if (depth_ == 1) members.emplace_back(std::move(key_), std::move(value));
    return true;
  }
  int depth_ = 0;
  std::string key_;
  std::size_t next_ = 0;
};

// Escapes the five characters that HTML treats as markup or quote ends, so stored text appears
// literally.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // A raw NUL is no character of an HTML page: shown as the symbol for null.
      case '\0':
        out += "&#x2400;";
        break;
      default:
        out += c;
    }
  }
}

// "2026-12-14T19:02:20.593Z" as "2026-12-14 19:02 UTC".
std::string readableTime(const std::string& iso) {
  // Shorter or differently shaped input is returned unchanged. Otherwise the date (characters 0–9)
  // and hh:mm (11–15) are kept, and the seconds, fraction and zone letter are dropped.
  if (iso.size() < 16 || iso[10] != 'T') return iso;
  return iso.substr(0, 10) + ' ' + iso.substr(11, 5) + " UTC";
}

std::string page(std::string_view title, std::string_view content) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  // Only the title is escaped here; content goes in as given, so callers escape it themselves.
  out += "<title>" + htmlEscape(title) + "</title><style>" + std::string(kStyle) +
         "</style></head>\n<body><main>";
  out += content;
  out += "</main></body></html>\n";
  return out;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
  std::string out;
  // Escaping only ever lengthens the text, so the input size is a lower bound.
  out.reserve(text.size());
  appendEscaped(out, text);
  return out;
}

std::optional<std::int64_t> buildIdFromQuery(std::string_view rawQuery) {
  std::optional<std::string_view> text;
  // The <= lets a trailing empty field after the last '&' be visited. find returns npos at the
  // end, which min clamps to the size, and from then passes the size to end the loop.
  for (std::size_t from = 0; from <= rawQuery.size();) {
    const std::size_t end = std::min(rawQuery.find('&', from), rawQuery.size());
    const std::string_view field = rawQuery.substr(from, end - from);
    // The name is the text before '='; a field with no '=' is compared whole. Thus "id" alone
    // matches and is rejected by the size check, a repeated id fails, and "id=" leaves empty text.
    if (field.substr(0, field.find('=')) == "id") {
      if (text || field.size() < 3) return std::nullopt;
      text = field.substr(3);
    }
    from = end + 1;
  }
  // Requiring 1–9 first rejects empty text, zero, signs and leading zeros such as "042".
  if (!text || text->empty() || text->front() < '1' || text->front() > '9') return std::nullopt;
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), id);
  // Rejects values past the int64 range and trailing characters. "id=7&x=1" gives 7, while
  // "id=12a" gives nothing.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return id;
}

std::string buildPage(const StoredBuild& build) {
  // Stored builds were read by the calculator before they were stored.
  FlatMembers record;
  // The parse result is not checked; on error the member list is already empty.
  nlohmann::json::sax_parse(build.buildinfo, &record);
  const std::string id = std::to_string(build.id);

  std::string content;
  content.reserve(2 * build.buildinfo.size() + 4096);
  content += "<h1>Shared build " + id + ": " + htmlEscape(build.character) + "</h1>";
  content += "<p class=\"meta\">Character <strong>" + htmlEscape(build.character) +
             "</strong> &middot; shared " + htmlEscape(readableTime(build.createdAt)) + "</p>";
  // -1 means no table is open yet.
  int group = -1;
  for (const BuildMember& m : buildMembers()) {
    // The pieces (1 to 5) stand between the head and the tail, which both carry piece 0.
    const int memberGroup = m.piece > 0 ? m.piece : group > 0 ? kTailGroup : 0;
    if (memberGroup != group) {
      // Closes the previous table before the new heading.
      if (group >= 0) content += "</tbody></table>";
      content += "<h2>";
      content += kGroupNames[memberGroup];
      content += "</h2><table><thead><tr><th>Member</th><th>Value</th></tr></thead><tbody>";
      group = memberGroup;
    }
    const std::string* value = record.find(m.key);
    // Members missing from the record are skipped, but their group's heading is still written,
    // possibly over an empty table.
    if (!value) continue;
    content += "<tr><td>";
    appendEscaped(content, m.key);
    content += "</td><td>";
    appendEscaped(content, *value);
    content += "</td></tr>";
  }
  if (group >= 0) content += "</tbody></table>";
  // The character goes into the title unescaped here because page escapes the whole title.
  return page("Shared build " + id + ": " + build.character, content);
}

std::string buildNotFoundPage() {
  return page("Build not found",
              "<h1>Build not found</h1><p class=\"meta\">No shared build has this id.</p>");
}

}  // namespace qm::backend
