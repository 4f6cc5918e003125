// One-based view of a coefficient table.
//
// The model's formulas number coefficients from 1 (A(1) .. A(N)); OneBased
// maps that numbering to the 0-based C++ array once, so code reads
// A(i + 6) exactly as the formula does.  It views a table or any run inside
// one (e.g. the scale lengths that follow the amplitudes of a shielding
// table).
#pragma once

namespace qeb2g::t96 {

class OneBased {
 public:
  // first: the entry numbered 1.
  constexpr explicit OneBased(const double* first) : first_(first) {}
  // Entry i, i = 1, 2, ...
  constexpr double operator()(int i) const { return first_[i - 1]; }
  // The run that starts at entry i, itself numbered from 1.
  constexpr OneBased from(int i) const { return OneBased(first_ + (i - 1)); }
  // Pointer to entry 1, for passing the table on.
  constexpr const double* data() const { return first_; }

 private:
  const double* first_;
};

}  // namespace qeb2g::t96
