#pragma once
// The program's command line: `serve` runs the service, `add-video` adds a recommended video.

#include <optional>
#include <string>
#include <vector>

#include "backend/storage.h"

namespace qm::backend {

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port, printed once listening
  StorageConfig storage;
  std::string tokenFile;  // empty: the token comes from QUILLMERE_BACKEND_TOKEN, if set
  std::string version = "1.2";
};

struct AddVideoOptions {
  StorageConfig storage;
  Video video;
};

struct CommandLine {
  enum class Command { Serve, AddVideo, Help } command = Command::Help;
  ServeOptions serve;
  AddVideoOptions addVideo;
  std::string error;  // set when the line cannot be run
};

// `args` without the program's name. Options take their value as the next argument or
// after "=". Video links must be https addresses, or http ones to a loopback host.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usage();

// The token from the file (its first line, blanks around it dropped) or else from the
// environment variable's value. Gives the token (empty when neither is given) or the error.
struct TokenSource {
  std::string token;
  std::string error;
};
TokenSource readToken(const std::string& tokenFile, const char* environmentValue);

}  // namespace qm::backend
