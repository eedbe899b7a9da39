#pragma once
// The community sites of the toolbox page: their titles, addresses and pictures from the
// deployment settings, and how the page shows them: embedded in web views, or (where
// no web view is used) as a picture with a button that opens the site in the browser.

#include <QtQml/qqml.h>

#include <QObject>
#include <QUrl>
#include <QVariantList>

class QQmlEngine;
class QJSEngine;

namespace qm {

class AppShell;

// An address from the settings that a picture or a web view may load: https, or http to
// this machine alone (local pages and tests). Anything else gives an empty address.
QUrl loadableSiteAddress(const QString& address);

class CommunitySites : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // True: each tab embeds its site in a web view. False: a picture and a button.
  Q_PROPERTY(bool embedded READ embedded NOTIFY embeddedChanged)
  // The two sites in tab order, each {title, homeAddress, pictureAddress}; the two
  // addresses are empty when they may not be loaded.
  Q_PROPERTY(QVariantList sites READ sites CONSTANT)

 public:
  // Web views everywhere but on Windows, which shows pictures and buttons.
  static constexpr bool kEmbeddedByDefault =
#ifdef Q_OS_WIN
      false;
#else
      true;
#endif

  explicit CommunitySites(AppShell& shell, QObject* parent = nullptr);
  static CommunitySites* create(QQmlEngine* engine, QJSEngine*);

  bool embedded() const {
    return embedded_;
  }
  // Tests show the picture variant on any system.
  void setEmbedded(bool embedded);
  QVariantList sites() const;

  // The site button: opens the site's home address in the browser, when it is https.
  Q_INVOKABLE void open(int index);

 signals:
  void embeddedChanged();

 private:
  AppShell& shell_;
  bool embedded_ = kEmbeddedByDefault;
};

}  // namespace qm
