// qeb2g: the library's one output channel.
//
// The only text the library ever produces is a handful of fixed messages
// (element-file errors, the orbit gap warning).  They all pass through
// qeb2g::message, which by default writes them to standard output and flushes
// at once: inside a JVM, C's buffered stdout would otherwise surface late and
// out of order with System.out.  A front end (the command-line tool, a test)
// may route them elsewhere with set_message_sink.
#pragma once

namespace qeb2g {

// A receiver of one complete message text (NUL-terminated, usually ending in
// a newline).  It must not throw.
using MessageSink = void (*)(const char* text);

// Writes one message to the current sink.
void message(const char* text) noexcept;

// Routes every later message of the whole process to `sink`; nullptr restores
// the default (standard output, flushed).  Returns the previous sink (nullptr
// for the default).  The sink is process-wide, not per thread: it describes
// where the host wants diagnostics, which is a property of the process.
MessageSink set_message_sink(MessageSink sink) noexcept;

}  // namespace qeb2g
