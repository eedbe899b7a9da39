#pragma once
// The system clipboard as the tools column and the share-link dialog use it: plain text
// or nothing. Tests hand them a fake.

#include <QString>

namespace qm {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The plain-text content; empty when the clipboard holds no text.
  virtual QString text() = 0;
  virtual void setText(const QString& text) = 0;
};

class SystemClipboard : public Clipboard {
 public:
  QString text() override;
  void setText(const QString& text) override;
};

}  // namespace qm
