#include "model_rows.hpp"

namespace qeb2g::python {

void refuse(const char* function, const std::exception& e, const std::string& where) {
  throw py::value_error(std::string(function) + ": " + e.what() + where);
}

ModelRows::ModelRows(const char* function, const std::string& internal,
                     const std::string& external, const std::string& stop, const py::dict& params,
                     const std::string& igrf_file)
    : function_(function), internal_(internal), external_(external), stop_(stop),
      igrf_file_(igrf_file) {
  for (const auto& [key, value] : params) {
    const std::string name = py::str(key);
    const field::ParameterInfo* p = field::find_parameter(name);
    if (!p || name != p->name)
      throw py::type_error(std::string(function) + ": unknown model parameter '" + name + "'");
    columns_.emplace_back(p->id, column(value, function, p->name));
  }
  for (const auto& [p, c] : columns_) {
    scalar_ = scalar_ && c.scalar;
    if (c.rows != 1) {
      if (rows_ == 1) {
        rows_ = c.rows;
        rows_name_ = field::info(p).name;
      } else if (c.rows != rows_) {
        throw py::value_error(std::string(function) + ": " + field::info(p).name + " has " +
                              std::to_string(c.rows) + " rows, " + rows_name_ + " has " +
                              std::to_string(rows_));
      }
    }
  }
}

const Column* ModelRows::given(field::Parameter p) const {
  for (const auto& [q, c] : columns_)
    if (q == p) return &c;
  return nullptr;
}

std::vector<field::Model> ModelRows::models(std::size_t n) const {
  field::ModelInputs in;
  in.internal = internal_;
  in.external = external_;
  in.stop = stop_;
  in.igrf_file = igrf_file_;
  const std::size_t count = per_row() ? n : 1;
  std::vector<field::Model> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (const auto& [p, c] : columns_) in[p] = c[i];
    try {
      out.push_back(field::make_model(in));
      in.igrf_model = out.back().igrf_model;  // the SHC file read once
    } catch (const field::ModelError& e) {
      refuse(function_, e, per_row() ? " (row " + std::to_string(i) + ")" : "");
    }
  }
  return out;
}

}  // namespace qeb2g::python
