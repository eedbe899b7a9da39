#include "backend/buildpage.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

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
constexpr int kTailGroup = 6;

std::string shownValue(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "2026-12-14T19:02:20.593Z" as "2026-12-14 19:02 UTC".
std::string readableTime(const std::string& iso) {
  if (iso.size() < 16 || iso[10] != 'T') return iso;
  return iso.substr(0, 10) + ' ' + iso.substr(11, 5) + " UTC";
}

std::string page(std::string_view title, std::string_view content) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  out += "<title>" + htmlEscape(title) + "</title><style>" + std::string(kStyle) +
         "</style></head>\n<body><main>";
  out += content;
  out += "</main></body></html>\n";
  return out;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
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
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::int64_t> buildIdFromQuery(std::string_view rawQuery) {
  std::optional<std::string_view> text;
  for (std::size_t from = 0; from <= rawQuery.size();) {
    const std::size_t end = std::min(rawQuery.find('&', from), rawQuery.size());
    const std::string_view field = rawQuery.substr(from, end - from);
    if (field.substr(0, field.find('=')) == "id") {
      if (text || field.size() < 3) return std::nullopt;
      text = field.substr(3);
    }
    from = end + 1;
  }
  if (!text || text->empty() || text->front() < '1' || text->front() > '9') return std::nullopt;
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), id);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return id;
}

std::string buildPage(const StoredBuild& build) {
  // Stored builds were read by the calculator before they were stored.
  const nlohmann::json record = nlohmann::json::parse(build.buildinfo, nullptr, false);
  const std::string id = std::to_string(build.id);

  std::string content = "<h1>Shared build " + id + ": " + htmlEscape(build.character) + "</h1>";
  content += "<p class=\"meta\">Character <strong>" + htmlEscape(build.character) +
             "</strong> &middot; shared " + htmlEscape(readableTime(build.createdAt)) + "</p>";
  int group = -1;
  for (const BuildMember& m : buildMembers()) {
    // The pieces (1 to 5) stand between the head and the tail, which both carry piece 0.
    const int memberGroup = m.piece > 0 ? m.piece : group > 0 ? kTailGroup : 0;
    if (memberGroup != group) {
      if (group >= 0) content += "</tbody></table>";
      content += "<h2>" + std::string(kGroupNames[memberGroup]) + "</h2>";
      content += "<table><thead><tr><th>Member</th><th>Value</th></tr></thead><tbody>";
      group = memberGroup;
    }
    const auto value = record.is_object() ? record.find(m.key) : record.end();
    if (value == record.end()) continue;
    content += "<tr><td>" + htmlEscape(m.key) + "</td><td>" + htmlEscape(shownValue(*value)) + "</td></tr>";
  }
  if (group >= 0) content += "</tbody></table>";
  return page("Shared build " + id + ": " + build.character, content);
}

std::string buildNotFoundPage() {
  return page("Build not found",
              "<h1>Build not found</h1><p class=\"meta\">No shared build has this id.</p>");
}

}  // namespace qm::backend
