#pragma once
// The file-name field of the save dialog that Qt draws inside the window, kept the user's.
// Qt binds the field's text to the dialog's selection, so a move in its folder list writes
// the row's name over the typed one, and the list takes the focus each time it has loaded a
// folder. Here the field opens focused on the proposed name, all of it selected; a folder
// chosen in the list leaves the name alone (a file chosen there gives its name); and focus
// that the list takes by itself, not from a key or the pointer, goes back to the field.

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace qm {

class SaveNameField : public QObject {
  Q_OBJECT

 public:
  // The keeper of the field of `dialog`, Qt's drawn file dialog, made on the first call and
  // made anew when `field`, the dialog's file-name field, or `list`, its folder list, is
  // another than the one it keeps.
  static SaveNameField* of(QObject* dialog, QQuickItem* field, QQuickItem* list);

  // At each opening: the dialog's proposed name in the field, focused and all selected.
  void start();

 private slots:
  void followSelection();
  void followFocus();
  void rememberCursor();
  void stop() { open_ = false; }

 private:
  SaveNameField(QObject* dialog, QQuickItem* field, QQuickItem* list);
  QString text() const;
  void setText(const QString& text);
  void refocus();

  // Qt's own, which it may destroy before this keeper goes.
  QPointer<QObject> dialog_;
  QPointer<QQuickItem> field_;
  QPointer<QQuickItem> list_;
  QPointer<QQuickItem> focused_;
  // The field's selection and cursor while it last had the focus.
  int selectionStart_ = 0;
  int selectionEnd_ = 0;
  int cursor_ = 0;
  // From start() to the dialog's closing: the selection that the dialog sets up as it
  // opens is not the user's.
  bool open_ = false;
  bool following_ = false;
};

}  // namespace qm
