#include "platform/printer_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/code_page.h"

namespace jcalc::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("jcalc-printer-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST(PrinterDestination, ChosenFromOptionThenVariableThenLp) {
  using Kind = PrinterDestination::Kind;
  struct Case {
    std::optional<std::string> option;
    const char* env;
    const char* path;
    Kind kind;
    std::string target;
  } cases[] = {
      {std::string("out.txt"), "|other", "/usr/bin", Kind::kFile, "out.txt"},
      {std::string("|lpr -P x"), nullptr, nullptr, Kind::kCommand, "lpr -P x"},
      {std::string(""), "out.txt", nullptr, Kind::kNone, ""},  // an empty option turns printing off
      {std::nullopt, "paper.txt", nullptr, Kind::kFile, "paper.txt"},
      {std::nullopt, "|", nullptr, Kind::kNone, ""},
      {std::nullopt, nullptr, "", Kind::kNone, ""},
  };
  for (const Case& c : cases) {
    const PrinterDestination d = choose_printer_destination(c.option, c.env, c.path);
    EXPECT_EQ(d.kind, c.kind) << (c.option ? *c.option : "-");
    EXPECT_EQ(d.target, c.target);
  }
}

TEST_F(PrinterTest, LpOnThePathIsTheDefault) {
  const fs::path lp = m_dir / "lp";
  std::ofstream(lp) << "#!/bin/sh\n";
  fs::permissions(lp, fs::perms::owner_all);
  const std::string path = "/nonexistent:" + m_dir.string();
  const PrinterDestination d = choose_printer_destination(std::nullopt, nullptr, path.c_str());
  EXPECT_EQ(d.kind, PrinterDestination::Kind::kCommand);
  EXPECT_EQ(d.target, "lp");
}

TEST_F(PrinterTest, FileDestinationAppendsUtf8Lines) {
  const fs::path out = m_dir / "paper.txt";
  std::ofstream(out) << "before\n";
  PrinterChannel channel(PrinterDestination::parse(out.string()));
  ASSERT_TRUE(channel.open());
  EXPECT_TRUE(channel.write_line(text::cp(" rezultāts=")));
  EXPECT_TRUE(channel.close());
  EXPECT_EQ(slurp(out), "before\n rezultāts=\n");
}

TEST_F(PrinterTest, CommandDestinationGetsTheOutput) {
  const fs::path out = m_dir / "piped.txt";
  PrinterChannel channel(PrinterDestination::parse("|cat > '" + out.string() + "'"));
  ASSERT_TRUE(channel.open());
  const std::uint8_t seq[] = {0x1B, '(', '1', 'L'};
  EXPECT_TRUE(channel.write_record(seq));
  EXPECT_TRUE(channel.close());
  EXPECT_EQ(slurp(out), "\x1B(1L\n");
}

TEST_F(PrinterTest, UnopenableDestinationIsNotReady) {
  PrinterChannel missing_dir(PrinterDestination::parse((m_dir / "no" / "such" / "file").string()));
  EXPECT_FALSE(missing_dir.open());
  EXPECT_FALSE(missing_dir.write_line("x"));
  PrinterChannel none(PrinterDestination{});
  EXPECT_FALSE(none.open());
}

TEST_F(PrinterTest, CommandThatStopsReadingGivesAFailedWriteNotASignal) {
  PrinterChannel channel(PrinterDestination::parse("|true"));
  ASSERT_TRUE(channel.open());
  std::string big(1 << 20, 'x');
  bool ok = true;
  for (int i = 0; i < 8 && ok; ++i) ok = channel.write_line(big);
  EXPECT_FALSE(ok);
  channel.close();
}

}  // namespace
}  // namespace jcalc::platform
