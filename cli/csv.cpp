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

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    fields.push_back(trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string where(std::string_view source, std::size_t line) {
  return std::string(source) + " line " + std::to_string(line);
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
  if (line_no == 1 && line.substr(0, byte_order_mark.size()) == byte_order_mark) {
    line.remove_prefix(byte_order_mark.size());
  }
  const std::string_view content = trim(line);
  if (content.empty() || content.front() == '#') return false;
  const std::vector<std::string_view> fields = split_fields(line);
  if (!index) {
    bool numeric = fields.size() >= 3;
    for (std::size_t k = 0; k < 3 && numeric; ++k) numeric = to_number(fields[k]).has_value();
    if (numeric) {
      index = std::array<std::size_t, 3>{0, 1, 2};
    } else {
      std::array<std::size_t, 3> found{};
      for (std::size_t k = 0; k < 3; ++k) {
        std::size_t c = 0;
        while (c < fields.size() && !same_name(fields[c], columns[k])) ++c;
        if (c == fields.size()) {
          throw InputError(where(source, line_no) + ": the header has no column '" +
                           std::string(columns[k]) + "'");
        }
        found[k] = c;
        needed = std::max(needed, c + 1);
      }
      index = found;
      return false;
    }
  }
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

TripleReader::TripleReader(std::string_view name, const std::array<std::string_view, 3>& columns)
    : columns_(columns) {
  if (name == "-") {
    file_ = stdin;
    source_ = "standard input";
    return;
  }
  const std::string path(name);
  source_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    throw InputError("cannot read " + path + ": " + std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) throw InputError("cannot read " + path + ": it is a directory");
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw InputError("cannot read " + path + ": " + std::strerror(errno));
  owned_ = true;
}

TripleReader::~TripleReader() {
  if (owned_) std::fclose(file_);
}

// Reads the next line (without its newline) into line_; false at the end.
bool TripleReader::next_line() {
  line_.clear();
  char buf[4096];
  bool any = false;
  while (std::fgets(buf, sizeof buf, file_)) {
    any = true;
    const std::size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
      line_.append(buf, n - 1);
      return true;
    }
    line_.append(buf, n);
    if (line_.size() > (1u << 20)) {
      throw InputError(where(source_, line_no_ + 1) + ": a line longer than 1 MiB");
    }
  }
  if (std::ferror(file_)) {
    throw InputError("cannot read " + source_ + ": " + std::strerror(errno));
  }
  return any;
}

bool TripleReader::next(Triple& row) {
  while (next_line()) {
    if (parse_line(line_, source_, ++line_no_, columns_, index_, needed_, row)) return true;
  }
  return false;
}

bool write_stdout(std::string_view text) {
  const std::size_t n = std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && n == text.size() && !std::ferror(stdout);
}

}  // namespace qeb2g::cli
