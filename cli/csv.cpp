#include "csv.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string where(std::string_view source, std::size_t line) {
  return std::string(source) + " line " + std::to_string(line);
}

}  // namespace

std::string read_source(std::string_view name) {
  const bool is_stdin = name == "-";
  const std::string path(name);
  if (!is_stdin) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      throw InputError("cannot read " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) throw InputError("cannot read " + path + ": it is a directory");
  }
  std::unique_ptr<std::FILE, FileCloser> owned;
  std::FILE* f = stdin;
  if (!is_stdin) {
    owned.reset(std::fopen(path.c_str(), "rb"));
    if (!owned) throw InputError("cannot read " + path + ": " + std::strerror(errno));
    f = owned.get();
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    text.append(buf, n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(f)) {
    throw InputError("cannot read " + (is_stdin ? std::string("standard input") : path) + ": " +
                     std::strerror(errno));
  }
  return text;
}

std::vector<Triple> read_triples(std::string_view text, std::string_view source,
                                 const std::array<std::string_view, 3>& columns) {
  std::vector<Triple> rows;
  std::optional<std::array<std::size_t, 3>> index;  // column of each name
  std::size_t needed = 3;
  std::size_t line_no = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++line_no;
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') continue;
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
        continue;
      }
    }
    if (fields.size() < needed) {
      throw InputError(where(source, line_no) + ": " + std::to_string(fields.size()) +
                       " fields, " + std::to_string(needed) + " needed");
    }
    Triple row{};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string_view field = fields[(*index)[k]];
      const auto value = to_number(field);
      if (!value) {
        throw InputError(where(source, line_no) + ", column " + std::string(columns[k]) + ": '" +
                         std::string(field) + "' is not a number");
      }
      row[k] = *value;
    }
    rows.push_back(row);
  }
  return rows;
}

bool write_stdout(std::string_view text) {
  const std::size_t n = std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && n == text.size() && !std::ferror(stdout);
}

}  // namespace qeb2g::cli
