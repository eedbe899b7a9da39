#pragma once
// The build tools of the page's tools column: "Import Data" reads a build from a file,
// "Paste Build" from the clipboard, "Export Data" writes the current build to a file.
// A build that cannot be applied, a chosen file that cannot be read (gone, or not the
// user's to read) or an export that cannot be written is reported as a red snack bar; a
// cancelled choice, an empty clipboard or a file that is not UTF-8 text changes nothing and
// shows nothing.

#include <QtQml/qqml.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "exchange/app/clipboard.h"
#include "exchange/app/dialogfilechooser.h"
#include "exchange/app/filechooser.h"
#include "shell/snackbarqueue.h"

class QQmlEngine;
class QJSEngine;

namespace qm {

class HomePage;
class ThemeSwitcher;

class BuildTools : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The chooser that the page's file dialogs answer; null when the tools were given
  // another chooser (tests).
  Q_PROPERTY(qm::DialogFileChooser* dialogs READ dialogs CONSTANT)

 public:
  // A build file larger than this is no build; it is left unread, and nothing is shown.
  static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
  // The lead of the notice for a chosen file that cannot be read; its name and the reason
  // follow.
  inline static const QString kUnreadableFile = QStringLiteral(QT_TR_NOOP("Could not read the file "));

  // `secret` (the back end's access token) never appears in a message the tools show.
  BuildTools(HomePage& home, ThemeSwitcher& themes, SnackBarQueue& snackBars, Clipboard& clipboard,
             FileChooser& files, QString secret = {}, QObject* parent = nullptr);
  ~BuildTools() override;

  // The engine's tools, on the engine's shell, the system clipboard and the page's dialogs.
  static BuildTools* create(QQmlEngine* engine, QJSEngine*);

  DialogFileChooser* dialogs() const { return dynamic_cast<DialogFileChooser*>(&files_); }

  Q_INVOKABLE void onimportdata();
  Q_INVOKABLE void onexportdata();
  Q_INVOKABLE void onpastebuild();

 private:
  void importFile(const QString& path);
  void applyBuildText(const QByteArray& text);
  void exportTo(const QString& path, const QByteArray& text);
  void showError(const QString& message);

  HomePage& home_;
  ThemeSwitcher& themes_;
  SnackBarQueue& snackBars_;
  Clipboard& clipboard_;
  FileChooser& files_;
  QString secret_;
  std::unique_ptr<Clipboard> ownedClipboard_;
  std::unique_ptr<DialogFileChooser> ownedChooser_;
};

}  // namespace qm
