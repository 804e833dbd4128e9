#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace jcalc::platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("jcalc-files-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  void write(const std::string& name, const std::string& content) {
    std::ofstream(m_dir / name, std::ios::binary) << content;
  }
  std::string content(const std::string& name) {
    const auto bytes = read_file(m_dir / name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
  }
  fs::path m_dir;
};

// By name without regard to letter case; names that differ only in case by
// byte value, upper case first.
TEST_F(FilesTest, ListsMatchingRegularFilesInAnyCaseSortedByName) {
  for (const char* name : {"b.ALG", "a.alg", "C.Alg", "A.ALG", "ab.alg", "Aa.ALG", "_x.ALG", "PROG.AL", "noext"}) {
    write(name, "x");
  }
  fs::create_directory(m_dir / "dir.ALG");
  const std::vector<std::string> expected{"_x.ALG", "A.ALG", "a.alg", "Aa.ALG", "ab.alg", "b.ALG", "C.Alg"};
  EXPECT_EQ(list_files_with_extension(m_dir, ".ALG"), expected);
}

TEST_F(FilesTest, SaveReplacesTheFileWhole) {
  write("x.ALG", "old content that is longer");
  ASSERT_TRUE(save_file_atomically(m_dir / "x.ALG", {'n', 'e', 'w'}));
  EXPECT_EQ(content("x.ALG"), "new");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, FailedSaveReportsAndLeavesNothing) {
  FileError error;
  EXPECT_FALSE(save_file_atomically(m_dir / "missing-dir" / "x.ALG", {'a'}, &error));
  EXPECT_FALSE(error.reason.empty());
}

TEST_F(FilesTest, RenameNeverReplaces) {
  write("PROG.ALG", "content");
  ASSERT_TRUE(rename_no_replace(m_dir / "PROG.ALG", m_dir / "PROG.AL"));
  EXPECT_EQ(content("PROG.AL"), "content");
  EXPECT_FALSE(fs::exists(m_dir / "PROG.ALG"));

  write("Q.ALG", "new");
  write("Q.AL", "kept");
  EXPECT_FALSE(rename_no_replace(m_dir / "Q.ALG", m_dir / "Q.AL"));
  EXPECT_EQ(content("Q.AL"), "kept");
  EXPECT_EQ(content("Q.ALG"), "new");
}

TEST_F(FilesTest, ReadOfMissingFileGivesReason) {
  FileError error;
  EXPECT_FALSE(read_file(m_dir / "nothing", &error).has_value());
  EXPECT_FALSE(error.reason.empty());
}

}  // namespace
}  // namespace jcalc::platform
