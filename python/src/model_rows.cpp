/*
 * Turns the parameters of a Python call into field models, one for all rows or one per row. The
 * constructor reads the dict into columns and settles a common row count, check() builds every
 * row's model once to find refusals, and at() builds a row's model again on demand. check() must
 * run first, because at() takes its stored first model or that model's IGRF data.
 */
#include "model_rows.hpp"

namespace qeb2g::python {

void refuse(const char* function, const std::exception& e, const std::string& where) {
  // qeb2g.InputError (a ValueError) with the core's message as it stands.
  raise_input(function, literal(std::string(e.what()) + where), {});
}

ModelRows::ModelRows(const char* function, const std::string& internal,
                     const std::string& external, const std::string& stop, const py::dict& params,
                     const std::string& igrf_file)
    : function_(function), internal_(internal), external_(external), stop_(stop),
      igrf_file_(igrf_file) {
  for (const auto& [key, value] : params) {
    const std::string name = py::str(key);
    const field::ParameterInfo* p = field::find_parameter(name);
    // The exact name is required, even if the lookup also accepts another spelling.
    if (!p || name != p->name)
      throw py::type_error(std::string(function) + ": unknown model parameter '" + name + "'");
    columns_.emplace_back(p->id, column(value, function, p->name));
  }
  for (const auto& [p, c] : columns_) {
    scalar_ = scalar_ && c.scalar;
    // Columns of one row fit any count. Rows of 1, 5, 1 give 5; 5 then 3 is an error naming both
    // parameters.
    if (c.rows != 1) {
      if (rows_ == 1) {
        rows_ = c.rows;
        rows_name_ = field::info(p).name;
      } else if (c.rows != rows_) {
        raise_input(function,
                    "{0} has " + std::to_string(c.rows) + " rows, {1} has " + std::to_string(rows_),
                    {field::info(p).name, rows_name_});
      }
    }
  }
}

// The pointer leads into columns_, so it is valid only as long as this object.
const Column* ModelRows::given(field::Parameter p) const {
  for (const auto& [q, c] : columns_)
    if (q == p) return &c;
  return nullptr;
}

const field::Model& ModelRows::check(std::size_t n) {
  field::ModelInputs in;
  in.internal = internal_;
  in.external = external_;
  in.stop = stop_;
  in.igrf_file = igrf_file_;
  // With per-row parameters and n of 0 nothing is built, and the default first_ is returned.
  for (std::size_t i = 0; i < (per_row() ? n : 1); ++i) {
    for (const auto& [p, c] : columns_) in[p] = c[i];
    try {
      const field::Model m = field::make_model(in);
      if (i == 0) {
        first_ = m;
        in.igrf_model = m.igrf_model;  // the SHC file read once
      }
    } catch (const field::ModelError& e) {
      refuse(function_, e, per_row() ? " (row " + std::to_string(i) + ")" : "");
    }
  }
  return first_;
}

field::Model ModelRows::at(std::size_t i) const {
  if (!per_row()) return first_;
  field::ModelInputs in;
  in.internal = internal_;
  in.external = external_;
  in.stop = stop_;
  in.igrf_model = first_.igrf_model;
  for (const auto& [p, c] : columns_) in[p] = c[i];
  return field::make_model(in);  // check() built it once already
}

}  // namespace qeb2g::python
