#include "backend/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace qm::backend {

namespace {

std::mutex logMutex;

// Anything but printable ASCII as %XX; long texts are cut.
std::string loggable(std::string_view text) {
  constexpr std::size_t kLimit = 300;
  std::string out;
  for (unsigned char c : text.substr(0, kLimit)) {
    if (c > 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (text.size() > kLimit) out += "...";
  return out.empty() ? "-" : out;
}

std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return text;
}

void writeLine(const std::string& text) {
  const std::string line = utcNow() + ' ' + text + '\n';
  std::lock_guard lock(logMutex);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void logRequest(const RequestLogEntry& entry) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(entry.took).count();
  writeLine(loggable(entry.peer) + ' ' + loggable(entry.method) + ' ' + loggable(entry.path) + ' ' +
            std::to_string(entry.status) + ' ' + std::to_string(entry.size) + ' ' + std::to_string(millis) +
            "ms" + (entry.handedOver ? " handed-over" : ""));
}

void logEvent(std::string_view text) {
  // Messages from drivers may span lines: one line each here.
  std::string line;
  for (char c : text) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  writeLine(line);
}

}  // namespace qm::backend
