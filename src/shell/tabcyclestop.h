#pragma once
// Makes a control that lives in a popup a stop of the page's Tab cycle while it is
// `active`. Qt Quick's Tab never enters a popup from outside, nor leaves one, so a
// control of a popup that is no dialog (a notice's "×" over the foot of the window) is
// out of the keyboard's reach. While active, the control stands in the cycle right after
// `anchor`: the last stop of the page that had the focus when it became active (the
// button whose press raised the notice), or the cycle's last stop when that one is no
// longer in the cycle (the page it is on is covered). Tab and Shift+Tab go through it as
// through any stop; `passOn()`, and `active` turning false while the control has the
// focus, hand the focus to the stop after it, marked, so the keyboard goes on where the
// user was. `active` follows what the control is for, not its visibility: a popup's
// closing transition keeps it visible, and the popup then hands the focus back to the
// page's last focused item, unmarked.
//     Button { id: dismiss; focusPolicy: Qt.TabFocus
//              TabCycleStop { id: stop; control: dismiss; active: notice.shown } }

#include <QtQml/qqml.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QQuickWindow;

namespace qm {

class TabCycleStop : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY controlChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

 public:
  using QObject::QObject;

  QQuickItem* control() const { return control_; }
  void setControl(QQuickItem* control);
  bool active() const { return active_; }
  void setActive(bool active);

  // Gives the stop after this one the focus from the keyboard, when the control has it.
  Q_INVOKABLE void passOn();

 signals:
  void controlChanged();
  void activeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void focusMoved();
  // Whether the item is a stop of the page's cycle: in this window, in no popup.
  bool onPage(const QQuickItem* item) const;
  // The stop the control follows now; null when the page has no stop.
  QQuickItem* anchor() const;
  QQuickItem* after() const;

  QPointer<QQuickItem> control_;
  QPointer<QQuickWindow> window_;
  bool active_ = false;
  // The page's last stop with the focus, and the one the control follows while active.
  QPointer<QQuickItem> lastOnPage_;
  QPointer<QQuickItem> anchor_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace qm
