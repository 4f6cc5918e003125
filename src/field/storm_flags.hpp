// The 2001 and 2005 models' point statuses as field::Flag values.
#pragma once

#include "qeb2g/field.hpp"
#include "t01/t01.hpp"

namespace qeb2g::field::detail {

// status_invalid gives NaN, which every caller sees: no flag for it.
inline int storm_flags(int status) {
  if (status < 0) return 0;
  return (status & t01::flag_tailward ? flag_tailward : 0) |
         (status & t01::flag_not_converged ? flag_not_converged : 0);
}

}  // namespace qeb2g::field::detail
