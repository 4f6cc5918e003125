// Files written by the tests.  Every test case runs in a process of its own
// and CTest runs them side by side, so a path names the process that owns it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qeb2g::test {

// temp_file: path of the file `name` of this process in the test's
// temporary directory.
inline std::string temp_file(const std::string& name) {
  return ::testing::TempDir() + "qeb2g_" + std::to_string(::getpid()) + "_" + name;
}

// write_file: (over)writes `path` with `text`.
inline void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

}  // namespace qeb2g::test
