#pragma once
// One locale's captions, keyed by the English caption.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace qm {

class TranslationTable {
 public:
  TranslationTable() = default;

  // Reads a JSON object of caption -> translation; members that are not text are
  // skipped. Nothing (empty table, ok false) when the text is not a JSON object.
  static TranslationTable fromJson(const QByteArray& json, bool* ok = nullptr);

  // The translation, or the key itself when this locale has none.
  QString tr(const QString& key) const { return captions_.value(key, key); }
  bool contains(const QString& key) const { return captions_.contains(key); }
  qsizetype size() const { return captions_.size(); }

 private:
  QHash<QString, QString> captions_;
};

}  // namespace qm
