#pragma once
// Text made of several pieces, sized once and appended in order. GCC 12 at -O3 reports a
// -Wrestrict overlap inside std::string when a literal is put before a temporary string with
// operator+ (the temporary's insert at its front), where nothing overlaps; appending to one
// string never takes that path, and costs one allocation instead of one per piece.

#include <string>
#include <string_view>

namespace qm {

template <typename... Pieces>
std::string joined(const Pieces&... pieces) {
  std::string out;
  out.reserve((std::string_view(pieces).size() + ...));
  (out.append(std::string_view(pieces)), ...);
  return out;
}

}  // namespace qm
