#pragma once
// The shared-build page: the web page a share link opens, showing one stored build.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/storage.h"

namespace qm::backend {

inline constexpr const char* kHtmlType = "text/html; charset=utf-8";

// The text with the five characters that HTML reads as markup written as references, and
// NUL as the reference to the symbol for null (U+2400).
std::string htmlEscape(std::string_view text);

// The id of "/build.html?id=N", read from the query as it was sent (nothing decoded): the
// one field named "id", whose value is decimal digits without a leading zero naming a
// positive 64-bit integer. Other fields are ignored; no "id", two of them, or any other
// value gives nothing.
std::optional<std::int64_t> buildIdFromQuery(std::string_view rawQuery);

// The character and every member of the build, in record order, grouped as the calculator
// groups them. Every stored text is escaped.
std::string buildPage(const StoredBuild& build);

std::string buildNotFoundPage();

}  // namespace qm::backend
