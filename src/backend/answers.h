#pragma once
// The JSON bodies of the service's answers: every payload under "data", a stored record's
// fields under "attributes".

#include <string>
#include <string_view>
#include <vector>

#include "backend/storage.h"

namespace qm::backend {

// Sent with every JSON answer: the app reads bodies without a charset as Latin-1.
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

std::string versionAnswer(std::string_view version);
std::string videosAnswer(const std::vector<Video>& videos);  // in the order given
std::string shareAnswer(const StoredBuild& build);
std::string errorAnswer(std::string_view message);  // {"error":MESSAGE}

}  // namespace qm::backend
