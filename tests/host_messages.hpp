// Collects the library's messages during a test instead of printing them.
#pragma once

#include <mutex>
#include <string>

#include "qeb2g/message.hpp"

namespace qeb2g::orbit::test {

class CapturedMessages {
 public:
  CapturedMessages() { previous_ = set_message_sink(&collect); }
  ~CapturedMessages() { set_message_sink(previous_); }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

  // Everything written since construction or the last take(); clears it.
  std::string take() {
    std::lock_guard<std::mutex> lock(mutex());
    std::string all;
    all.swap(text());
    return all;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::string& text() {
    static std::string t;
    return t;
  }
  static void collect(const char* message) {
    std::lock_guard<std::mutex> lock(mutex());
    text() += message;
  }
  MessageSink previous_;
};

}  // namespace qeb2g::orbit::test
