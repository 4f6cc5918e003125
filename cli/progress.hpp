// A progress bar on standard error for long work, drawn only when standard
// error is a terminal and only once the work has taken more than a second,
// so short runs, pipes and log files never see it; and not when the rows go
// to that same terminal on standard output (they show the progress, and a
// bar would be drawn over them).
//
//   Progress progress("field", points.size());   // the label and the units of work
//   ... progress.advance(n) after each n units, from any thread ...
//   // the destructor (or done()) erases the bar
//
// advance() is one relaxed atomic addition; the bar is drawn by a thread of
// its own about five times a second, so the work's threads never wait for
// the terminal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qeb2g::cli {

class Progress {
 public:
  // `total`: units of work (0: unknown, the bar then shows only the count);
  // `rows_on_stdout`: the work writes its rows to standard output (false for
  // a picture written to a file, say).
  Progress(std::string_view label, std::uint64_t total, bool rows_on_stdout = true);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void advance(std::uint64_t units = 1) { done_.fetch_add(units, std::memory_order_relaxed); }
  // Stops the bar and erases it (before a final message, say); idempotent.
  void done();

  // When bars are drawn: standard error is a terminal and standard output
  // is not one while rows go there (after a second of work), or
  // QEB2G_PROGRESS=1 is set (from the start, on any standard error: for
  // tests); QEB2G_PROGRESS=0 turns bars off.
  enum class Mode { off, terminal, forced };
  static Mode mode(bool rows_on_stdout);

 private:
  void run();
  void draw(bool final_line);

  std::string label_;
  std::uint64_t total_;
  std::atomic<std::uint64_t> done_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool forced_ = false;
  std::thread thread_;
};

}  // namespace qeb2g::cli
