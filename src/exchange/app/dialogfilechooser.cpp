#include "exchange/app/dialogfilechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace qm {

namespace {

QString documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

void DialogFileChooser::chooseFileToOpen(Answer answer) {
  wait(std::move(answer));
  emit openRequested(QUrl::fromLocalFile(documentsFolder()));
}

void DialogFileChooser::chooseFileToSave(const QString& suggestedName, Answer answer) {
  wait(std::move(answer));
  emit saveRequested(QUrl::fromLocalFile(QDir(documentsFolder()).filePath(suggestedName)));
}

void DialogFileChooser::answer(const QUrl& file) {
  Answer waiting = std::exchange(pending_, nullptr);
  if (waiting) waiting(file.isLocalFile() ? file.toLocalFile() : QString());
}

void DialogFileChooser::wait(Answer answer) {
  // The page has one dialog of each kind; a request that is still waiting when the next
  // one comes counts as cancelled.
  if (Answer earlier = std::exchange(pending_, std::move(answer))) earlier(QString());
}

}  // namespace qm
