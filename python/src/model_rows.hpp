// The field model of a Python call, built and checked by the library's
// field::make_model row by row: the package passes the model's names and the
// parameters the caller gave (a dict of name -> scalar or array), and every
// refusal is a ValueError "function: <the library's message>", with
// " (row i)" for a row of per-row inputs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common.hpp"
#include "qeb2g/field.hpp"

namespace qeb2g::python {

class ModelRows {
 public:
  // names: internal, external, stop (see field::ModelInputs); params: the
  // parameters given, by their names (field::parameters()).
  ModelRows(const char* function, const std::string& internal, const std::string& external,
            const std::string& stop, const py::dict& params, const std::string& igrf_file = "");

  // The row count of the parameters (1 when all are scalars), with its name.
  std::size_t rows() const { return rows_; }
  const char* rows_name() const { return rows_name_; }
  bool scalar() const { return scalar_; }
  // Whether the parameters are given per row: also for empty arrays (0 rows),
  // whose first row must never be read.
  bool per_row() const { return rows_ != 1; }
  // A parameter's column, when given.
  const Column* given(field::Parameter p) const;

  // check: every row's model of n rows built once, ValueError at the first
  // the library refuses; then the first row's model (the model of all rows
  // when no parameter varies).  Must come before at().
  const field::Model& check(std::size_t n);
  // at: row i's model (checked; safe on any thread), without storing one
  // model per row.
  field::Model at(std::size_t i) const;

 private:
  const char* function_;
  std::string internal_, external_, stop_, igrf_file_;
  std::vector<std::pair<field::Parameter, Column>> columns_;
  std::size_t rows_ = 1;
  const char* rows_name_ = "";
  bool scalar_ = true;
  field::Model first_;  // row 0's model; its SHC model serves every row
};

// ValueError "function: what" for the library's refusal of an input.
[[noreturn]] void refuse(const char* function, const std::exception& e,
                         const std::string& where = "");

}  // namespace qeb2g::python
