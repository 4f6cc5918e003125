// The frames and IGRF of a row's time, for the subcommands that take a time
// per row (convert, igrf, field): built once per distinct time.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "qeb2g/frames.hpp"
#include "qeb2g/igrf.hpp"
#include "time_arg.hpp"

namespace qeb2g::cli {

// check_igrf_time: InputError "WHERE: time T is outside the IGRF-14 span
// (1900.0 to 2030.0)" unless the instant lies in it.
void check_igrf_time(const Instant& t, std::string_view where,
                     const igrf::Model& model = igrf::Model::igrf14());

// igrf_span: "FIRST to LAST", the model's span in decimal years, for messages.
std::string igrf_span(const igrf::Model& model = igrf::Model::igrf14());

// The Frames of the last time asked for, rebuilt when the time changes.
class FramesOfTimes {
 public:
  explicit FramesOfTimes(const frames::Vec3& wind) : wind_(wind) {}
  // The frames at t; InputError (via check_igrf_time) outside the IGRF span.
  const frames::Frames& at(const Instant& t, std::string_view where);

 private:
  frames::Vec3 wind_;
  std::optional<frames::Frames> frames_;
  double jt_[2] = {0, 0};
};

// Appends ",v" for every value.
void append_values(std::string& out, std::initializer_list<double> values);

// Appends "UTC,MJD" of an instant (ISO-8601 text, Modified Julian Date).
void append_time_columns(std::string& out, const Instant& t);

}  // namespace qeb2g::cli
