#pragma once
// The file chooser of the running program: it asks the QML file dialogs of the page
// (BuildFileDialogs.qml) through its signals and takes their answer through answer().
// Qt's widget dialogs are not available to a Qt Quick program without widgets.

#include <QtQml/qqml.h>

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "exchange/app/filechooser.h"

namespace qm {

class DialogFileChooser : public QObject, public FileChooser {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The build tools make their own file chooser")
  // A request waits for its file: from the request to the answer, through every dialog and
  // question in between, also while none of them shows (one closing, the next to come).
  Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)

 public:
  using QObject::QObject;

  bool waiting() const { return static_cast<bool>(pending_); }

  void chooseFileToOpen(Answer answer) override;
  void chooseFileToSave(const QString& suggestedName, Answer answer) override;

  // The dialog's result: the chosen file, or an empty address when it was cancelled.
  // A name typed into the dialog comes back as a bare relative address; it is taken
  // inside `folder`, the folder the dialog showed. The open dialog's answer is the file of
  // the row the user chose, whatever `file` says: Qt's dialog keeps the file it selected
  // before when the chosen one has gone from the disk, and would have that one read.
  Q_INVOKABLE void answer(const QUrl& file, const QUrl& folder = QUrl());
  // The user's reply to overwriteRequested: replace the file, or choose again.
  Q_INVOKABLE void confirmOverwrite(bool replace);

  // Qt's file dialog as drawn inside the window (this Qt draws it with Qt Quick) closes
  // on a press anywhere outside it and lets that press through to the page, and Enter in
  // its file-name field does nothing. Called once it has opened (its drawn form exists from
  // the first opening on), this makes it modal, leaving it only by its buttons or Escape,
  // lets Enter in the name field press its accept button, names the rows of its folder list
  // and lets the keyboard choose them (FileDialogRows) and, in the save dialog, keeps the
  // name field the user's (SaveNameField). Opened `fromKeyboard`, the row it focuses
  // first shows the focus mark.
  Q_INVOKABLE void holdOpenDialog(QObject* fileDialog, bool fromKeyboard = false);

  // The local path a dialog's answer names: a file address as it stands, a bare name or
  // path taken inside `folder`; a save target without an extension gets ".txt". Empty
  // for no answer or an address that is not a local file.
  static QString localPath(const QUrl& file, const QUrl& folder, bool forSaving);

 signals:
  // Both start in the user's documents folder.
  void openRequested(const QUrl& folder);
  void saveRequested(const QUrl& suggestedFile);
  // The chosen save target exists already; confirmOverwrite() gives the reply.
  void overwriteRequested(const QString& fileName);
  void waitingChanged();

 private:
  enum class Kind { Open, Save };
  void wait(Kind kind, Answer answer);
  // The chosen file's path: asked about first when it would replace a file.
  void take(const QString& path);
  void reply(const QString& path);
  // A row chosen from the keyboard whose file has gone: the answer, and the dialog closed.
  void takeGoneFile(const QUrl& file);

  Answer pending_;
  // Qt's drawn dialog open now, which holds the row the user chose.
  QPointer<QObject> shown_;
  // While takeGoneFile() closes the dialog: the dialog's own answer then is no one's.
  bool closingForGoneFile_ = false;
  Kind kind_ = Kind::Open;
  QString overwriteTarget_;
};

}  // namespace qm
