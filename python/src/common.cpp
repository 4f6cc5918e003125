#include "common.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>

#include "qeb2g/batch.hpp"
#include "qeb2g/message.hpp"
#include "qeb2g/tle.hpp"

namespace qeb2g::python {

namespace {
PyObject* input_error = nullptr;  // the class qeb2g.InputError
}  // namespace

PyObject* input_error_category() { return input_error; }

std::string literal(std::string_view text) {
  std::string s;
  for (const char c : text) {
    s += c;
    if (c == '{' || c == '}') s += c;
  }
  return s;
}

void raise_input(const char* function, const std::string& format,
                 std::initializer_list<std::string> names, ErrorKind kind) {
  // The text as the compiled module names things; the public function that
  // called renames from the template.
  std::string detail;
  for (std::size_t k = 0; k < format.size(); ++k) {
    const char c = format[k];
    if ((c == '{' || c == '}') && k + 1 < format.size() && format[k + 1] == c) {
      detail += c;
      ++k;
    } else if (c == '{') {
      // "{k}": names[k] (a template of this binding; anything else is kept).
      const std::size_t close = format.find('}', k);
      std::size_t index = names.size();
      if (close != std::string::npos && close == k + 2 && format[k + 1] >= '0' && format[k + 1] <= '9')
        index = static_cast<std::size_t>(format[k + 1] - '0');
      if (index >= names.size()) {
        detail += c;
        continue;
      }
      detail += *(names.begin() + index);
      k = close;
    } else {
      detail += c;
    }
  }
  const std::string text = *function ? std::string(function) + ": " + detail : detail;
  PyObject* category = kind == ErrorKind::type ? PyExc_TypeError : input_error;
  py::object error = py::reinterpret_steal<py::object>(PyObject_CallFunction(category, "s", text.c_str()));
  if (!error) throw py::error_already_set();
  py::tuple arguments(names.size());
  std::size_t k = 0;
  for (const std::string& n : names) arguments[k++] = py::str(n);
  error.attr("function") = py::str(function);
  error.attr("arguments") = arguments;
  error.attr("template") = py::str(format);
  PyErr_SetObject(category, error.ptr());
  throw py::error_already_set();
}

namespace {

// Follows Python's tuple notation, so a 1-d shape keeps its comma: (3,), against (5, 2) or ().
std::string shape_of(const py::array& a) {
  std::string s = "(";
  for (py::ssize_t k = 0; k < a.ndim(); ++k) {
    if (k) s += ", ";
    s += std::to_string(a.shape(k));
  }
  return s + (a.ndim() == 1 ? ",)" : ")");
}

}  // namespace

py::array_t<double> real_array(const py::handle& value, const char* function, const char* name) {
  // Already C-contiguous float64: taken as it is.
  if (py::array_t<double, py::array::c_style>::check_(value)) {
    return py::reinterpret_borrow<py::array_t<double>>(value);
  }
  py::array array = py::array::ensure(value);
  if (!array) {
    PyErr_Clear();
    raise_input(function,
                "{0} must be a real number or an array of them, not " +
                    literal(std::string(py::str(py::type::handle_of(value).attr("__name__")))),
                {name}, ErrorKind::type);
  }
  const char kind = array.dtype().kind();
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    raise_input(function, "{0} must hold real numbers, not dtype " + literal(std::string(py::str(array.dtype()))),
                {name}, ErrorKind::type);
  }
  auto converted = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
  if (!converted) throw py::error_already_set();
  return converted;
}

Column column(const py::handle& value, const char* function, const char* name) {
  Column c;
  // Python floats (numpy's float64 scalars among them) and ints.
  if (PyFloat_Check(value.ptr())) {
    c.value = PyFloat_AS_DOUBLE(value.ptr());
    return c;
  }
  if (PyLong_CheckExact(value.ptr())) {
    c.value = PyLong_AsDouble(value.ptr());
    if (c.value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return c;
  }
  c.keep = real_array(value, function, name);
  if (c.keep.ndim() > 1) {
    raise_input(function, "{0} must be a scalar or a 1-d array, not of shape " + shape_of(c.keep),
                {name});
  }
  c.scalar = c.keep.ndim() == 0;
  c.rows = c.scalar ? 1 : static_cast<std::size_t>(c.keep.shape(0));
  c.data = c.keep.data();
  return c;
}

Points points(const py::handle& value, const char* function, const char* name) {
  Points p;
  p.keep = real_array(value, function, name);
  const bool one = p.keep.ndim() == 1 && p.keep.shape(0) == 3;
  const bool many = p.keep.ndim() == 2 && p.keep.shape(1) == 3;
  if (!one && !many) {
    raise_input(function, "{0} must have shape (3,) or (N, 3), not " + shape_of(p.keep), {name});
  }
  p.single = one;
  p.rows = one ? 1 : static_cast<std::size_t>(p.keep.shape(0));
  p.data = p.keep.data();
  return p;
}

std::size_t common_rows(const char* function, std::initializer_list<std::size_t> rows,
                        std::initializer_list<const char*> names) {
  std::size_t n = 1;
  const char* first = nullptr;
  auto name = names.begin();
  for (const std::size_t r : rows) {
    if (r != 1) {
      if (!first) {
        n = r;
        first = *name;
      } else if (r != n) {
        raise_input(function,
                    "{0} has " + std::to_string(r) + " rows, {1} has " + std::to_string(n),
                    {*name, first});
      }
    }
    ++name;
  }
  return n;
}

int thread_count(int threads) {
  try {
    return batch::checked_threads(threads, "{0}");
  } catch (const std::invalid_argument& e) {
    raise_input("", e.what(), {"threads"});
  }
}

// --- Rows on the pool, interruptible ---------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// Below this many rows the wake-up of the workers costs more than the rows,
// and no range is long enough to need a look at the signals.
constexpr std::size_t inline_rows = 64;

// The length a range aims at, and how often the main thread looks at the
// signals (a Ctrl-C is answered within about one period plus one range).
constexpr Clock::duration range_time = std::chrono::milliseconds(5);
constexpr int check_period_ms = 50;

std::atomic<std::size_t> fixed_range_rows{0};
unsigned long main_thread = 0;

// Set while this thread waits for a batch of the pool, where a signal
// handler may call the package again: that call must not wait for the pool
// (one batch at a time), it runs on this thread.
thread_local bool waiting_for_pool = false;

// One call of for_rows: the body, the length of its ranges (learnt from the
// time they take) and the exception of a signal handler.
class Rows {
 public:
  Rows(exec::Body body, const void* context) : body_(body), context_(context) {}

  // Rows [begin, end) in ranges, until a handler raised.
  void ranges(std::size_t begin, std::size_t end) {
    while (begin < end && !stop_.load(std::memory_order_relaxed)) {
      const std::size_t k = std::min(end - begin, range_rows());
      const Clock::time_point start = Clock::now();
      body_(context_, begin, begin + k);
      learn(k, Clock::now() - start);
      begin += k;
    }
  }

  // All rows on the calling thread, the signals looked at between ranges.
  void on_this_thread(std::size_t n) {
    Clock::time_point checked = Clock::now();
    const auto period = std::chrono::milliseconds(check_period_ms);
    for (std::size_t begin = 0; begin < n && !stop_.load(std::memory_order_relaxed);) {
      const std::size_t end = std::min(n, begin + range_rows());
      ranges(begin, end);
      begin = end;
      if (begin < n && Clock::now() - checked >= period) {
        interrupted(this);
        checked = Clock::now();
      }
    }
  }

  // A pool chunk.
  static void chunk(const void* self, std::size_t begin, std::size_t end) {
    const_cast<Rows*>(static_cast<const Rows*>(self))->ranges(begin, end);
  }

  // Runs Python's signal handlers (the lock taken meanwhile); true once one
  // raised, its exception kept for raise_kept.
  static bool interrupted(void* self) {
    Rows& r = *static_cast<Rows*>(self);
    if (r.stop_.load(std::memory_order_relaxed)) return true;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0) return false;
    PyErr_Fetch(&r.type_, &r.value_, &r.traceback_);
    r.stop_.store(true, std::memory_order_relaxed);
    return true;
  }

  // With the lock held: raises the kept exception, if any.
  void raise_kept() {
    if (!stop_.load(std::memory_order_relaxed)) return;
    PyErr_Restore(type_, value_, traceback_);
    throw py::error_already_set();
  }

 private:
  std::size_t range_rows() const {
    const std::size_t fixed = fixed_range_rows.load(std::memory_order_relaxed);
    return fixed ? fixed : rows_.load(std::memory_order_relaxed);
  }

  void learn(std::size_t k, Clock::duration took) {
    const auto ns = std::max<Clock::rep>(took.count(), 1);
    const double rows = static_cast<double>(k) * static_cast<double>(range_time.count()) /
                        static_cast<double>(ns);
    rows_.store(static_cast<std::size_t>(std::clamp(rows, 1.0, 1048576.0)),
                std::memory_order_relaxed);
  }

  exec::Body body_;
  const void* context_;
  std::atomic<std::size_t> rows_{16};
  std::atomic<bool> stop_{false};
  PyObject *type_ = nullptr, *value_ = nullptr, *traceback_ = nullptr;
};

}  // namespace

namespace detail {

void run_rows(std::size_t n, int threads, exec::Body body, const void* context) {
  if (n == 0) return;
  const bool main = PyThread_get_thread_ident() == main_thread;
  Rows rows(body, context);
  int status = 0;
  {
    py::gil_scoped_release unlocked;
    if (waiting_for_pool) threads = 1;
    if (n < inline_rows || (threads <= 1 && !main)) {
      // Signals reach the main thread only: another needs no look at them.
      body(context, 0, n);
    } else if (threads <= 1) {
      rows.on_this_thread(n);
    } else {
      const exec::Stop stop{&Rows::interrupted, &rows, check_period_ms};
      struct Waiting {
        Waiting() { waiting_for_pool = true; }
        ~Waiting() { waiting_for_pool = false; }
      } waiting;
      status = exec::run(n, threads, &Rows::chunk, &rows, main ? &stop : nullptr);
    }
  }
  rows.raise_kept();
  if (status < 0) throw std::runtime_error("qeb2g: no worker thread could be started");
}

void run_core(int threads, int (*call)(const void* context, int threads, const exec::Stop* stop),
              const void* context) {
  const bool main = PyThread_get_thread_ident() == main_thread;
  Rows rows(nullptr, nullptr);
  int status = 0;
  {
    py::gil_scoped_release unlocked;
    if (waiting_for_pool) threads = 1;
    const exec::Stop stop{&Rows::interrupted, &rows, check_period_ms};
    struct Waiting {
      explicit Waiting(bool pool) : pool(pool) {
        if (pool) waiting_for_pool = true;
      }
      ~Waiting() {
        if (pool) waiting_for_pool = false;
      }
      bool pool;
    } waiting(threads > 1);
    status = call(context, threads, main ? &stop : nullptr);
  }
  rows.raise_kept();
  if (status < 0) throw std::runtime_error("qeb2g: no worker thread could be started");
}

}  // namespace detail

void note_main_thread() {
  const py::object thread = py::module_::import("threading").attr("main_thread")();
  main_thread = thread.attr("ident").cast<unsigned long>();
}

void set_range_rows(std::size_t rows) { fixed_range_rows.store(rows, std::memory_order_relaxed); }

py::array_t<double> vectors(std::size_t rows, bool single) {
  // The arrays made here and in values are uninitialised, so the caller must write every element.
  if (single) return py::array_t<double>(3);
  return py::array_t<double>({static_cast<py::ssize_t>(rows), py::ssize_t{3}});
}

py::array_t<double> values(std::size_t rows, bool scalar) {
  if (scalar) return py::array_t<double>(std::vector<py::ssize_t>{});
  return py::array_t<double>(static_cast<py::ssize_t>(rows));
}

StateArrays::StateArrays(std::size_t n, bool scalar)
    : position(vectors(n, scalar)),
      velocity(vectors(n, scalar)),
      status(scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                    : py::array_t<int>(static_cast<py::ssize_t>(n))) {}

tle::Choice choice_named(const std::string& rule, const char* function) {
  if (rule == "nearest") return tle::Choice::nearest;
  if (rule == "before") return tle::Choice::latest_not_after;
  raise_input(function, "{0} must be 'nearest' or 'before', not '" + literal(rule) + "'", {"rule"});
}

// --- Messages ---------------------------------------------------------------

namespace {

// A plain pointer that owns nothing: a thread that joined a capture must leave it before the
// capture is destroyed.
thread_local Capture* current = nullptr;

// Messages written on threads outside any capture, until a capture takes
// them over.
std::mutex orphan_mutex;
std::string orphans;

void sink(const char* text) {
  if (Capture* c = current) {
    c->add(text);
    return;
  }
  try {
    std::lock_guard<std::mutex> lock(orphan_mutex);
    orphans += text;
  } catch (...) {
    // Out of memory while keeping a diagnostic: it is dropped.
  }
}

PyObject* library_message = nullptr;  // the warning category

}  // namespace

Capture::Capture() { current = this; }

// Clears the pointer of the destroying thread only.
Capture::~Capture() { current = nullptr; }

void Capture::join() { current = this; }

void Capture::leave() { current = nullptr; }

void Capture::add(const char* text) {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
  } catch (...) {
  }
}

std::string Capture::text() {
  std::string pending;
  {
    // The queue is emptied under its own lock, which is released before mutex_ is taken, so the
    // two are never held together.
    std::lock_guard<std::mutex> lock(orphan_mutex);
    pending.swap(orphans);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  text_ += pending;
  return text_;
}

void Capture::warn() {
  const std::string all = text();
  std::map<std::string, int> counts;
  std::vector<std::string> order;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    if (counts[line]++ == 0) order.push_back(line);
  }
  for (const std::string& line : order) {
    const int n = counts[line];
    const std::string text = n == 1 ? line : line + " (" + std::to_string(n) + " times)";
    // Level 3: the line that called the public function, past the function
    // and its wrapper (qeb2g/_errors.py).
    if (PyErr_WarnEx(library_message, text.c_str(), 3) < 0) throw py::error_already_set();
  }
}

void route_messages() { set_message_sink(sink); }

PyObject* library_message_category() { return library_message; }

}  // namespace qeb2g::python

PYBIND11_MODULE(_core, m) {
  namespace py = pybind11;
  using namespace pybind11::literals;
  using namespace qeb2g::python;
  m.doc() = "qeb2g's computations over numpy arrays (the compiled part of the package).";
  library_message = PyErr_NewExceptionWithDoc(
      "qeb2g.LibraryMessage",
      "A diagnostic of the library (for example the orbit element gap warning).",
      PyExc_UserWarning, nullptr);
  if (!library_message) throw py::error_already_set();
  m.attr("LibraryMessage") = py::handle(library_message);
  input_error = PyErr_NewExceptionWithDoc(
      "qeb2g.InputError",
      "An argument the function refuses (its value or shape): the message names the function "
      "and the argument as the caller gave it.",
      PyExc_ValueError, nullptr);
  if (!input_error) throw py::error_already_set();
  m.attr("InputError") = py::handle(input_error);
  route_messages();
  note_main_thread();
  m.def("_set_range_rows", &set_range_rows, "rows"_a,
        "Fixes the rows of each range of work (0: adaptive); tests only.");
  m.def("max_threads", &qeb2g::batch::pool_size,
        "The most threads a call runs on: the machine's hardware threads, at most 256.");
  init_time(m);
  init_mag(m);
  init_t96(m);
  init_orbit(m);
  init_tle(m);
  init_trace(m);
  init_igrf(m);
  init_frames(m);
  init_geodesy(m);
  init_field(m);
  init_sgp4(m);
  init_drivers(m);
  init_lstar(m);
}
