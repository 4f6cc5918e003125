/*
 * Checks input rows and reports on computed ones. refuse_rows raises an error at the first bad
 * input, before any work is done. RowStatus instead holds one code per row, which the caller's
 * loop fills through data(), and finish() then sums the codes up in messages and returns the
 * result.
 */
#include "surface.hpp"

#include "qeb2g/field.hpp"
#include "qeb2g/geodesy.hpp"

namespace qeb2g::python {

void refuse_rows(const Column& c, std::size_t rows, const char* function,
                 const char* (*check)(double)) {
  // A single value is tested once, and its error names row 0.
  for (std::size_t i = 0; i < (c.rows == 1 ? 1 : rows); ++i) {
    if (const char* text = check(c[i])) {
      raise_input(function, literal(text) + " (row " + std::to_string(i) + ")", {});
    }
  }
}

RowStatus::RowStatus(std::size_t rows, bool scalar)
    : status_(scalar ? py::array_t<int>(std::vector<py::ssize_t>{})
                     : py::array_t<int>(static_cast<py::ssize_t>(rows))),
      rows_(rows) {}

py::object RowStatus::finish(py::object result, bool with_status, const char* function) {
  const int* s = status_.data();
  struct Kind {
    int status;
    const char* what;
    std::size_t count = 0, first = 0;
  } kinds[] = {{geodesy::point_below_surface, "more than 20 km below the Earth's surface (status 1)"},
               {geodesy::point_not_finite, "not finite (status -1)"},
               {field::point_outside_domain,
                "beyond the model's stated domain, tailward of x = -15 RE (status 2)"}};
  // Statuses 0, 1, 1, -1 report two rows below the surface, the first at row 1, and one not
  // finite, at row 3.
  for (std::size_t i = 0; i < rows_; ++i)
    for (Kind& k : kinds)
      if (s[i] == k.status && k.count++ == 0) k.first = i;
  Capture capture;
  for (const Kind& k : kinds) {
    if (k.count == 0) continue;
    capture.add((std::string(function) + ": " + std::to_string(k.count) +
                 (k.count == 1 ? " row " : " rows ") + k.what + ", the first at row " +
                 std::to_string(k.first) + "\n")
                    .c_str());
  }
  capture.warn();
  if (!with_status) return result;
  // A tuple is extended, not nested.
  if (py::isinstance<py::tuple>(result)) {
    py::list items(result);
    items.append(status_);
    return py::tuple(items);
  }
  return py::make_tuple(result, status_);
}

}  // namespace qeb2g::python
