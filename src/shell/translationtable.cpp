/*
 * Builds a TranslationTable from JSON text, keeping only members whose value is a string.
 */
#include "shell/translationtable.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

TranslationTable TranslationTable::fromJson(const QByteArray& json, bool* ok) {
  TranslationTable table;
  const QJsonDocument document = QJsonDocument::fromJson(json);
  // For text that is no object, object() is empty, so the loop adds nothing and an empty table
  // still returns.
  if (ok) *ok = document.isObject();
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isString()) table.captions_.insert(it.key(), it.value().toString());
  }
  return table;
}

}  // namespace qm
