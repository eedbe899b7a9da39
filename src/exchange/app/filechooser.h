#pragma once
// Choosing the file a build is read from or written to. The answer comes later, from the
// event loop, as with any dialog; tests hand the tools a fake that answers at once.

#include <QString>
#include <functional>

namespace qm {

class FileChooser {
 public:
  // The chosen file's local path; empty when the choice was cancelled or failed.
  using Answer = std::function<void(const QString& path)>;

  virtual ~FileChooser() = default;
  // One existing build file (*.txt) to read.
  virtual void chooseFileToOpen(Answer answer) = 0;
  // A file to write, offering `suggestedName` as its name.
  virtual void chooseFileToSave(const QString& suggestedName, Answer answer) = 0;
};

}  // namespace qm
