#include "exchange/app/buildtools.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "exchange/buildrecord.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/themeswitcher.h"
#include "state/jsontext.h"

namespace qm {

namespace {

// What reading the chosen file gave: its bytes, or why it could not be read (empty for a
// file too large to be a build).
struct BuildFile {
  std::optional<QByteArray> bytes;
  QString error;
};

// The file at `path`, opened and read once: what it holds then is what is imported, so a
// file that went or changed after it was chosen is never mistaken for another.
BuildFile readBuildFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, file.errorString()};
  if (file.size() > BuildTools::kMaxFileSize) {
    qInfo("The chosen file holds %lld bytes, too many for a build; nothing imported", file.size());
    return {};
  }
  QByteArray bytes = file.read(BuildTools::kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError) return {std::nullopt, file.errorString()};
  if (bytes.size() > BuildTools::kMaxFileSize) return {};
  return {std::move(bytes), {}};
}

bool isUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString decoded = decoder.decode(bytes);  // decodes on conversion
  return !decoder.hasError();
}

// Masks in `message` every stretch of 8 or more characters (the whole secret, when it is
// shorter) that is part of the secret: a message may quote what the user pasted, and a
// pasted secret must not end up on screen, not even cut short.
QString withoutSecret(const QString& message, const QString& secret) {
  const qsizetype shortest = std::min<qsizetype>(8, secret.size());
  if (shortest == 0) return message;
  QString out;
  qsizetype i = 0;
  while (i < message.size()) {
    qsizetype longest = 0;
    for (qsizetype j = 0; j < secret.size(); ++j) {
      qsizetype n = 0;
      while (i + n < message.size() && j + n < secret.size() && message[i + n] == secret[j + n]) ++n;
      longest = std::max(longest, n);
    }
    if (longest >= shortest) {
      out += QStringLiteral("***");
      i += longest;
    } else {
      out += message[i++];
    }
  }
  return out;
}

}  // namespace

BuildTools::BuildTools(HomePage& home, ThemeSwitcher& themes, SnackBarQueue& snackBars, Clipboard& clipboard,
                       FileChooser& files, QString secret, QObject* parent)
    : QObject(parent),
      home_(home),
      themes_(themes),
      snackBars_(snackBars),
      clipboard_(clipboard),
      files_(files),
      secret_(std::move(secret)) {}

BuildTools::~BuildTools() = default;

BuildTools* BuildTools::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto clipboard = std::make_unique<SystemClipboard>();
  auto chooser = std::make_unique<DialogFileChooser>();
  auto* tools = new BuildTools(shell->home(), shell->themes(), *SnackBarQueue::of(engine), *clipboard,
                               *chooser, shell->settings().accessToken, engine);
  tools->ownedClipboard_ = std::move(clipboard);
  tools->ownedChooser_ = std::move(chooser);
  QJSEngine::setObjectOwnership(tools, QJSEngine::CppOwnership);
  return tools;
}

void BuildTools::onimportdata() {
  files_.chooseFileToOpen([self = QPointer(this)](const QString& path) {
    if (self && !path.isEmpty()) self->importFile(path);
  });
}

void BuildTools::onpastebuild() {
  const QString text = clipboard_.text();
  if (text.isEmpty()) return;
  applyBuildText(text.toUtf8());
}

void BuildTools::onexportdata() {
  // The build as it is at the press, whatever happens while the dialog is open.
  const QByteArray text = QByteArray::fromStdString(exportdata(home_.state()));
  const QString name = QString::fromStdString(home_.state().currentcharacter) + QStringLiteral(".txt");
  files_.chooseFileToSave(name, [self = QPointer(this), text](const QString& path) {
    if (self && !path.isEmpty()) self->exportTo(path, text);
  });
}

void BuildTools::importFile(const QString& path) {
  const auto [bytes, error] = readBuildFile(path);
  if (!error.isEmpty()) {
    qInfo("The chosen file could not be read: %s", qPrintable(error));
    snackBars_.showWithDetail(kUnreadableFile,
                              QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
    return;
  }
  if (!bytes) return;
  if (!isUtf8(*bytes)) {
    qInfo("The chosen file (%lld bytes) is not UTF-8 text; nothing imported", qlonglong(bytes->size()));
    return;
  }
  applyBuildText(*bytes);
}

void BuildTools::applyBuildText(const QByteArray& text) {
  // The text comes from outside and may hold anything: its size is all the log gets.
  qInfo("Reading a build text of %lld bytes", qlonglong(text.size()));
  Int themeId = themes_.currentId();
  std::optional<std::string> error;
  std::ostringstream progress;
  home_.setState([&](MyHomePageState& s) {
    error = setbuild(s, themeId, std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                     &progress);
  });
  if (error) {
    showError(QString::fromStdString(*error));
    return;
  }
  // The record's character comes with its theme; the rebuild takes the character from it.
  themes_.setTheme(static_cast<int>(themeId));
  std::istringstream lines(progress.str());
  for (std::string line; std::getline(lines, line);)
    qInfo().noquote() << QString::fromStdString(readableText(line, 40));
}

void BuildTools::exportTo(const QString& path, const QByteArray& text) {
  // Written next to the target and renamed over it at the end, so a failed write leaves
  // any earlier file of that name whole.
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
  if (written) return;
  qInfo("Exporting the build failed: %s", qPrintable(file.errorString()));
  showError(QStringLiteral("could not save %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

void BuildTools::showError(const QString& message) {
  snackBars_.showWithDetail(QStringLiteral(QT_TR_NOOP("Error: ")), withoutSecret(message, secret_));
}

}  // namespace qm
