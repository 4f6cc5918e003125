/*
 * Gathers text in a buffer and passes it to a C stream, either stdout or a temporary file. Callers
 * must finish with close, which writes the last buffered text; the destructor does not, even for
 * standard output.
 */
#include "output.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "cli_error.hpp"

namespace qeb2g::cli {
namespace {

constexpr std::size_t buffer_size = 1 << 16;

}  // namespace

Output::Output(std::optional<std::string_view> path) {
  buffer_.reserve(buffer_size);
  if (!path || *path == "-") {
    file_ = stdout;
    name_ = "standard output";
    return;
  }
  path_ = std::string(*path);
  name_ = path_;
  // The process id keeps two runs with the same target from sharing a temporary file.
  temp_ = path_ + ".part" + std::to_string(::getpid());
  file_ = std::fopen(temp_.c_str(), "wb");
  if (!file_) throw InputError("cannot write " + path_ + ": " + std::strerror(errno));
}

Output::~Output() {
  if (file_ && file_ != stdout) {
    std::fclose(file_);
    std::remove(temp_.c_str());
  }
}

void Output::fail(int err) {
  throw OutputError("cannot write " + name_ + (err ? std::string(": ") + std::strerror(err) : ""));
}

void Output::write(std::string_view text) {
  if (buffer_.size() + text.size() > buffer_size && !buffer_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) fail(errno);
    buffer_.clear();
  }
  // Oversized text bypasses the buffer, which was emptied above, so the order is kept.
  if (text.size() > buffer_size) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
  } else {
    buffer_ += text;
  }
}

int Output::close() {
  if (!buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    fail(errno);
  }
  buffer_.clear();
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
  if (file_ != stdout) {
    std::FILE* f = file_;
    // Cleared first because fclose ends the stream even when it fails; the destructor would
    // otherwise close it again.
    file_ = nullptr;
    if (std::fclose(f) != 0) {
      const int err = errno;
      std::remove(temp_.c_str());
      fail(err);
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
      // Saved before std::remove, which may change errno.
      const int err = errno;
      std::remove(temp_.c_str());
      fail(err);
    }
  }
  return exit_ok;
}

}  // namespace qeb2g::cli
