// Shared pieces of the Python binding: argument checking and broadcasting of
// numpy inputs, evaluation of rows on the library's worker pool (src/exec)
// without the interpreter lock, and the capture of the library's messages.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "exec/pool.hpp"

namespace qeb2g::tle {
enum class Choice;
}

namespace qeb2g::python {

namespace py = pybind11;

// --- Errors of the caller's arguments --------------------------------------
//
// A value or shape a function refuses raises qeb2g.InputError (a ValueError),
// a wrong type TypeError, with the text "FUNCTION: DETAIL".  The exception
// also carries `function`, `arguments` (the argument names DETAIL mentions)
// and `template` (DETAIL with "{0}", "{1}" ... where the names stand), so that
// the package's public functions (qeb2g/_errors.py) put their own name and
// the names their caller wrote (days1950= rather than the days1950 it becomes) in
// place of the compiled module's.  `function` may be empty: the public
// function that called names itself.

enum class ErrorKind { value, type };

// Raises it; `format` is DETAIL with "{k}" for names[k], other braces doubled
// (see literal).
[[noreturn]] void raise_input(const char* function, const std::string& format,
                              std::initializer_list<std::string> names,
                              ErrorKind kind = ErrorKind::value);

// `text` (a value, a file name, a message of the core) as part of a format:
// its braces doubled.
std::string literal(std::string_view text);

// The class qeb2g.InputError.
PyObject* input_error_category();

// A float64 input column: a scalar broadcast to every row (stride 0) or one
// value per row.  `keep` holds the converted array alive.
// A Python int or float is read as its value, without an array.
struct Column {
  py::array_t<double> keep;
  const double* data = nullptr;  // null: the scalar `value`
  double value = 0;
  std::size_t rows = 1;     // 1 for a scalar or a length-1 array
  bool scalar = true;       // a 0-d input (result rows follow the others)
  double operator[](std::size_t i) const { return data ? data[rows == 1 ? 0 : i] : value; }
};

// (N, 3) positions, or one (3,) position.
struct Points {
  py::array_t<double> keep;
  const double* data = nullptr;
  std::size_t rows = 0;
  bool single = false;  // given as shape (3,)
  const double* operator[](std::size_t i) const { return data + 3 * (single ? 0 : i); }
};

// `name` converted to float64 after checking that it holds real numbers
// (bool, complex, object and text arrays raise TypeError naming it).
py::array_t<double> real_array(const py::handle& value, const char* function, const char* name);

// A scalar or a 1-d array of real numbers (ValueError for another shape).
Column column(const py::handle& value, const char* function, const char* name);

// Positions of shape (3,) or (N, 3) (ValueError for another shape).
Points points(const py::handle& value, const char* function, const char* name);

// The common row count of the inputs: every input of more than one row has
// the same count (ValueError naming the first that disagrees).  `names` are
// the argument names in the order of `rows`.
std::size_t common_rows(const char* function, std::initializer_list<std::size_t> rows,
                        std::initializer_list<const char*> names);

// Worker count from the `threads` argument: ValueError below 1
// (batch::checked_threads, the tool's check), at most the pool's size.
int thread_count(int threads);

namespace detail {
// for_rows over a body(context, begin, end).
void run_rows(std::size_t n, int threads, exec::Body body, const void* context);
}  // namespace detail

// Evaluates body(begin, end) over [0, n): on the calling thread when one
// thread is asked for or the rows are few, else in ranges on the library's worker
// pool.  The interpreter lock is released meanwhile.  The body keeps no
// per-thread state (the models' pure evaluations), so the results do not
// depend on where the ranges begin.  On the main thread the work goes in ranges of a
// few milliseconds, and every 50 ms the lock is taken back to run Python's
// signal handlers; when one raises (KeyboardInterrupt for Ctrl-C) the rows
// not begun are skipped and its exception is raised.
template <class F>
void for_rows(std::size_t n, int threads, const F& body) {
  detail::run_rows(
      n, threads,
      [](const void* context, std::size_t begin, std::size_t end) {
        (*static_cast<const F*>(context))(begin, end);
      },
      &body);
}

namespace detail {
// run_core over a call(context, threads, stop).
void run_core(int threads, int (*call)(const void* context, int threads, const exec::Stop* stop),
              const void* context);
}  // namespace detail

// Runs a batch of the core that splits its own work, call(threads, stop),
// with the interpreter lock released.  On the main thread `stop` (else
// null) runs Python's signal handlers every 50 ms; when one raises
// (KeyboardInterrupt for Ctrl-C) the call should return early and the
// exception is raised.  A call made from a signal handler while another
// waits for the pool gets threads = 1 (the core then works on the calling
// thread).  The call returns the core's status: -1 raises RuntimeError (no
// worker thread could be started).
template <class F>
void run_core(int threads, const F& call) {
  detail::run_core(
      threads,
      [](const void* context, int t, const exec::Stop* stop) {
        return (*static_cast<const F*>(context))(t, stop);
      },
      &call);
}

// Result arrays.
py::array_t<double> vectors(std::size_t rows, bool single);  // (rows, 3) or (3,)
py::array_t<double> values(std::size_t rows, bool scalar);   // (rows,) or ()

// The library's messages of one call.  While a Capture is alive, every
// message written on a thread that joined it (join) is appended to it; the
// texts of other threads go to the process-wide queue that every capture
// takes over when it ends.  Message texts may arrive in pieces (one message
// can be several writes): whole lines are kept.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Routes this thread's messages to the capture until leave().
  void join();
  static void leave();

  // The text collected so far (the pending lines of other threads included).
  std::string text();

  // Passes the collected lines to Python's warnings as qeb2g.LibraryMessage,
  // one warning per distinct line with its count.
  void warn();

  void add(const char* text);

 private:
  std::mutex mutex_;
  std::string text_;
};

// The warning category of the library's messages, qeb2g.LibraryMessage.
PyObject* library_message_category();

// Position, velocity and status arrays of satellite states: n rows, or one
// state's shapes when `scalar`.
struct StateArrays {
  py::array_t<double> position, velocity;
  py::array_t<int> status;
  StateArrays(std::size_t n, bool scalar);
  py::tuple tuple() const { return py::make_tuple(position, velocity, status); }
};

// How the set of a time is chosen, from its name ("nearest" or "before");
// ValueError naming `function` for another.
tle::Choice choice_named(const std::string& rule, const char* function);

// Installs the message sink and notes the main thread (module load).
void route_messages();
void note_main_thread();

// Fixes the rows of for_rows's ranges (tests: the results do not depend on
// them); 0 restores the ranges' adaptive length.
void set_range_rows(std::size_t rows);

// Submodule initialisers, one per part of the library.
void init_time(py::module_& m);
void init_mag(py::module_& m);
void init_t96(py::module_& m);
void init_orbit(py::module_& m);
void init_tle(py::module_& m);
void init_trace(py::module_& m);
void init_igrf(py::module_& m);
void init_frames(py::module_& m);
void init_geodesy(py::module_& m);
void init_field(py::module_& m);
void init_sgp4(py::module_& m);
void init_drivers(py::module_& m);
void init_lstar(py::module_& m);

}  // namespace qeb2g::python
