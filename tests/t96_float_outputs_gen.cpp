// Writes tests/data/t96_float_outputs.txt: the 1996 model's float results
// over the inputs of t96_float_corpus.hpp, as this build gives them.  Run it
// (build/tests/t96_float_outputs_gen > tests/data/t96_float_outputs.txt)
// before a change that may move the model's last double bits, so that
// t96_float_outputs_test compares the changed model with the results before.
#include <cstdio>
#include <vector>

#include "qeb2g/t96.hpp"
#include "t96_cases.hpp"
#include "t96_float_corpus.hpp"
#include "t96_points.hpp"

int main() {
  using namespace t96_float_corpus;
  std::vector<Input> inputs;
  for (const t96_cases::Case& c : t96_cases::cases()) inputs.push_back({c.params, c.tilt, c.x, c.y, c.z});
  for (const t96_bench::Point& p : t96_bench::field_line_points()) {
    inputs.push_back({t96_bench::kParams, t96_bench::kTilt, p.x, p.y, p.z});
  }
  for (const Input& in : batch_points(8000)) inputs.push_back(in);

  std::printf("# The 1996 model's float results (t96_field) over the inputs of\n"
              "# tests/t96_float_corpus.hpp, written by t96_float_outputs_gen.\n");
  std::vector<Row> rows;
  for (const Input& in : inputs) {
    Row r{in, {}};
    if (qeb2g::t96::t96_field(in.params, in.tilt, in.x, in.y, in.z, r.b[0], r.b[1], r.b[2]) != 0) return 1;
    write_row(stdout, r, rows.empty() ? nullptr : &rows.back());
    rows.push_back(r);
  }
  return 0;
}
