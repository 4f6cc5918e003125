// Points below the Earth's surface and impossible angles, as the package
// reports them: the core's checks (qeb2g/geodesy.hpp), a status per row and
// one warning per kind, and ValueError with the core's message.
#pragma once

#include <cstddef>
#include <string>

#include "common.hpp"

namespace qeb2g::python {

// ValueError "FUNCTION: MESSAGE (row I)" at the first row where check(value)
// gives a message (the core's latitude_error, colatitude_error ...).
void refuse_rows(const Column& c, std::size_t rows, const char* function,
                 const char* (*check)(double));

// The status of every row's value (geodesy::point_status: 0 computed, 1 below
// the surface, -1 not finite), filled by the rows' loop.
class RowStatus {
 public:
  RowStatus(std::size_t rows, bool scalar);
  int* data() { return status_.mutable_data(); }
  // After the loop: one qeb2g.LibraryMessage warning per kind met, naming
  // the first row; then `result`, or with `with_status` (result, status) (for
  // a tuple result, its items followed by status).
  py::object finish(py::object result, bool with_status, const char* function);

 private:
  py::array_t<int> status_;
  std::size_t rows_;
};

}  // namespace qeb2g::python
