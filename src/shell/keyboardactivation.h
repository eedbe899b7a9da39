#pragma once
// Enter and Return press the focused button, as Space does. Qt Quick's buttons (Button,
// ToolButton, ItemDelegate, CheckBox, Switch, RadioButton, and every control built on
// AbstractButton) take only Space; this filter, installed once on the application,
// hands them Enter and Return as Space, so no control needs its own key handler.

#include <QObject>

namespace qm {

class KeyboardActivation : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Installs one filter on the running application; further calls do nothing.
  static void install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qm
