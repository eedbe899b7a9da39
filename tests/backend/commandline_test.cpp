// Command lines the program refuses before it touches a database or a port.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "backendtestsupport.h"

namespace qm::backendtest {
namespace {

TEST(CommandLine, RefusedLinesExitWithStatus2AndAddNothing) {
  testing::BackendFixture fixture;
  const QString db = fixture.databasePath();
  const QString shortToken = QDir(QFileInfo(db).absolutePath()).filePath("short-token");
  {
    QFile file(shortToken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(255, 'a') + '\n');
  }
  const QStringList video{"add-video",
                          "--database",
                          db,
                          "--title",
                          "T",
                          "--user",
                          "U",
                          "--image-link",
                          "https://i.example.org/p.png"};
  const QStringList cases[] = {
      {"launch"},
      {"serve", "--listen", "127.0.0.1"},
      {"serve", "--listen", "127.0.0.1:65536"},
      {"serve", "--database", db, "--database-url", "postgresql://u@127.0.0.1/d"},
      // A password on the command line shows in every process list.
      {"serve", "--database-url", "postgresql://u:secret@127.0.0.1:5432/d"},
      {"serve", "--database-url", "postgresql://u@127.0.0.1:5432/d?host=/tmp"},
      {"serve", "--database", db, "--token-file", shortToken},
      {"serve", "--database", db, "--token", "abc"},
      {"serve", "--database", db, "--database-connections", "0"},
      {"serve", "--database", db, "--database-connections", "8x"},
      video + QStringList{"--video-link", "http://v.example.org/1"},
      video + QStringList{"--video-link", "http://128.0.0.1/1"},
      video + QStringList{"--video-link", "http://127.0.0.1.example.org/1"},
      video + QStringList{"--video-link", "http://10.0.0.1/1"},
      video + QStringList{"--video-link", "javascript:alert(1)"},
      video + QStringList{"--video-link", "https://v.example.org/1", "--build-link", "ftp://b.example.org/1"},
      video + QStringList{"--video-link", "https://v.example.org/1", "--title", "twice"},
      QStringList{"add-video", "--database", db, "--user", "U", "--video-link", "https://v.example.org/1",
                  "--image-link", "https://i.example.org/p.png"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(fixture.runCommand(arguments), 2) << fixture.log().toStdString();
  }
  // A refused add-video never opened the database.
  EXPECT_FALSE(QFile::exists(db));
  // The refusal of a link names every loopback address it would take.
  EXPECT_TRUE(fixture.log().contains("must be an https address (or http to 127.0.0.0/8, ::1 or localhost)"))
      << fixture.log().toStdString();
}

// The README's example, a build link to a server on this machine, and the other loopback
// forms.
TEST(CommandLine, LinksMayBeHttpsOrPlainHttpToALoopbackHost) {
  testing::BackendFixture fixture;
  const QStringList links[] = {
      {"--video-link", "https://video.example.org/watch/1", "--image-link", "https://video.example.org/1.jpg",
       "--build-link", "http://127.0.0.1:8080/build.html?id=1"},
      {"--video-link", "http://localhost:8080/v", "--image-link", "http://[::1]:8080/p.png", "--build-link",
       "http://127.1.2.3/build.html?id=2"},
  };
  for (const QStringList& link : links) {
    SCOPED_TRACE(link.join(' ').toStdString());
    EXPECT_EQ(0, fixture.addVideo(QStringList{"--title", "T", "--user", "U"} + link))
        << fixture.log().toStdString();
  }
}

}  // namespace
}  // namespace qm::backendtest
