#pragma once
// The server's log on standard error: one line per request, and a line per event beside
// them. Each line starts with the UTC time; text from clients is written so that a line
// stays one line.
//
// Logging never waits for the log's reader: lines go to a writer thread of their own
// through a bounded queue. While the reader is behind (a pipe nobody reads, a paused
// terminal) the queue fills and further lines are dropped; once the reader has taken
// enough, a line says how many were dropped, in their place.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace qm::backend {

// What the log holds for a reader that is behind: about 7,000 request lines, so a burst of
// them waits while the reader catches up, but a reader that stopped costs no more memory.
inline constexpr std::size_t kLogCapacity = 512 << 10;

// How a request was answered, for its log line.
struct RequestLogEntry {
  std::string_view peer;
  std::string_view method;  // as sent; empty when the request line could not be read
  std::string_view path;    // without its query: a query may carry anything, a token included
  int status = 0;
  std::size_t size = 0;  // the answer's body
  // From when the server took the request's first byte (the first request of a connection:
  // from when it took the connection) to when the answer went to the system whole.
  std::chrono::steady_clock::duration took{};
  // The request was taken by the database worker that had just answered the one before it
  // on the same connection.
  bool handedOver = false;
};
void logRequest(const RequestLogEntry& entry);

// An event (a database failure, ...), as one line.
void logEvent(std::string_view text);

// A message of the program itself (a warning at start, why it ends), as one line without
// the time, in its place among the log's lines.
void logMessage(std::string_view text);

// A line of the program's standard output (the server's "listening on"), written as the
// log's lines are: never waiting for the output's reader, which may be as stuck as the log's.
void printLine(std::string_view text);

// Waits until every line logged or printed so far has been written, for at most `bound` in
// all: at exit, a reader that takes the log gets all of it, and one that is stuck holds
// nothing up. Gives false when lines were still waiting.
bool flushLog(std::chrono::milliseconds bound);

// Lines written to a file descriptor by a thread of its own, in the order given. At most
// `capacity` bytes wait (lines taken but not yet written included); past that, lines are
// dropped until half of it has been written, and then a line saying how many were dropped
// goes where they would have been. A writer lives as long as the program: its thread is
// never joined, since it may be blocked on a reader that never reads.
class LogWriter {
 public:
  LogWriter(int fd, std::size_t capacity);
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // `line` without its line end. Never waits for the reader.
  void write(std::string line);
  bool flush(std::chrono::milliseconds bound);

 private:
  void run();
  void noteDropped();
  void writeAll(const std::string& bytes);

  const int fd_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::deque<std::string> queue_;  // each line with its line end
  std::size_t held_ = 0;           // bytes queued or being written
  std::size_t dropped_ = 0;        // lines dropped since the last note of it
  bool writing_ = false;
};

}  // namespace qm::backend
