#include "exchange/app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

QString SystemClipboard::text() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text() : QString();
}

}  // namespace qm
