// Where the library's messages go while the tool runs: standard error, so
// that standard output stays valid CSV; nowhere with --quiet; or, while the
// tool checks an input file, into a buffer it reads back.
#pragma once

#include <string>

namespace qeb2g::cli {

// Routes the library's messages to standard error (quiet: discards them).
void route_messages_to_stderr(bool quiet);

// While alive, the library's messages on this thread are collected instead
// (the tool checks files on its main thread only, before any worker starts).
class CapturedMessages {
 public:
  CapturedMessages();
  ~CapturedMessages();
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;
  const std::string& text() const;
};

}  // namespace qeb2g::cli
