#include "backend/log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <thread>

namespace qm::backend {

namespace {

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

LogWriter& processLog() {
  // Never destroyed: at exit its thread may still be blocked on a reader that does not read.
  static LogWriter* const writer = new LogWriter(STDERR_FILENO, kLogCapacity);
  return *writer;
}

// The few lines of standard output; made with the first of them.
std::atomic<bool> printed{false};
LogWriter& processOutput() {
  static LogWriter* const writer = new LogWriter(STDOUT_FILENO, 4 << 10);  // as processLog()
  printed = true;
  return *writer;
}

void writeLine(const std::string& text) {
  processLog().write(utcNow() + ' ' + text);
}

}  // namespace

LogWriter::LogWriter(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity) {
  std::thread([this] { run(); }).detach();
}

void LogWriter::write(std::string line) {
  line += '\n';
  std::lock_guard lock(mutex_);
  // Once lines were dropped, the next waits for room for more than itself, so a reader that
  // is behind gets one note of a stretch of dropped lines, not one per line.
  if (held_ + line.size() > (dropped_ > 0 ? capacity_ / 2 : capacity_)) {
    ++dropped_;
    return;
  }
  noteDropped();
  held_ += line.size();
  queue_.push_back(std::move(line));
  wake_.notify_one();
}

bool LogWriter::flush(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  return written_.wait_for(lock, bound, [this] { return queue_.empty() && !writing_ && dropped_ == 0; });
}

// With the lock held.
void LogWriter::noteDropped() {
  if (dropped_ == 0) return;
  std::string note = utcNow() + ' ' + std::to_string(dropped_) +
                     (dropped_ == 1 ? " log line was" : " log lines were") +
                     " dropped while the log's reader was behind\n";
  dropped_ = 0;
  held_ += note.size();
  queue_.push_back(std::move(note));
}

void LogWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !queue_.empty() || dropped_ > 0; });
    // Everything was written and nothing came since the last lines were dropped: the note
    // goes now, not with the next line, which may be long in coming.
    if (queue_.empty()) noteDropped();
    // Whole lines, at most PIPE_BUF bytes in one write where they fit: a pipe takes such a
    // write whole or not at all, so its reader never finds a line cut off.
    std::string chunk = std::move(queue_.front());
    queue_.pop_front();
    while (!queue_.empty() && chunk.size() + queue_.front().size() <= PIPE_BUF) {
      chunk += queue_.front();
      queue_.pop_front();
    }
    writing_ = true;
    lock.unlock();
    writeAll(chunk);
    lock.lock();
    writing_ = false;
    held_ -= chunk.size();
    written_.notify_all();
  }
}

void LogWriter::writeAll(const std::string& bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Another program made the descriptor non-blocking: wait for room all the same.
      pollfd room{fd_, POLLOUT, 0};
      ::poll(&room, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return;  // closed or failing: nothing else would take the line either
    }
  }
}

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

void logMessage(std::string_view text) {
  processLog().write(std::string(text));
}

void printLine(std::string_view text) {
  processOutput().write(std::string(text));
}

bool flushLog(std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  const auto left = [until] {
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      until - std::chrono::steady_clock::now()));
  };
  const bool output = !printed || processOutput().flush(left());
  return processLog().flush(left()) && output;
}

}  // namespace qm::backend
