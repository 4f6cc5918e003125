// Where a subcommand's output goes: standard output, or a file named by
// --out ("-" is standard output).  Text is written as it is produced, through
// a buffer of fixed size, so any number of rows takes bounded memory.
//
//   Output out(args.get("out"));        // nothing or "-": standard output
//   out.write("utc,mjd,gha\n");
//   for (...) out.write(row);            // OutputError when the write fails
//   return out.close();                  // exit_ok, or OutputError
//
// A file is written under a temporary name beside it and renamed when
// closed, so a failed run never leaves a truncated file under the name.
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

class Output {
 public:
  explicit Output(std::optional<std::string_view> path = std::nullopt);
  ~Output();  // an unclosed file is removed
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
  std::string path_, temp_, name_;
  std::string buffer_;
};

}  // namespace qeb2g::cli
