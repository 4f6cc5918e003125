// Where a subcommand's output goes: standard output, or a file named by
// --out ("-" is standard output).  Text is written as it is produced, through
// a buffer of fixed size, so any number of rows takes bounded memory.
//
//   Output out(args.get("out"));        // nothing or "-": standard output
//   out.write("utc,mjd,gha\n");
//   for (...) out.write(row);            // OutputError when the write fails
//   return out.close();                  // exit_ok, or OutputError
//
// A regular file (or a new one) is written under a temporary name in the
// directory of its real path (a symbolic link is followed, never replaced)
// and renamed over it when closed, so a failed or interrupted run never
// leaves a truncated file under the name, nor the temporary file: it is
// removed on every exit, on SIGINT, SIGTERM, SIGHUP and SIGQUIT too.  Anything
// else (a device, a FIFO, /dev/stdout) is written directly.
#pragma once

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qeb2g::cli {

// Output could not be written (a full disk, a closed pipe): main prints the
// text on standard error and exits with status 1.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A temporary file's path, removed when this goes out of scope or when the
// process is stopped by one of the signals above (the handler removes it and
// re-raises the signal).  Empty: nothing to remove.  At most a few at once.
class TempPath {
 public:
  TempPath() = default;
  explicit TempPath(std::string path) { set(std::move(path)); }
  ~TempPath() { remove(); }
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;

  // Takes `path` as the file to remove (after removing any earlier one).
  void set(std::string path);
  // The file was renamed or is to be kept: nothing to remove any more.
  void release();
  // Removes the file now.
  void remove();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int slot_ = -1;
};

// create_temp: a new file from a mkstemps() pattern ("DIR/NAME-XXXXXX.svg",
// `suffix_length` characters after the Xs), open for writing, its path in
// `temp`; OutputError when it cannot be made.
std::FILE* create_temp(std::string pattern, int suffix_length, TempPath& temp);

class Output {
 public:
  // InputError for an empty name, or a file that cannot be opened.
  explicit Output(std::optional<std::string_view> path = std::nullopt);
  ~Output();  // an unclosed temporary file is removed
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view text);
  // Flushes (and renames a file into place); returns exit_ok.
  int close();
  bool to_stdout() const { return file_ == stdout; }
  // The name in messages: the path, or "standard output".
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void fail(int err);
  std::FILE* file_ = nullptr;
  std::string target_, name_;  // target_: the real path a temporary file replaces
  TempPath temp_;              // empty when written directly
  std::string buffer_;
};

}  // namespace qeb2g::cli
