/*
 * Gives a subcommand its input points one by one, from words on the command line first and then
 * from CSV rows, each with a time where one is known. The constructor settles what does not change
 * between rows: the source, the column of each component, the unit and where times come from. A
 * subcommand that needs a certain frame calls require_frame before the first next(), because
 * next() checks a row's frame as it reads it.
 */
#include "triple_rows.hpp"

#include <algorithm>
#include <unistd.h>

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {

const char* const triple_rows_help =
    "Input: words A,B,C with --time TIME for all of them, or CSV (--in FILE, \"-\" or\n"
    "piped standard input) with a header naming the columns, either plainly (x) or with\n"
    "a unit suffix (x_km, x_re); a CSV time column gives each row its time: utc\n"
    "(ISO-8601), else time (ISO-8601, or numbers with --mjd or --days1950), else mjd\n"
    "(Modified Julian Date, JD - 2400000.5), else days1950 (days since 1950-01-01\n"
    "00:00 UT, JD - 2433282.5).  --time TIME: ISO-8601 UTC, or a number\n"
    "with --mjd or --days1950 naming its scale.  A frame column (as qeb2g sat and\n"
    "convert write it) must name the frame this subcommand takes.\n";

namespace {

// Folds only ASCII A to Z; other bytes pass unchanged, whatever the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

TripleRows::TripleRows(const Args& args, const std::vector<std::string_view>& words,
                       const std::array<std::string_view, 3>& names) {
  for (const std::string_view word : words) given_.push_back(parse_triple(word, "input"));
  bool explicit_scale = false;
  const TimeScale scale = time_scale(args, &explicit_scale);
  if (const auto t = args.get("time")) fixed_time_ = parse_time(*t, scale, explicit_scale);
  std::optional<std::string_view> file = args.get("in");
  // Standard input is read only when neither --in nor a word was given, and a terminal there is
  // refused instead of waiting for typed rows.
  if (!file && given_.empty()) {
    if (::isatty(STDIN_FILENO)) {
      throw InputError("no input: give " + std::string(names[0]) + "," + std::string(names[1]) +
                       "," + std::string(names[2]) + ", --in FILE, or CSV on standard input");
    }
    file = "-";
  }
  // Until a header is matched, each name is its first alternative, "height|h|alt" giving height;
  // with words alone it stays so.
  for (int k = 0; k < 3; ++k) names_[k] = std::string(names[k].substr(0, names[k].find('|')));
  if (!file) return;
  std::vector<std::string_view> plain;
  for (const std::string_view n : names) plain.push_back(n.substr(0, n.find('|')));
  reader_ = std::make_unique<RowReader>(*file, plain);
  std::string suffix;
  // Each column of the triple by one of its names ("height|h|alt"), alone or
  // with a unit suffix; the suffix of the first is the rows' unit.
  const auto& header = reader_->header();
  if (header.empty()) return;  // an empty source: no rows
  for (int k = 0; k < 3; ++k) {
    std::optional<std::size_t> found;
    std::string_view alternatives = names[k];
    while (!found && !alternatives.empty()) {
      const std::string_view name = alternatives.substr(0, alternatives.find('|'));
      // Drops the name and its bar; the last alternative has no bar, so min keeps the cut within
      // the text.
      alternatives.remove_prefix(std::min(alternatives.size(), name.size() + 1));
      // Alternatives are tried in order, each over the whole header, so an earlier name wins over
      // a column further left.
      for (std::size_t c = 0; c < header.size() && !found; ++c) {
        const std::string l = lower(header[c]);
        // At least one character must follow the underscore: x_km matches x with suffix km, while
        // x_ and xkm do not match.
        if (l == name || (l.size() > name.size() + 1 && l.compare(0, name.size(), name) == 0 &&
                          l[name.size()] == '_')) {
          found = c;
          if (k == 0) suffix = l.size() > name.size() ? l.substr(name.size() + 1) : "";
        }
      }
    }
    if (!found) {
      throw InputError(reader_->where() + ": the header has no column '" +
                       std::string(names[k].substr(0, names[k].find('|'))) + "' (or " +
                       std::string(names[k].substr(0, names[k].find('|'))) + "_UNIT)");
    }
    index_[k] = *found;
    names_[k] = header[*found];
  }
  unit_ = suffix;
  if (const TimeColumn times(*reader_, scale, explicit_scale); times.index()) time_column_ = times;
  frame_column_ = reader_->column("frame");
  // After this check at most one of the two is set, so in next() the column never overrides a
  // --time.
  if (time_column_ && fixed_time_) {
    throw InputError("--time given, but the CSV has a time column ('" + header[*time_column_->index()] +
                     "'): each row has its own time");
  }
}

std::optional<std::size_t> TripleRows::column(std::string_view name) const {
  return reader_ ? reader_->column(name) : std::nullopt;
}

bool TripleRows::next(Triple& v, std::optional<Instant>& t) {
  if (next_given_ < given_.size()) {
    // Words come first; they have a time only from --time, and when the CSV
    // after them has times, every row must have one.
    v = given_[next_given_++];
    t = fixed_time_;
    if (!t && has_time()) {
      throw InputError("the command line: the points given as words have no time (--time), the "
                       "CSV rows have");
    }
    return true;
  }
  if (!reader_ || !reader_->next(fields_)) return false;
  for (int k = 0; k < 3; ++k) v[k] = reader_->number(fields_, index_[k]);
  // Only the row's text is folded, so GSM in a row matches gsm, and require_frame must be given
  // its name in lower case.
  if (frame_column_ && !required_frame_.empty()) {
    std::string frame(fields_[*frame_column_]);
    for (char& c : frame)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (frame != required_frame_) {
      throw InputError(reader_->where() + ": positions in frame '" + frame + "'" + frame_message_);
    }
  }
  t = fixed_time_;
  if (time_column_) t = time_column_->at(*reader_, fields_);
  return true;
}

void TripleRows::require_frame(std::string_view frame, std::string_view command,
                               std::string_view hint) {
  // Only stores the frame and the ending of the message; without this call, or without a frame
  // column, next() compares nothing.
  required_frame_ = frame;
  frame_message_ = ": " + std::string(command) + " takes " + std::string(frame) + " positions" + std::string(hint);
}

std::string TripleRows::where() const { return reader_ ? reader_->where() : "the command line"; }

// The unit is the suffix of the first matched column, already in lower case. No suffix passes as
// Earth radii, as do words without a CSV, since the unit is set only from a header; km gets its
// own message that tells how to convert.
void require_earth_radii(const TripleRows& rows, std::string_view command) {
  const std::string takes = ": " + std::string(command) +
                            " takes GSM positions in Earth radii (x_re or x)";
  if (rows.unit() == "km") {
    throw InputError("positions in km (column " + rows.names()[0] + ")" + takes +
                     "; write them with qeb2g sat ... --frame gsm --unit re, or divide by 6371.2");
  }
  if (!rows.unit().empty() && rows.unit() != "re") {
    throw InputError("positions in '" + rows.unit() + "' (column " + rows.names()[0] + ")" + takes);
  }
}

}  // namespace qeb2g::cli
