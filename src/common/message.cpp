/*
 * Sends text to a replaceable process-wide sink, or to stdout while none is set.
 */
#include "qeb2g/message.hpp"

#include <atomic>
#include <cstdio>

namespace qeb2g {
namespace {

std::atomic<MessageSink> current_sink{nullptr};

void write_stdout(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

void message(const char* text) noexcept {
  // Loaded once, so a concurrent swap cannot null the pointer between test and call.
  MessageSink sink = current_sink.load(std::memory_order_acquire);
  (sink ? sink : write_stdout)(text);
}

MessageSink set_message_sink(MessageSink sink) noexcept {
  return current_sink.exchange(sink, std::memory_order_acq_rel);
}

}  // namespace qeb2g
