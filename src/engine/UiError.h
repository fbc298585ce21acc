#pragma once
#include <stdexcept>
#include <string>

// A screen file that cannot be used: it does not parse, holds an unknown kind or a wrong-typed member, or
// lacks an object the wiring asks for. Names the file (relative to the screen folder) and the object path
// inside it, so the message points at the line to mend.
class UiError : public std::runtime_error {
  public:
    UiError(std::string file, std::string path, const std::string& message)
        : std::runtime_error(file + ": " + (path.empty() ? "" : path + ": ") + message),
          file_(std::move(file)),
          path_(std::move(path)) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

  private:
    std::string file_;
    std::string path_;
};
