#include "backend/server.h"

#include <httplib.h>

#include <QDateTime>
#include <cstdio>
#include <mutex>

#include "backend/answers.h"
#include "backend/buildpage.h"
#include "backend/sharecheck.h"

namespace qm::backend {

namespace {

// A build post is a build text of a few kilobytes, wrapped once.
constexpr std::size_t kMaxBody = 64 * 1024;

// Addresses come from the client: anything but printable ASCII is written as %XX so a
// log line stays one line. Long targets are cut.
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
  return out;
}

std::mutex logMutex;

// One line per request on standard error: never a header, so never the token, and never
// the body.
void logLine(const std::string& line) {
  std::lock_guard lock(logMutex);
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void json(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, kJsonType);
}

void refuse(httplib::Response& res, int status, std::string_view message) {
  json(res, status, errorAnswer(message));
}

}  // namespace

Server::Server(ServerSettings settings, Storage& storage)
    : settings_(std::move(settings)), storage_(storage), http_(std::make_unique<httplib::Server>()) {
  route();
}

Server::~Server() = default;

void Server::route() {
  httplib::Server& http = *http_;
  http.set_payload_max_length(kMaxBody);
  http.set_keep_alive_max_count(100);
  // Answers are small and written in pieces: without this, Nagle's rule holds each answer's
  // last piece until the client's delayed acknowledgement, about 40 ms a request.
  http.set_tcp_nodelay(true);

  http.Get("/api/version", [this](const httplib::Request&, httplib::Response& res) {
    json(res, 200, versionAnswer(settings_.version));
  });

  http.Get("/api/d-videos", [this](const httplib::Request&, httplib::Response& res) {
    // The one order the app asks for, newest update first, whatever the query says.
    json(res, 200, videosAnswer(storage_.videos()));
  });

  http.Post("/api/dbuilds/", [this](const httplib::Request& req, httplib::Response& res) {
    if (!bearerMatches(req.get_header_value("Authorization"), settings_.token)) {
      res.set_header("WWW-Authenticate", "Bearer");
      return refuse(
          res, 401,
          settings_.token.empty() ? "this server takes no shared builds" : "a valid access token is needed");
    }
    ShareCheck check = checkShare(req.body);
    if (!check.request) return refuse(res, 400, check.error);
    json(res, 200, shareAnswer(storage_.addBuild(check.request->character, check.request->buildinfo)));
  });

  http.Get(R"(/build\.html)", [this](const httplib::Request& req, httplib::Response& res) {
    const auto id =
        req.get_param_value_count("id") == 1 ? parseBuildId(req.get_param_value("id")) : std::nullopt;
    const auto build = id ? storage_.build(*id) : std::nullopt;
    res.status = build ? 200 : 404;
    res.set_content(build ? buildPage(*build) : buildNotFoundPage(), kHtmlType);
  });

  // The known addresses with a method they do not take.
  const auto wrongMethod = [](const char* allowed) {
    return [allowed](const httplib::Request&, httplib::Response& res) {
      res.set_header("Allow", allowed);
      refuse(res, 405, std::string("this address takes ") + allowed);
    };
  };
  for (const char* path : {"/api/version", "/api/d-videos", R"(/build\.html)"}) {
    http.Post(path, wrongMethod("GET"));
    http.Put(path, wrongMethod("GET"));
    http.Patch(path, wrongMethod("GET"));
    http.Delete(path, wrongMethod("GET"));
    http.Options(path, wrongMethod("GET"));
  }
  http.Get("/api/dbuilds/", wrongMethod("POST"));
  http.Put("/api/dbuilds/", wrongMethod("POST"));
  http.Patch("/api/dbuilds/", wrongMethod("POST"));
  http.Delete("/api/dbuilds/", wrongMethod("POST"));
  http.Options("/api/dbuilds/", wrongMethod("POST"));

  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
    std::string what = "unknown failure";
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    logLine("error: " + what);
    refuse(res, 500, "the server failed; nothing was stored");
  });

  // Statuses the library answers itself (unknown address, oversized or unreadable request)
  // get a short JSON error too.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    switch (res.status) {
      case 404:
        return refuse(res, 404, "no such address");
      case 413:
        return refuse(res, 413, "the body is larger than 64 KiB");
      default:
        return refuse(res, res.status, "the request cannot be read");
    }
  });

  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    logLine(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() + ' ' +
            req.remote_addr + ' ' + loggable(req.method) + ' ' + loggable(req.target) + ' ' +
            std::to_string(res.status) + ' ' + std::to_string(res.body.size()));
  });
}

int Server::bind() {
  if (settings_.port == 0) return http_->bind_to_any_port(settings_.host);
  return http_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1;
}

bool Server::run() {
  return http_->listen_after_bind();
}

void Server::stop() {
  http_->stop();
}

bool Server::running() const {
  return http_->is_running();
}

}  // namespace qm::backend
