/*
 * VideoList fetches and shows the list of videos. fetch() numbers each request, and its callback
 * drops the answers of older requests. The callback parses the body with parseVideoList and turns
 * each DVideo into a QVariantMap through fieldsOf. It then hands the result to show(), which sets
 * both properties and emits changed once. open() passes a card's address to openAllowedAddress
 * through the shell's opener.
 */
#include "exchange/app/videolistmodel.h"

#include <QQmlEngine>
#include <QVariantMap>
#include <nlohmann/json.hpp>
#include <utility>

#include "exchange/app/backendclient.h"
#include "exchange/backendapi.h"
#include "exchange/videolist.h"
#include "shell/appshell.h"
#include "shell/urlopener.h"

namespace qm {

namespace {

QVariantMap fieldsOf(const DVideo& video) {
  QVariantMap map;
  // A field that is absent is left out of the map instead of being stored as empty text, so QML
  // reads it as undefined.
  const auto put = [&map](const char* name, const std::optional<std::string>& value) {
    if (value) map.insert(QString::fromLatin1(name), QString::fromStdString(*value));
  };
  put("title", video.title);
  put("user", video.user);
  put("videolink", video.videolink);
  put("videoimagelink", video.videoimagelink);
  put("buildlink", video.buildlink);
  put("description", video.description);
  return map;
}

}  // namespace

VideoList::VideoList(QObject* parent) : QObject(parent) {}

void VideoList::fetch() {
  AppShell* shell = AppShell::of(qmlEngine(this));
  if (!shell) qFatal("VideoList used without AppShell::attach()");
  // Suppose two fetch() calls make requests 1 and 2. When request 1's answer arrives, newest_ is
  // already 2, so that callback returns without touching the list.
  const quint64 request = ++newest_;
  shell->backend().get(backend::kVideoListPath, this, [this, request](const BackendAnswer& answer) {
    if (request != newest_) return;
    if (!answer.answered()) return show(false, {});
    const auto parsed =
        parseVideoList(answer.status, answer.body.toStdString(), [](const nlohmann::json& element) {
          qInfo().noquote() << QString::fromStdString(
              element.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        });
    // Any alternative of the variant other than the vector of videos counts as a failure and shows
    // an empty list that is not loaded.
    const auto* videos = std::get_if<std::vector<DVideo>>(&parsed);
    if (!videos) return show(false, {});
    QVariantList list;
    for (const DVideo& video : *videos) list << fieldsOf(video);
    show(true, std::move(list));
  });
}

void VideoList::open(const QString& address) {
  // Without an attached shell, the click does nothing.
  if (AppShell* shell = AppShell::of(qmlEngine(this))) openAllowedAddress(shell->urlOpener(), address);
}

void VideoList::show(bool loaded, QVariantList videos) {
  loaded_ = loaded;
  videos_ = std::move(videos);
  emit changed();
}

}  // namespace qm
