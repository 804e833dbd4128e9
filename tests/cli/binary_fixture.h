#pragma once
// What the tests of the built program share: the program CTest names in
// JCALC_BINARY, a scratch folder of the test's own that is the program's
// working folder (removed with everything in it after the test), files
// written into it, and a run of the program there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/run_process.h"
#include "scratch_directory.h"

namespace jcalc::cli::testing {

// The jcalc program CTest names; empty when the variable is not set.
inline std::string jcalc_binary() {
  const char* path = std::getenv("JCALC_BINARY");
  return path != nullptr ? path : "";
}

class BinaryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(jcalc_binary().empty()) << "JCALC_BINARY names the jcalc program (CTest sets it)";
    ASSERT_FALSE(m_scratch.path().empty());
    m_dir = m_scratch.path();
  }
  void write(const std::string& name, const std::string& content) {
    std::ofstream(m_dir / name, std::ios::binary) << content;
  }
  // The program with the arguments in the scratch folder; env adds to the
  // test's own environment.
  ProcessResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return run_process(jcalc_binary(), args, env, m_dir);
  }

  std::filesystem::path m_dir;

 private:
  test_support::ScratchDirectory m_scratch{"jcalc-cli"};
};

}  // namespace jcalc::cli::testing
