#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  for (const char* name :
       {"b.ALG", "a.alg", "C.Alg", "A.ALG", "ab.alg", "Aa.ALG", "_x.ALG", "PROG.AL", "noext"}) {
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

TEST_F(FilesTest, OnlyARegularFileWithinTheBoundIsRead) {
  write("fits", std::string(100, 'x'));
  write("larger", std::string(101, 'x'));
  write("empty", "");
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(m_dir / "dir");
  struct Case {
    fs::path path;
    std::optional<std::size_t> size;  // read whole, or refused with reason
    std::string reason;
  } cases[] = {
      {m_dir / "fits", 100, ""},
      {m_dir / "empty", 0, ""},
      {m_dir / "larger", std::nullopt, "too large (101 bytes)"},
      {m_dir / "fifo", std::nullopt, "not a regular file"},  // no writer: a blocking open would hang
      {"/dev/zero", std::nullopt, "not a regular file"},
      {m_dir / "dir", std::nullopt, "Is a directory"},
      {m_dir / "nothing", std::nullopt, "No such file or directory"},
  };
  for (const Case& c : cases) {
    FileError error;
    const auto bytes = read_regular_file(c.path, 100, &error);
    ASSERT_EQ(bytes.has_value(), c.size.has_value()) << c.path;
    if (bytes) {
      EXPECT_EQ(bytes->size(), *c.size) << c.path;
    } else {
      EXPECT_EQ(error.reason, c.reason) << c.path;
    }
  }
}

// A read-only file could not have been written in place, so a save does not
// replace it either; for the superuser, whom the mode does not stop, a file
// with no write bit at all counts as read-only.
TEST_F(FilesTest, SaveRefusesAFileTheUserMayNotWrite) {
  write("ro.ALG", "kept");
  fs::permissions(m_dir / "ro.ALG", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  FileError error;
  EXPECT_FALSE(save_file_atomically(m_dir / "ro.ALG", {'n', 'e', 'w'}, &error));
  EXPECT_EQ(error.reason, "Permission denied");
  EXPECT_EQ(content("ro.ALG"), "kept");
  EXPECT_EQ(fs::status(m_dir / "ro.ALG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

  // Write permission for the owner only is enough, and the mode is kept.
  write("rw.ALG", "old");
  fs::permissions(m_dir / "rw.ALG", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(save_file_atomically(m_dir / "rw.ALG", {'n', 'e', 'w'}));
  EXPECT_EQ(content("rw.ALG"), "new");
  EXPECT_EQ(fs::status(m_dir / "rw.ALG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A save through a symbolic link replaces the file the link leads to, with the
// temporary made beside that file, and leaves the link a link.
TEST_F(FilesTest, SaveGoesThroughSymbolicLinks) {
  fs::create_directory(m_dir / "real");
  fs::create_directory(m_dir / "links");
  write("real/T.ALG", "old");
  fs::create_symlink("../real/T.ALG", m_dir / "links" / "rel.ALG");  // relative to the link's folder
  fs::create_symlink(m_dir / "links" / "rel.ALG", m_dir / "links" / "chain.ALG");  // a link to a link
  fs::create_symlink("../real/NEW.ALG", m_dir / "links" / "dangling.ALG");

  for (const char* link : {"rel.ALG", "chain.ALG"}) {
    const std::string body = std::string("via ") + link;
    ASSERT_TRUE(
        save_file_atomically(m_dir / "links" / link, std::vector<std::uint8_t>(body.begin(), body.end())))
        << link;
    EXPECT_EQ(content("real/T.ALG"), body);
    EXPECT_TRUE(fs::is_symlink(m_dir / "links" / link)) << link;
  }
  EXPECT_EQ(fs::read_symlink(m_dir / "links" / "rel.ALG"), "../real/T.ALG");
  ASSERT_TRUE(save_file_atomically(m_dir / "links" / "dangling.ALG", {'d'}));
  EXPECT_EQ(content("real/NEW.ALG"), "d");
  EXPECT_TRUE(fs::is_symlink(m_dir / "links" / "dangling.ALG"));
  // No temporary left in either folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "real"), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "links"), fs::directory_iterator()), 3);

  // A link to a read-only file is refused like the file; a loop names itself.
  fs::permissions(m_dir / "real" / "T.ALG", fs::perms::owner_read);
  FileError error;
  EXPECT_FALSE(save_file_atomically(m_dir / "links" / "rel.ALG", {'x'}, &error));
  EXPECT_EQ(error.reason, "Permission denied");
  fs::create_symlink("loop.ALG", m_dir / "links" / "loop.ALG");
  EXPECT_FALSE(save_file_atomically(m_dir / "links" / "loop.ALG", {'x'}, &error));
  EXPECT_EQ(error.reason, "Too many levels of symbolic links");
  EXPECT_EQ(content("real/T.ALG"), "via chain.ALG");

  // Only a file is replaced: a link to a device or a folder is refused.
  fs::create_symlink("/dev/null", m_dir / "links" / "null.ALG");
  EXPECT_FALSE(save_file_atomically(m_dir / "links" / "null.ALG", {'x'}, &error));
  EXPECT_EQ(error.reason, "not a regular file");
  fs::create_symlink(m_dir / "real", m_dir / "links" / "dir.ALG");
  EXPECT_FALSE(save_file_atomically(m_dir / "links" / "dir.ALG", {'x'}, &error));
  EXPECT_EQ(error.reason, "Is a directory");
  EXPECT_TRUE(fs::is_symlink(m_dir / "links" / "null.ALG"));
}

TEST_F(FilesTest, ReadOfMissingFileGivesReason) {
  FileError error;
  EXPECT_FALSE(read_file(m_dir / "nothing", &error).has_value());
  EXPECT_FALSE(error.reason.empty());
}

}  // namespace
}  // namespace jcalc::platform
