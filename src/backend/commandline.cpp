/*
 * Turns the program's arguments into a CommandLine for `serve` or `add-video`, and reads the
 * shared-build token. parseCommandLine first gathers options into a name-to-value map, refusing
 * unknown, valueless or repeated ones. It then fills the chosen command's options from that map,
 * with storageFrom choosing SQLite or a database address for both commands. usage() builds the
 * help text around the default database path, and readToken takes the token from a file or an
 * environment value and checks its form.
 */
#include "backend/commandline.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <thread>

#include "backend/sharecheck.h"
#include "exchange/addressrule.h"

namespace qm::backend {

namespace {

// The options each command accepts; every one takes a value.
const std::vector<std::string> kServeOptions{"--listen",     "--database", "--database-url",
                                             "--token-file", "--version",  "--database-connections"};
const std::vector<std::string> kVideoOptions{"--database",   "--database-url", "--title",
                                             "--user",       "--video-link",   "--image-link",
                                             "--build-link", "--description"};

// A whole number from lo to hi, written as nothing else.
std::optional<int> parseWhole(std::string_view text, int lo, int hi) {
  // std::from_chars takes no sign or blanks, so "+80", " 80" and "80x" all fail, the last because
  // `end` stops short; "65536" against hi 65535 fails the range test.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

std::optional<std::string> parseListen(const std::string& text, ServeOptions& serve) {
  // The last colon splits, so "[::1]:8080" gives host "[::1]" and port "8080", and an unbracketed
  // "::1:8080" gives host "::1".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return "--listen needs HOST:PORT";
  std::string host = text.substr(0, colon);
  // Brackets are stripped only around something, so "[]" stays as a two-character host.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string port = text.substr(colon + 1);
  const std::optional<int> value = parseWhole(port, 0, 65535);
  if (host.empty() || !value) return "--listen needs HOST:PORT with a port from 0 to 65535";
  serve.host = host;
  serve.port = *value;
  return std::nullopt;
}

std::optional<std::string> storageFrom(const std::map<std::string, std::string>& values,
                                       StorageConfig& storage) {
  const auto path = values.find("--database");
  const auto url = values.find("--database-url");
  // With neither option, SQLite at the default path is used.
  if (path != values.end() && url != values.end()) return "give --database or --database-url, not both";
  if (url != values.end()) return parseDatabaseUrl(url->second, storage);
  storage.kind = StorageConfig::Kind::Sqlite;
  // "--database=" gives an empty path, refused below rather than replaced by the default.
  storage.sqlitePath = path != values.end() ? path->second : defaultDatabasePath();
  if (storage.sqlitePath.empty()) return "--database needs a file";
  return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // No arguments or a help word leave Command::Help with no error.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") return line;
  const bool serve = args[0] == "serve";
  if (!serve && args[0] != "add-video") {
    line.error = "unknown command \"" + args[0] + "\"";
    return line;
  }
  const std::vector<std::string>& known = serve ? kServeOptions : kVideoOptions;
  std::map<std::string, std::string> values;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Only "--" options split at the first '=', so "--title=a=b" gives "a=b"; anything else, such
    // as "-x", must match an option name whole.
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      line.error = "unknown option \"" + name + "\" for " + args[0];
      return line;
    }
    if (!value) {
      if (i + 1 == args.size()) {
        line.error = name + " needs a value";
        return line;
      }
      // The next argument is taken whatever it looks like, so "--title --user" makes the title
      // "--user".
      value = args[++i];
    }
    // Repeats are refused even when the values match, e.g. "--listen a --listen=b".
    if (!values.emplace(name, *value).second) {
      line.error = name + " is given twice";
      return line;
    }
  }
  auto get = [&values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  };

  if (serve) {
    line.command = CommandLine::Command::Serve;
    std::optional<std::string> error = storageFrom(values, line.serve.storage);
    // Each step runs only while no error is set, so the first error is the one reported.
    if (!error && get("--listen")) error = parseListen(*get("--listen"), line.serve);
    // Set before the option is read: 0 (count unknown) becomes 2, and 32 cores become 16.
    line.serve.storage.connections =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
    if (const auto text = get("--database-connections"); !error && text) {
      if (const std::optional<int> count = parseWhole(*text, 1, 64))
        line.serve.storage.connections = *count;
      else
        error = "--database-connections needs a number from 1 to 64";
    }
    // The serve options are filled even when `error` is set; callers must check `error` before
    // using them.
    if (error) line.error = *error;
    line.serve.tokenFile = get("--token-file").value_or("");
    // Without --version the default in ServeOptions stays.
    line.serve.version = get("--version").value_or(line.serve.version);
    return line;
  }

  line.command = CommandLine::Command::AddVideo;
  Video& v = line.addVideo.video;
  // A storage error is reported before any missing required option.
  if (auto error = storageFrom(values, line.addVideo.storage)) {
    line.error = *error;
    return line;
  }
  for (const char* required : {"--title", "--user", "--video-link", "--image-link"}) {
    // A required option given empty, as "--title=", counts as missing.
    if (get(required).value_or("").empty()) {
      line.error = std::string("add-video needs ") + required;
      return line;
    }
  }
  // The checks above make these dereferences hold a value.
  v.title = *get("--title");
  v.user = *get("--user");
  v.videolink = *get("--video-link");
  v.videoimagelink = *get("--image-link");
  v.dbuildlink = get("--build-link");
  v.description = get("--description");
  // The app opens these addresses in the browser and loads the picture: https, or http to
  // a loopback host for a server on the same machine.
  for (const auto& [name, link] : {std::pair{"--video-link", std::optional(v.videolink)},
                                   {"--image-link", std::optional(v.videoimagelink)},
                                   {"--build-link", v.dbuildlink}}) {
    // A missing --build-link is nullopt and skips the check.
    if (link && !isAllowedAddress(*link)) {
      line.error = std::string(name) + " must be an https address (or http to 127.0.0.0/8, ::1 or localhost)";
      return line;
    }
  }
  return line;
}

std::string usage() {
  return "usage:\n"
         "  quillmere-backend serve [--listen 127.0.0.1:PORT] [--database PATH | --database-url URL]\n"
         "                          [--token-file PATH] [--version TEXT] [--database-connections N]\n"
         "  quillmere-backend add-video [--database PATH | --database-url URL] --title T --user U\n"
         "                          --video-link URL --image-link URL [--build-link URL] [--description "
         "TEXT]\n"
         "\n"
         "The database is " +
         defaultDatabasePath() +
         " unless given. A PostgreSQL address reads\n"
         "postgresql://USER@HOST:PORT/DATABASE; its password comes from PGPASSWORD or ~/.pgpass.\n"
         "The token for shared builds (256 lower-case hexadecimal characters) is read from\n"
         "--token-file or QUILLMERE_BACKEND_TOKEN; without one, shared builds are refused.\n"
         "--database-connections: database connections serving requests at once (default: one\n"
         "per processor core, from 2 to 16); SQLite keeps one more for writing.\n";
}

TokenSource readToken(const std::string& tokenFile, const char* environmentValue) {
  std::string token;
  // A token file, when named, is the only source: the environment value is ignored even if the
  // file cannot be read.
  if (!tokenFile.empty()) {
    std::ifstream in(tokenFile);
    if (!in) return {"", "cannot read the token file " + tokenFile};
    // Only the first line is read; later lines are ignored.
    std::getline(in, token);
    // A blank file is an error, while a blank environment value becomes an empty token with no
    // error.
    if (token.find_first_not_of(" \t\r\n") == std::string::npos) return {"", "the token file is empty"};
  } else if (environmentValue) {
    token = environmentValue;
  }
  const auto first = token.find_first_not_of(" \t\r\n");
  const auto last = token.find_last_not_of(" \t\r\n");
  // Blanks are trimmed from both ends, so "  abc\r" becomes "abc".
  token = first == std::string::npos ? "" : token.substr(first, last - first + 1);
  // An empty token is returned without error; only a non-empty one must be well formed.
  if (!token.empty() && !isWellFormedToken(token))
    return {"", "the token must be 256 lower-case hexadecimal characters"};
  return {token, ""};
}

}  // namespace qm::backend
