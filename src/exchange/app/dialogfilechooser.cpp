#include "exchange/app/dialogfilechooser.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QWindow>
#include <utility>

#include "exchange/app/filedialogrows.h"
#include "exchange/app/quickitemsearch.h"
#include "exchange/app/savenamefield.h"

namespace qm {

namespace {

QString documentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

void DialogFileChooser::holdOpenDialog(QObject* fileDialog, bool fromKeyboard) {
  // The drawn dialog is the window's, not the file dialog's: the one open is this one.
  auto* window = fileDialog ? fileDialog->property("parentWindow").value<QWindow*>() : nullptr;
  if (!window) return;
  constexpr int kCloseOnEscape = 0x10;  // QQuickPopup::CloseOnEscape
  // The accept button: QPlatformDialogHelper::Open or, in some modes, Save.
  constexpr int kAcceptButtons[] = {0x2000, 0x800};
  for (QObject* popup : window->findChildren<QObject*>()) {
    if (!popup->inherits("QQuickFileDialogImpl") || !popup->property("visible").toBool()) continue;
    shown_ = popup;
    popup->setProperty("modal", true);
    popup->setProperty("closePolicy", kCloseOnEscape);
    auto* footer = popup->property("footer").value<QQuickItem*>();
    QQuickItem* field =
        descendant(footer, [](QQuickItem* i) { return i->objectName() == "fileNameTextField"; });
    QQuickItem* buttons =
        descendant(footer, [](QQuickItem* i) { return i->inherits("QQuickDialogButtonBox"); });
    // The types are spelled out: neither is public.
    QObject* accept = nullptr;
    for (const int& button : kAcceptButtons)
      if (buttons && !accept)
        QMetaObject::invokeMethod(buttons, "standardButton",
                                  QGenericReturnArgument("QQuickAbstractButton*", &accept),
                                  QGenericArgument("QPlatformDialogHelper::StandardButton", &button));
    // Queued: the field hands its text to the dialog when the editing finishes, which
    // follows the accepted signal.
    if (field && accept)
      connect(field, SIGNAL(accepted()), accept, SIGNAL(clicked()),
              Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // The name field shows in the save dialog only.
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* list =
        descendant(content, [](QQuickItem* i) { return i->objectName() == "fileDialogListView"; });
    if (list) {
      FileDialogRows* rows = FileDialogRows::of(popup, list);
      connect(rows, &FileDialogRows::goneFileChosen, this, &DialogFileChooser::takeGoneFile,
              Qt::UniqueConnection);
      rows->start(fromKeyboard);
    }
    if (field && field->isVisible() && list) SaveNameField::of(popup, field, list)->start();
  }
}

QString DialogFileChooser::localPath(const QUrl& file, const QUrl& folder, bool forSaving) {
  if (file.isEmpty()) return {};
  QString path;
  if (file.isLocalFile()) {
    path = file.toLocalFile();
  } else if (file.scheme().isEmpty()) {
    const QString typed = file.path(QUrl::FullyDecoded);
    if (typed.isEmpty()) return {};
    const QString base = folder.isLocalFile() ? folder.toLocalFile() : documentsFolder();
    path = QDir(base).absoluteFilePath(typed);
  } else {
    qInfo() << "The dialog answered with an address that is no local file; nothing chosen";
    return {};
  }
  path = QDir::cleanPath(path);
  if (forSaving && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
  return path;
}

void DialogFileChooser::chooseFileToOpen(Answer answer) {
  wait(Kind::Open, std::move(answer));
  emit openRequested(QUrl::fromLocalFile(documentsFolder()));
}

void DialogFileChooser::chooseFileToSave(const QString& suggestedName, Answer answer) {
  wait(Kind::Save, std::move(answer));
  emit saveRequested(QUrl::fromLocalFile(QDir(documentsFolder()).filePath(suggestedName)));
}

void DialogFileChooser::answer(const QUrl& file, const QUrl& folder) {
  if (!pending_ || closingForGoneFile_) return;
  // The drawn dialog's own selection is the row chosen, by a key, a double click or the
  // accept button; the file dialog's may be one selected before.
  const QUrl chosen =
      kind_ == Kind::Open && !file.isEmpty() && shown_ ? shown_->property("selectedFile").toUrl() : QUrl();
  take(localPath(chosen.isEmpty() ? file : chosen, folder, kind_ == Kind::Save));
}

void DialogFileChooser::take(const QString& path) {
  // The dialog cannot ask itself: the extension may be ours, added after it closed.
  if (kind_ == Kind::Save && !path.isEmpty() && QFileInfo::exists(path)) {
    overwriteTarget_ = path;
    emit overwriteRequested(QFileInfo(path).fileName());
    return;
  }
  reply(path);
}

void DialogFileChooser::confirmOverwrite(bool replace) {
  if (!pending_ || overwriteTarget_.isEmpty()) return;
  const QString target = std::exchange(overwriteTarget_, QString());
  if (replace) {
    reply(target);
  } else {
    // Back to the dialog, on the same name, to choose another.
    emit saveRequested(QUrl::fromLocalFile(target));
  }
}

void DialogFileChooser::takeGoneFile(const QUrl& file) {
  if (!pending_) return;
  {
    // The dialog closes first, as on any answer; its rejection is ours and cancels nothing.
    const QScopedValueRollback closing(closingForGoneFile_, true);
    if (shown_) QMetaObject::invokeMethod(shown_, "reject");
  }
  // Taken as any other file: its reading reports it gone.
  take(localPath(file, QUrl(), kind_ == Kind::Save));
}

void DialogFileChooser::reply(const QString& path) {
  overwriteTarget_.clear();
  Answer done = std::exchange(pending_, nullptr);
  if (!done) return;
  done(path);
  // The answer may have asked again.
  if (!pending_) emit waitingChanged();
}

void DialogFileChooser::wait(Kind kind, Answer answer) {
  // The page has one dialog of each kind; a request that is still waiting when the next
  // one comes counts as cancelled.
  overwriteTarget_.clear();
  Answer earlier = std::exchange(pending_, std::move(answer));
  kind_ = kind;
  if (earlier)
    earlier(QString());
  else
    emit waitingChanged();
}

}  // namespace qm
