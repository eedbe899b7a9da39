#pragma once
// The rows of the folder list in Qt's drawn file dialog, made usable from the keyboard and
// by a screen reader. Qt 6.4 leaves every row's accessible name empty, and Return or Space
// on a row only marks it (Open stays disabled): only the pointer opens a file. Here every
// row is named by its file's name; Return, Enter or Space on a row does what a double
// click does (a folder opens in the list, a file is chosen as the accept button chooses
// it); the arrow keys move the keyboard's focus from the row it is on, marked as on every
// control of the app; and Tab keeps to the dialog's cycle, into the list included (Qt's
// dialog steps from its last button past the rows whenever its list's current row is not
// the first, in the save dialog always).

#include <QObject>
#include <QPointer>

class QQmlComponent;
class QQuickItem;

namespace qm {

class FileDialogRows : public QObject {
  Q_OBJECT

 public:
  // The keeper of the rows of `dialog`, Qt's drawn file dialog, made on the first call and
  // made anew when `list`, the dialog's folder list, is another than the one it keeps.
  static FileDialogRows* of(QObject* dialog, QQuickItem* list);

  // At each opening: from the keyboard, the row the list focuses by itself once it has
  // loaded shows the focus mark.
  void start(bool fromKeyboard);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void nameRows();
  // One row, whose file name changed: what a change in the folder costs is the rows shown.
  void nameChangedRow();
  void followFocus();
  void stop() { markNext_ = false; }

 private:
  FileDialogRows(QObject* dialog, QQuickItem* list);
  void nameRow(QQuickItem* row);
  // The row of the list that has the keyboard's focus, or null.
  QQuickItem* focusedRow() const;
  bool focusRow(int index);
  // Tab or Backtab in the dialog: true when it moved the focus.
  bool stepFocus(bool forward);
  // The app's focus mark on a row, as on every control of ours: Qt's row shows the
  // keyboard's focus only as a faint tint.
  void markFocus(QQuickItem* row);

  // Qt's own, which it may destroy before this keeper goes.
  QPointer<QObject> dialog_;
  QPointer<QQuickItem> list_;
  QPointer<QQuickItem> rows_;
  QQmlComponent* mark_ = nullptr;
  // The row that last had the keyboard's focus: Tab comes back to it.
  QPointer<QQuickItem> lastRow_;
  // The list gives its first row the focus by itself as it opens and each time it has
  // loaded a folder, unmarked; once the dialog was opened or a folder entered from the
  // keyboard, until it closes, that focus is the keyboard's.
  bool markNext_ = false;
  // The key whose press chose a row: its release is the chooser's too.
  int chosenBy_ = 0;
};

}  // namespace qm
