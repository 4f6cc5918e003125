#include "messages.hpp"

#include <cstdio>

#include "qeb2g/message.hpp"

namespace qeb2g::cli {
namespace {

void to_stderr(const char* text) { std::fputs(text, stderr); }

void discard(const char*) {}

// The text collected while a CapturedMessages is alive.
struct Capture {
  std::string text;
  MessageSink previous = nullptr;
};
thread_local Capture capture;

void collect(const char* text) {
  try {
    capture.text += text;
  } catch (...) {
    // Out of memory while collecting a diagnostic: the message is dropped.
  }
}

}  // namespace

void route_messages_to_stderr(bool quiet) { set_message_sink(quiet ? discard : to_stderr); }

CapturedMessages::CapturedMessages() {
  capture.text.clear();
  capture.previous = set_message_sink(collect);
}

CapturedMessages::~CapturedMessages() { set_message_sink(capture.previous); }

const std::string& CapturedMessages::text() const { return capture.text; }

}  // namespace qeb2g::cli
