#pragma once
// The file chooser of the running program: it asks the QML file dialogs of the page
// (BuildFileDialogs.qml) through its signals and takes their answer through answer().
// Qt's widget dialogs are not available to a Qt Quick program without widgets.

#include <QtQml/qqml.h>

#include <QObject>
#include <QUrl>

#include "exchange/app/filechooser.h"

namespace qm {

class DialogFileChooser : public QObject, public FileChooser {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The build tools make their own file chooser")

 public:
  using QObject::QObject;

  void chooseFileToOpen(Answer answer) override;
  void chooseFileToSave(const QString& suggestedName, Answer answer) override;

  // The dialog's result: the chosen file, or an empty address when it was cancelled.
  Q_INVOKABLE void answer(const QUrl& file);

 signals:
  // Both start in the user's documents folder.
  void openRequested(const QUrl& folder);
  void saveRequested(const QUrl& suggestedFile);

 private:
  void wait(Answer answer);

  Answer pending_;
};

}  // namespace qm
