// IGRF models: the embedded IGRF-14 and the reader of SHC coefficient files.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "igrf/tables/igrf14_coefficients.hpp"
#include "qeb2g/igrf.hpp"

namespace qeb2g::igrf {
namespace {

// Turns geomagnetic coefficients, compiled in or read from text, into a Model holding one block of
// g and h values per epoch. A path is read whole into memory and handed to the text parser, which
// splits it into words, checks the header, then the epochs, then the coefficient lines. Both
// sources allocate through ModelBuilder::make before storing through ModelBuilder::value. Text
// input stops at its first error with a ShcError naming the input and, where one applies, the
// line.
constexpr int max_epochs = 10000;
constexpr std::size_t max_file_bytes = 4u << 20;

// Reading one file: its name for the messages, the current line number.
struct Reader {
  std::string_view name;
  int line = 0;

  // A line of 0 means the error belongs to the whole input: "name: what" instead of "name:12:
  // what".
  [[noreturn]] void fail(const std::string& what) const {
    std::string text(name);
    if (line > 0) text += ":" + std::to_string(line);
    throw ShcError(text + ": " + what);
  }
};

// The words are views into the caller's text, which must outlive them. Carriage returns count as
// blanks, so files with CRLF line ends parse the same.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks leave j equal to i, so no empty word is stored.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

int to_int(const Reader& in, std::string_view word, const char* what) {
  int value = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end pointer must reach the end of the word; otherwise "3.5" would pass as 3.
  if (r.ec != std::errc() || r.ptr != word.data() + word.size())
    in.fail(std::string(what) + " is not an integer: '" + std::string(word) + "'");
  return value;
}

double to_double(const Reader& in, std::string_view word, const char* what) {
  double value = 0;
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars accepts "inf" and "nan", hence the separate finiteness test.
  if (r.ec != std::errc() || r.ptr != word.data() + word.size() || !std::isfinite(value))
    in.fail(std::string(what) + " is not a finite number: '" + std::string(word) + "'");
  return value;
}

}  // namespace

// A model from rows (n, m, values per epoch), checked: the one path by which
// both the embedded table and a file become a Model.
class ModelBuilder {
 public:
  static Model make(int degree, std::vector<double> epochs) {
    Model model;
    model.degree_ = degree;
    model.count_ = coefficient_count(degree);
    model.g_.assign(epochs.size() * model.count_, 0.0);
    model.h_.assign(epochs.size() * model.count_, 0.0);
    // The move comes last because the sizes above still need epochs.
    model.epochs_ = std::move(epochs);
    return model;
  }
  // A negative m selects h at order -m, so (2, -1) is h of degree 2, order 1, while (2, 1) is g.
  // Indices are not checked here; callers must pass ones within the model.
  static double& value(Model& model, int epoch, int n, int m) {
    auto& v = m >= 0 ? model.g_ : model.h_;
    return v[epoch * model.count_ + coefficient_index(n, m >= 0 ? m : -m)];
  }
};

const Model& Model::igrf14() {
  // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe.
  static const Model model = [] {
    using namespace tables;
    Model m = ModelBuilder::make(
        igrf14_degree, std::vector<double>(std::begin(igrf14_epochs), std::end(igrf14_epochs)));
    for (const Igrf14Row& row : igrf14_rows)
      for (int e = 0; e < igrf14_epoch_count; ++e)
        ModelBuilder::value(m, e, row.n, row.m) = row.value[e];
    return m;
  }();
  return model;
}

Model Model::parse_shc(std::string_view text, std::string_view name) {
  Reader in{name};
  // These words point into text, so nothing taken from them may outlive it; the model keeps only
  // converted numbers.
  std::vector<std::vector<std::string_view>> lines;  // the non-comment lines
  std::vector<int> numbers;                          // their line numbers
  int number = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // On a last line without a newline this passes text.size() and ends the loop.
    pos = end + 1;
    // Skipped blank and comment lines are counted too, so messages give the line as an editor
    // shows it.
    ++number;
    auto words = words_of(line);
    if (words.empty() || words[0].front() == '#') continue;
    lines.push_back(std::move(words));
    numbers.push_back(number);
  }
  if (lines.empty()) in.fail("no header line (N_min N_max N_times spline_order N_step)");

  in.line = numbers[0];
  const auto& head = lines[0];
  if (head.size() < 5 || head.size() > 7)
    in.fail("header must be 'N_min N_max N_times spline_order N_step [start end]'");
  const int n_min = to_int(in, head[0], "N_min");
  const int n_max = to_int(in, head[1], "N_max");
  const int n_times = to_int(in, head[2], "N_times");
  const int order = to_int(in, head[3], "spline_order");
  if (n_min != 1) in.fail("N_min must be 1 (an internal field from degree 1)");
  if (n_max < 1 || n_max > max_degree)
    in.fail("N_max must be 1 to " + std::to_string(max_degree));
  if (n_times < 1 || n_times > max_epochs)
    in.fail("N_times must be 1 to " + std::to_string(max_epochs));
  // With a single epoch there is nothing to interpolate, so any integer order is accepted.
  if (n_times > 1 && order != 2)
    in.fail("spline_order must be 2 (piecewise linear in time, as the IGRF)");

  if (lines.size() < 2) in.fail("no line of epochs");
  in.line = numbers[1];
  if (static_cast<int>(lines[1].size()) != n_times)
    in.fail("expected " + std::to_string(n_times) + " epochs, found " +
            std::to_string(lines[1].size()));
  std::vector<double> epochs;
  for (auto word : lines[1]) {
    epochs.push_back(to_double(in, word, "epoch"));
    // Equal epochs are refused as well, so no interval between neighbours has zero length.
    if (epochs.size() > 1 && !(epochs.back() > epochs[epochs.size() - 2]))
      in.fail("epochs must increase");
  }

  Model model = ModelBuilder::make(n_max, std::move(epochs));
  // Degree n has n + 1 values of g and n of h, and 2n + 1 summed over 1..N gives N(N + 2): 3 for N
  // = 1, 8 for N = 2.
  const int expected = n_max * (n_max + 2);  // every g and h of degrees 1..N_max
  std::vector<bool> seen(2 * coefficient_count(n_max), false);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    in.line = numbers[i];
    const auto& w = lines[i];
    if (static_cast<int>(w.size()) != 2 + n_times)
      in.fail("expected 'n m' and " + std::to_string(n_times) + " values, found " +
              std::to_string(w.size()) + " words");
    const int n = to_int(in, w[0], "degree n");
    const int m = to_int(in, w[1], "order m");
    if (n < 1 || n > n_max || m < -n || m > n)
      in.fail("no coefficient (n, m) = (" + std::string(w[0]) + ", " + std::string(w[1]) +
              ") in a model of degree " + std::to_string(n_max));
    // Each (n, |m|) owns two neighbouring slots, even for g and odd for h. The odd slot of order 0
    // stays false, since m = 0 counts as g.
    const std::size_t slot = 2 * coefficient_index(n, m >= 0 ? m : -m) + (m < 0 ? 1 : 0);
    // Refusing repeats makes the final count conclusive: with every pair in range and distinct,
    // reaching the expected number means none is missing.
    if (seen[slot]) in.fail("coefficient (n, m) given twice");
    seen[slot] = true;
    for (int e = 0; e < n_times; ++e)
      ModelBuilder::value(model, e, n, m) = to_double(in, w[2 + e], "coefficient");
  }
  // A missing coefficient has no line of its own, so the message names only the input.
  in.line = 0;
  int found = 0;
  for (std::size_t slot = 0; slot < seen.size(); ++slot) found += seen[slot] ? 1 : 0;
  if (found != expected)
    in.fail("expected " + std::to_string(expected) + " coefficient lines for degree " +
            std::to_string(n_max) + ", found " + std::to_string(found));
  return model;
}

Model Model::read_shc(const std::string& path) {
  Reader in{path};
  // The reason a file cannot be read, named: a missing file, a directory
  // (which opens but gives no bytes), no permission.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) in.fail(std::string("cannot open the file: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) in.fail("cannot open the file: it is a directory");
  // Cleared so that the message below cannot report a stale error from an earlier call.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    in.fail(std::string("cannot open the file") + (errno ? std::string(": ") + std::strerror(errno) : ""));
  }
  std::string text;
  char buffer[65536];
  // The last, partial block sets the fail state yet still delivers bytes; testing gcount keeps
  // them.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    // Checked per block, so an oversized file is abandoned at most one buffer past the limit.
    if (text.size() > max_file_bytes) in.fail("larger than 4 MiB: not a coefficient file");
  }
  // Reaching the end also sets failbit, so only badbit distinguishes a real read failure.
  if (file.bad()) in.fail("read error");
  return parse_shc(text, path);
}

}  // namespace qeb2g::igrf
