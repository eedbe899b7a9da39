#pragma once
// JSON string literals for the build text and for messages that quote a value.

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// Appends `text` as a JSON string: in double quotes, with \" \\ \b \f \n \r \t and \u00XX
// for the other control characters; other characters as UTF-8. A byte sequence that is
// not UTF-8 is written as U+FFFD, so the result is always a readable JSON string.
void appendJsonString(std::string& out, std::string_view text);

// The same, cut after at most `limit` bytes of `text` (at a character boundary) with
// "..." inside the quotes when something was cut: for quoting a value in a message.
std::string quotedForMessage(std::string_view text, std::size_t limit = 40);

// `text` for a message that may quote any bytes: not UTF-8 bytes as U+FFFD, cut after at
// most `limit` bytes (at a character boundary) with "..." when something was cut.
std::string readableText(std::string_view text, std::size_t limit);

}  // namespace qm
