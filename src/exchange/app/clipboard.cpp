/*
 * Reads and writes plain text through the application's QClipboard; when none is available,
 * reading gives empty text and writing does nothing.
 */
#include "exchange/app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

QString SystemClipboard::text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text() : QString();
}

void SystemClipboard::setText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace qm
