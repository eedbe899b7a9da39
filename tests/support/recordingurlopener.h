#pragma once
// A URL opener for tests: remembers what it was asked to open instead of starting a browser.

#include <QList>
#include <QUrl>

#include "shell/urlopener.h"

class RecordingUrlOpener final : public qm::UrlOpener {
 public:
  explicit RecordingUrlOpener(QList<QUrl>& opened) : opened_(opened) {}
  void open(const QUrl& url) override { opened_ << url; }

 private:
  QList<QUrl>& opened_;
};
