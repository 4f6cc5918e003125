/*
 * Shows progress on standard error from a separate thread. The constructor starts that thread
 * unless mode says off; run then redraws at intervals until done sets stop_ and wakes it. done
 * also joins the thread and may be called again, as the destructor does.
 */
#include "progress.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace qeb2g::cli {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto first_draw = std::chrono::seconds(1);
constexpr auto redraw = std::chrono::milliseconds(200);
constexpr int bar_width = 30;

}  // namespace

Progress::Mode Progress::mode(bool rows_on_stdout) {
  if (const char* env = std::getenv("QEB2G_PROGRESS")) {
    // Any other value falls through to the terminal tests.
    if (std::strcmp(env, "1") == 0) return Mode::forced;
    if (std::strcmp(env, "0") == 0) return Mode::off;
  }
  if (::isatty(STDERR_FILENO) != 1) return Mode::off;
  // Rows and bar on the same terminal would overwrite each other.
  return rows_on_stdout && ::isatty(STDOUT_FILENO) == 1 ? Mode::off : Mode::terminal;
}

Progress::Progress(std::string_view label, std::uint64_t total, bool rows_on_stdout)
    : label_(label), total_(total) {
  const Mode m = mode(rows_on_stdout);
  if (m == Mode::off) return;
  forced_ = m == Mode::forced;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread, no bar: the work itself is unaffected.
  }
}

Progress::~Progress() { done(); }

void Progress::done() {
  {
    // Setting stop_ under the mutex keeps run from missing the wake-up between its test and its
    // wait.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Progress::run() {
  std::unique_lock lock(mutex_);
  // Work that ends within the first second draws nothing, so there is nothing to erase.
  if (!forced_ && wake_.wait_for(lock, first_draw, [this] { return stop_; })) return;
  while (!stop_) {
    draw(false);
    wake_.wait_for(lock, redraw, [this] { return stop_; });
  }
  draw(true);
}

void Progress::draw(bool final_line) {
  const std::uint64_t done = done_.load(std::memory_order_relaxed);
  char line[160];
  if (final_line) {
    // Erase the bar: carriage return, blanks, carriage return.
    std::snprintf(line, sizeof line, "\r%*s\r", bar_width + 48, "");
  } else if (total_ > 0) {
    // Capping the share at 1 keeps `filled` within the bar. With 50 of 200 done, the share is 0.25
    // and 7 of 30 cells are filled.
    const double share = done >= total_ ? 1.0 : double(done) / double(total_);
    const int filled = static_cast<int>(share * bar_width);
    char bar[bar_width + 1];
    for (int k = 0; k < bar_width; ++k) bar[k] = k < filled ? '#' : '.';
    bar[bar_width] = '\0';
    std::snprintf(line, sizeof line, "\r%.20s [%s] %5.1f%% %llu/%llu", label_.c_str(), bar,
                  100.0 * share, static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total_));
  } else {
    std::snprintf(line, sizeof line, "\r%.20s %llu", label_.c_str(),
                  static_cast<unsigned long long>(done));
  }
  std::fputs(line, stderr);
  std::fflush(stderr);
}

}  // namespace qeb2g::cli
