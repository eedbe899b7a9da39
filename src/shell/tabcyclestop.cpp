#include "shell/tabcyclestop.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace qm {

void TabCycleStop::setControl(QQuickItem* control) {
  if (control_ == control) return;
  if (control_) disconnect(control_, nullptr, this, nullptr);
  control_ = control;
  if (control_) connect(control_, &QQuickItem::windowChanged, this, &TabCycleStop::watch);
  watch(control_ ? control_->window() : nullptr);
  emit controlChanged();
}

void TabCycleStop::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Where the user was when the control came: one Tab from there reaches it. A control
  // that goes with the focus leaves the keyboard nowhere the user sees.
  if (active_)
    anchor_ = lastOnPage_;
  else
    passOn();
  emit activeChanged();
}

void TabCycleStop::passOn() {
  if (!control_ || !control_->hasActiveFocus()) return;
  if (QQuickItem* next = after()) next->forceActiveFocus(Qt::TabFocusReason);
}

void TabCycleStop::watch(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  disconnect(focusWatch_);
  window_ = window;
  if (!window_) return;
  // Before the window hands the key to the focused item, whose Tab would pass the control by.
  window_->installEventFilter(this);
  focusWatch_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &TabCycleStop::focusMoved);
  focusMoved();
}

void TabCycleStop::focusMoved() {
  QQuickItem* item = window_ ? window_->activeFocusItem() : nullptr;
  if (onPage(item) && item->activeFocusOnTab()) lastOnPage_ = item;
}

bool TabCycleStop::onPage(const QQuickItem* item) const {
  if (!item || item == control_ || item->window() != window_) return false;
  for (const QQuickItem* at = item; at; at = at->parentItem())
    if (at->inherits("QQuickPopupItem")) return false;
  return true;
}

QQuickItem* TabCycleStop::anchor() const {
  if (anchor_ && onPage(anchor_) && anchor_->isVisible() && anchor_->isEnabled() &&
      anchor_->activeFocusOnTab())
    return anchor_;
  if (!window_) return nullptr;
  QQuickItem* last = window_->contentItem()->nextItemInFocusChain(false);
  return onPage(last) && last->activeFocusOnTab() ? last : nullptr;
}

QQuickItem* TabCycleStop::after() const {
  QQuickItem* at = anchor();
  return at ? at->nextItemInFocusChain(true) : nullptr;
}

bool TabCycleStop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::KeyPress || !active_ || !control_ ||
      !control_->isVisible())
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool backward =
      key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
  if (!backward && key->key() != Qt::Key_Tab) return false;
  QQuickItem* at = anchor();
  if (!at) return false;
  const Qt::FocusReason reason = backward ? Qt::BacktabFocusReason : Qt::TabFocusReason;
  QQuickItem* focus = window_->activeFocusItem();
  if (focus == control_) {
    (backward ? at : at->nextItemInFocusChain(true))->forceActiveFocus(reason);
    return true;
  }
  // Elsewhere on the page, Tab goes as ever but between the anchor and the stop after it.
  if (!onPage(focus) || (backward ? focus->nextItemInFocusChain(false) != at : focus != at)) return false;
  control_->forceActiveFocus(reason);
  return true;
}

}  // namespace qm
