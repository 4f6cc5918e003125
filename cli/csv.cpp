/*
 * Reads CSV from a file or standard input one line at a time, and writes finished text to standard
 * output. Both readers get their lines from read_line, which limits their length, and cut them
 * with split_fields into views of the reader's own line buffer. The first line with content
 * decides whether there is a header: TripleReader settles this on its first next, RowReader
 * already in its constructor, which may hold back a data row for the first next. Line numbers
 * count every line read, skipped ones too, so messages match what an editor shows.
 */
#include "csv.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "cli_error.hpp"
#include "numbers.hpp"

namespace qeb2g::cli {
namespace {

// Returns a view into the same text without outer blanks, and without one pair of enclosing
// quotes. Carriage returns are removed at the end only, which takes care of files with CRLF line
// ends.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  // The size test keeps a lone quote from serving as both the opening and the closing one. Blanks
  // inside the quotes stay, as they are removed before the quotes are.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// The fields are views into the caller's line and are valid only while that text is unchanged.
// Empty fields are kept: "1,,3" gives three fields and "1,2," also three, the last one empty.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    // Without a further comma, substr with npos takes the whole rest, so the last field is stored
    // before the return.
    fields.push_back(trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only the letters A to Z are folded, so the result does not depend on the locale and bytes of
    // UTF-8 names are compared as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string where(std::string_view source, std::size_t line) {
  return std::string(source) + " line " + std::to_string(line);
}

// A header names each column once: of two columns of one name, either
// could be the one meant.  Unnamed (empty) columns may repeat.
void require_unique_names(const std::vector<std::string_view>& names, std::string_view source,
                          std::size_t line) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Each pair is looked at once, and an empty names[i] ends the inner loop at once. The column
    // numbers in the message count from 1.
    for (std::size_t j = i + 1; j < names.size() && !names[i].empty(); ++j) {
      if (same_name(names[i], names[j])) {
        throw InputError(where(source, line) + ": the header names column '" +
                         std::string(names[j]) + "' twice (columns " + std::to_string(i + 1) +
                         " and " + std::to_string(j + 1) + ")");
      }
    }
  }
}

}  // namespace

namespace {

// The UTF-8 encoding of U+FEFF, which some programs write before a CSV header.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// One line of CSV: false when it holds no row (blank, a comment, or the
// header, which sets `index`); true with `row` filled otherwise.
bool parse_line(std::string_view line, std::string_view source, std::size_t line_no,
                const std::array<std::string_view, 3>& columns,
                std::optional<std::array<std::size_t, 3>>& index, std::size_t& needed,
                Triple& row) {
  // The mark is removed before the line is judged, as it would otherwise stick to the first name
  // or make the first number unreadable.
  if (line_no == 1 && line.substr(0, byte_order_mark.size()) == byte_order_mark) {
    line.remove_prefix(byte_order_mark.size());
  }
  // The trimmed text serves only to detect blank and comment lines. The fields are split from the
  // untrimmed line, because trimming a row such as "x","y","z" as a whole would take the first and
  // last quote as a pair.
  const std::string_view content = trim(line);
  if (content.empty() || content.front() == '#') return false;
  const std::vector<std::string_view> fields = split_fields(line);
  if (!index) {
    // A first row counts as data when its first three fields are numbers, whatever follows them:
    // 1,2,3,abc is data. It then falls through and is read as a row. Fewer than three fields are
    // taken as a header.
    bool numeric = fields.size() >= 3;
    for (std::size_t k = 0; k < 3 && numeric; ++k) numeric = to_number(fields[k]).has_value();
    if (numeric) {
      index = std::array<std::size_t, 3>{0, 1, 2};
    } else {
      require_unique_names(fields, source, line_no);
      std::array<std::size_t, 3> found{};
      for (std::size_t k = 0; k < 3; ++k) {
        std::size_t c = 0;
        while (c < fields.size() && !same_name(fields[c], columns[k])) ++c;
        if (c == fields.size()) {
          throw InputError(where(source, line_no) + ": the header has no column '" +
                           std::string(columns[k]) + "'");
        }
        found[k] = c;
        // This becomes one more than the highest column used, but not less than its starting
        // value. For a header t,x,y,z the columns are 1, 2, 3 and a row needs 4 fields; fields
        // beyond that may be absent.
        needed = std::max(needed, c + 1);
      }
      index = found;
      return false;
    }
  }
  // This check makes the indexing below valid, since each index is less than needed.
  if (fields.size() < needed) {
    throw InputError(where(source, line_no) + ": " + std::to_string(fields.size()) +
                     " fields, " + std::to_string(needed) + " needed");
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string_view field = fields[(*index)[k]];
    const auto value = to_number(field);
    if (!value) {
      throw InputError(where(source, line_no) + ", column " + std::string(columns[k]) + ": '" +
                       std::string(field) + "' is not a number");
    }
    row[k] = *value;
  }
  return true;
}

}  // namespace

namespace {

// Opens a CSV source: standard input for "-"; sets its name for messages and
// whether the file is owned (to be closed).
std::FILE* open_source(std::string_view name, std::string& source, bool& owned) {
  if (name == "-") {
    source = "standard input";
    owned = false;
    return stdin;
  }
  const std::string path(name);
  source = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    throw InputError("cannot read " + path + ": " + std::strerror(errno));
  }
  // Opening a directory for reading can succeed on Linux and fail only at the first read, so it is
  // refused here with a clear reason.
  if (S_ISDIR(st.st_mode)) throw InputError("cannot read " + path + ": it is a directory");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw InputError("cannot read " + path + ": " + std::strerror(errno));
  owned = true;
  return file;
}

// The longest line read: a file without newlines (a binary file, /dev/zero)
// is refused after this many bytes instead of filling the memory.
constexpr std::size_t max_line_bytes = std::size_t(1) << 20;

// Reads the next line (without its newline) into `line`; false at the end.
// Every byte counts towards the limit, and a NUL byte is refused: a text row
// never holds one, and a row cut at it would run into the next.
bool read_line(std::FILE* file, std::string& line, std::string_view source, std::size_t line_no) {
  line.clear();
  int c = 0;
  // The unlocked call saves a lock for every byte, which requires that no other thread uses this
  // stream meanwhile. The result stays an int so that EOF differs from every byte value.
  while ((c = getc_unlocked(file)) != EOF) {
    if (c == '\n') return true;
    if (c == '\0') throw InputError(where(source, line_no + 1) + ": a NUL byte (not text)");
    // The test comes before the byte is added, so a line of exactly 1048576 bytes passes and the
    // next byte is refused. The message uses line_no + 1 because callers count a line only after
    // it has been read.
    if (line.size() == max_line_bytes) {
      throw InputError(where(source, line_no + 1) + ": a line longer than 1 MiB");
    }
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file)) {
    throw InputError("cannot read " + std::string(source) + ": " + std::strerror(errno));
  }
  // A last line without a newline is still returned as a line. With nothing read before the end of
  // the file there is none, so a final newline does not add an empty row.
  return !line.empty();
}

}  // namespace

// The names are kept as views, so their text must outlive the reader.
TripleReader::TripleReader(std::string_view name, const std::array<std::string_view, 3>& columns)
    : columns_(columns) {
  file_ = open_source(name, source_, owned_);
}

TripleReader::~TripleReader() {
  if (owned_) std::fclose(file_);
}

bool TripleReader::next_line() { return read_line(file_, line_, source_, line_no_); }

// Goes on reading until parse_line fills a row. The header, blank lines and comments give false
// there but are counted all the same.
bool TripleReader::next(Triple& row) {
  while (next_line()) {
    if (parse_line(line_, source_, ++line_no_, columns_, index_, needed_, row)) return true;
  }
  return false;
}

// An empty source leaves the header empty, and next then returns false.
RowReader::RowReader(std::string_view name, const std::vector<std::string_view>& unnamed) {
  file_ = open_source(name, source_, owned_);
  if (!next_content_line()) return;
  std::string_view line = line_;
  if (line.substr(0, byte_order_mark.size()) == byte_order_mark) {
    line.remove_prefix(byte_order_mark.size());
  }
  const std::vector<std::string_view> fields = split_fields(line);
  bool numeric = true;
  // Every field must be a number here, unlike in TripleReader, so a single word in the first row
  // makes it a header.
  for (const std::string_view f : fields) numeric = numeric && to_number(f).has_value();
  if (numeric) {
    for (std::size_t k = 0; k < fields.size(); ++k)
      header_.emplace_back(k < unnamed.size() ? unnamed[k] : std::string_view());
    // next splits line_ again, so the byte-order mark has to be removed from the stored line too.
    // The view points into line_, hence the copy before the assignment.
    if (line.size() != line_.size()) line_ = std::string(line);
    pending_ = true;
  } else {
    require_unique_names(fields, source_, line_no_);
    for (const std::string_view f : fields) header_.emplace_back(f);
  }
}

RowReader::~RowReader() {
  if (owned_) std::fclose(file_);
}

bool RowReader::next_content_line() {
  while (read_line(file_, line_, source_, line_no_)) {
    ++line_no_;
    const std::string_view content = trim(line_);
    if (!content.empty() && content.front() != '#') return true;
  }
  return false;
}

std::optional<std::size_t> RowReader::column(std::string_view name) const {
  // Unnamed columns are passed over, so they cannot be found by an empty name.
  for (std::size_t c = 0; c < header_.size(); ++c)
    if (!header_[c].empty() && same_name(header_[c], name)) return c;
  return std::nullopt;
}

bool RowReader::next(std::vector<std::string_view>& fields) {
  // The first row of a source without a header was already read by the constructor. It is handed
  // out once from line_ before any further line is read.
  if (pending_) {
    pending_ = false;
  } else if (!next_content_line()) {
    return false;
  }
  fields = split_fields(line_);
  // Extra fields are accepted, and missing ones refused, so every index obtained from column() is
  // valid in the row.
  if (fields.size() < header_.size()) {
    throw InputError(where() + ": " + std::to_string(fields.size()) + " fields, " +
                     std::to_string(header_.size()) + " in the header");
  }
  return true;
}

// The index is not checked here: it must come from column() or be less than the header's size, and
// fields must be the current row's, or the message would name the wrong line.
double RowReader::number(const std::vector<std::string_view>& fields, std::size_t column) const {
  const auto value = to_number(fields[column]);
  if (!value) {
    throw InputError(where() + ", column " + header_[column] + ": '" +
                     std::string(fields[column]) + "' is not a number");
  }
  return *value;
}

// The qualified name is needed because inside the class where means this member, which takes no
// arguments.
std::string RowReader::where() const { return qeb2g::cli::where(source_, line_no_); }

bool write_stdout(std::string_view text) {
  const std::size_t n = std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushing forces buffered text out, so a full disk or a closed pipe shows up here and not after
  // the exit status has been chosen.
  return std::fflush(stdout) == 0 && n == text.size() && !std::ferror(stdout);
}

}  // namespace qeb2g::cli
