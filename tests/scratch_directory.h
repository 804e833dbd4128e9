#pragma once
// A fresh directory of the tests' own in the system's temporary folder,
// removed with everything in it when the object goes, also when the test
// fails. Its name is made unique by mkdtemp, so it never depends on the test's
// name (a parameterised test's name holds "/").

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace jcalc::test_support {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix = "jcalc-test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    EXPECT_FALSE(m_path.empty()) << "cannot make a directory like " << pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace jcalc::test_support
