/*
 * Checks instants against the years an IGRF model covers, supplies the frames of an instant, and
 * formats values and times as CSV text. FramesOfTimes::at checks a time before building for it and
 * keeps the result until the time changes, so consecutive rows of one time share one build.
 */
#include "frame_time.hpp"

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

std::string igrf_span(const igrf::Model& model) {
  std::string span;
  append_number(span, model.first_year());
  span += " to ";
  append_number(span, model.last_year());
  return span;
}

void check_igrf_time(const Instant& t, std::string_view where, const igrf::Model& model) {
  const double year = igrf::decimal_year(t.days1950);
  // Written as a negated range test so that a NaN year is refused too. Both end years are allowed.
  if (!(year >= model.first_year() && year <= model.last_year())) {
    throw InputError(std::string(where) + ": time " + format_utc(t) +
                     " is outside the IGRF span (" + igrf_span(model) + ")");
  }
}

const frames::Frames& FramesOfTimes::at(const Instant& t, std::string_view where) {
  // Only the last time is kept, and the returned reference is valid until a call with another time
  // replaces the frames. A refused time throws before anything changes, so the stored frames still
  // match jt_.
  if (!frames_ || t.jt[0] != jt_[0] || t.jt[1] != jt_[1]) {
    check_igrf_time(t, where);
    frames_.emplace(t.jt, wind_);
    jt_[0] = t.jt[0];
    jt_[1] = t.jt[1];
  }
  return *frames_;
}

void append_values(std::string& out, std::initializer_list<double> values) {
  for (const double v : values) {
    out += ',';
    append_number(out, v);
  }
}

void append_time_columns(std::string& out, const Instant& t) {
  out += format_utc(t);
  out += ',';
  append_number(out, (t.jt[0] - 2400000.5) + t.jt[1]);
}

}  // namespace qeb2g::cli
