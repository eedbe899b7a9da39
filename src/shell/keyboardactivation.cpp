/*
 * Resends Enter and Return aimed at a Qt Quick button as a Space press or release to the same
 * item, using one filter on the application.
 */
#include "shell/keyboardactivation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace qm {

void KeyboardActivation::install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->findChild<KeyboardActivation*>(QString(), Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new KeyboardActivation(app));
}

bool KeyboardActivation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Keypad Enter counts as plain, but any other modifier, such as Shift+Enter, passes through
  // untouched.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  // Only buttons: a text field or a list keeps its own meaning of Enter.
  if (!qobject_cast<QQuickItem*>(watched) || !watched->inherits("QQuickAbstractButton")) return false;
  QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
  QCoreApplication::sendEvent(watched, &space);
  // The original key event takes on the Space event's acceptance and is consumed, so the button
  // never also receives Enter.
  event->setAccepted(space.isAccepted());
  return true;
}

}  // namespace qm
