#pragma once
// The system clipboard as the tools column reads it: plain text or nothing. Tests hand
// the tools a fake.

#include <QString>

namespace qm {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The plain-text content; empty when the clipboard holds no text.
  virtual QString text() = 0;
};

class SystemClipboard : public Clipboard {
 public:
  QString text() override;
};

}  // namespace qm
