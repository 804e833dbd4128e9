#include "platform/printer_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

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
    m_dir = fs::temp_directory_path() / ("jcalc-printer-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  // The print commands of a test wait while m_dir/hold exists. The end lets
  // each noted command finish (and reaps it), then removes the folder; a command that starts
  // or writes while the folder goes makes the removal find it not empty, so
  // the removal is tried again until the folder is gone.
  void TearDown() override {
    std::error_code ignored;
    fs::remove(m_dir / "hold", ignored);
    for (pid_t pid : noted_pids()) {
      eventually([pid] {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && ::kill(pid, 0) != 0);
      });
    }
    eventually([this] {
      std::error_code error;
      fs::remove_all(m_dir, error);
      return !error && !fs::exists(m_dir);
    });
  }

  // A print command that notes its process id, then waits until the file
  // "hold" goes before it copies its job into "out".
  std::string held_command() const {
    const std::string d = "'" + m_dir.string() + "'";
    return "|echo $$ >>" + d + "/pids; while [ -e " + d + "/hold ]; do sleep 0.02; done; cat >" + d + "/out";
  }

  static bool eventually(const std::function<bool()>& condition,
                         std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Runs work on a thread of its own and tells whether it ended within the
  // bound. Either way the hold is then released (and, should work still hang,
  // the noted commands are killed) so that the thread ends and is joined.
  bool finishes_within(const std::function<void()>& work, std::chrono::milliseconds bound) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    const bool prompt = eventually([&] { return done.load(); }, bound);
    fs::remove(m_dir / "hold");
    if (!prompt && !eventually([&] { return done.load(); }, std::chrono::milliseconds(500))) {
      for (pid_t pid : noted_pids()) ::kill(-pid, SIGKILL);
    }
    worker.join();
    return prompt;
  }

  std::vector<pid_t> noted_pids() const {
    std::vector<pid_t> out;
    std::ifstream in(m_dir / "pids");
    for (pid_t pid = 0; in >> pid;) out.push_back(pid);
    return out;
  }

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
  EXPECT_TRUE(channel.write_line(text::cp("ā")));
  EXPECT_TRUE(channel.close());
  EXPECT_TRUE(eventually([&] { return slurp(out) == "\x1B(1L\nā\n"; })) << slurp(out);
}

// Each open-to-close is one job: one start of the command with its own input.
TEST_F(PrinterTest, EachCloseStartsOneJob) {
  const std::string d = "'" + m_dir.string() + "'";
  PrinterChannel channel(PrinterDestination::parse("|cat >" + d + "/job-$$"));
  for (const char* line : {"first", "second"}) {
    ASSERT_TRUE(channel.open());
    EXPECT_TRUE(channel.write_line(line));
    EXPECT_TRUE(channel.close());
  }
  std::vector<std::string> jobs;
  EXPECT_TRUE(eventually([&] {
    jobs.clear();
    for (const auto& e : fs::directory_iterator(m_dir)) jobs.push_back(slurp(e.path()));
    std::sort(jobs.begin(), jobs.end());
    return jobs == std::vector<std::string>{"first\n", "second\n"};
  })) << jobs.size();
}

TEST_F(PrinterTest, UnopenableDestinationIsNotReady) {
  PrinterChannel missing_dir(PrinterDestination::parse((m_dir / "no" / "such" / "file").string()));
  EXPECT_FALSE(missing_dir.open());
  EXPECT_FALSE(missing_dir.write_line("x"));
  PrinterChannel none(PrinterDestination{});
  EXPECT_FALSE(none.open());
  // A FIFO that nobody reads is not ready either, at once.
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
  PrinterChannel fifo(PrinterDestination::parse((m_dir / "fifo").string()));
  EXPECT_FALSE(fifo.open());
}

// A FIFO destination whose reader goes away gives a failed write, not a
// SIGPIPE that would end jcalc.
TEST_F(PrinterTest, DestinationThatStopsReadingGivesAFailedWriteNotASignal) {
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
  const int reader = ::open((m_dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterChannel channel(PrinterDestination::parse((m_dir / "fifo").string()));
  ASSERT_TRUE(channel.open());
  ::close(reader);
  std::string big(1 << 20, 'x');
  bool ok = true;
  for (int i = 0; i < 8 && ok; ++i) ok = channel.write_line(big);
  EXPECT_FALSE(ok);
  channel.close();
}

// A command that takes its time (a queue that does not answer) holds up
// nothing: close hands the job over and returns while the command still
// waits; the command then gets the whole job.
TEST_F(PrinterTest, CloseDoesNotWaitForTheCommand) {
  std::ofstream(m_dir / "hold") << "";
  PrinterChannel channel(PrinterDestination::parse(held_command()));
  ASSERT_TRUE(channel.open());
  ASSERT_TRUE(channel.write_line("job"));
  bool closed = false;
  const bool prompt = finishes_within([&] { closed = channel.close(); }, std::chrono::milliseconds(500));
  ASSERT_TRUE(prompt) << "close waited for the print command";
  EXPECT_TRUE(closed);
  EXPECT_TRUE(eventually([&] { return slurp(m_dir / "out") == "job\n"; })) << slurp(m_dir / "out");
}

// More than a pipe holds (a picture), for a command that never reads: the
// writes neither block nor fail, and the job counts as handed over.
TEST_F(PrinterTest, CommandThatNeverReadsHoldsUpNothing) {
  std::ofstream(m_dir / "hold") << "";
  const std::string d = "'" + m_dir.string() + "'";
  PrinterChannel channel(PrinterDestination::parse("|echo $$ >>" + d + "/pids; while [ -e " + d +
                                                   "/hold ]; do sleep 0.02; done"));
  ASSERT_TRUE(channel.open());
  const std::string big(1 << 20, 'x');
  bool ok = true;
  const bool prompt = finishes_within(
      [&] {
        for (int i = 0; i < 4 && ok; ++i) {
          ok = channel.write_raw(std::span(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
        }
        ok = channel.close() && ok;
      },
      std::chrono::seconds(2));
  ASSERT_TRUE(prompt) << "a write waited for the print command";
  EXPECT_TRUE(ok);
}

// The channel's end leaves a command that is still running alone, in a
// session of its own (closing the terminal does not hang it up); it finishes
// its job on its own.
TEST_F(PrinterTest, ACommandStillRunningAtTheEndFinishesOnItsOwn) {
  std::ofstream(m_dir / "hold") << "";
  pid_t pid = 0;
  pid_t session = 0;
  const bool prompt = finishes_within(
      [&] {
        {
          PrinterChannel channel(PrinterDestination::parse(held_command()));
          if (!channel.open() || !channel.write_line("last")) return;
        }  // the end closes the open job
        if (!eventually([&] { return noted_pids().size() == 1; })) return;
        pid = noted_pids().front();
        session = ::getsid(pid);
      },
      std::chrono::seconds(2));
  ASSERT_TRUE(prompt) << "the channel's end waited for the print command";
  ASSERT_NE(pid, 0) << "the command did not start";
  EXPECT_EQ(session, pid) << "the command shares jcalc's session";
  EXPECT_TRUE(eventually([&] { return slurp(m_dir / "out") == "last\n"; }));
}

}  // namespace
}  // namespace jcalc::platform
