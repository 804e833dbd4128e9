#pragma once
// Standard output of the command-line forms, and the end of every run.
//
// While a StandardOutput lives, std::cout writes through a buffer of its own
// that writes the descriptor directly and keeps the reason of its first failed
// write, since by the end of the run the system's errno of that write is long
// gone. close() flushes and closes standard output, and a failure to write it,
// seen only now for buffered or deferred writes (a full disk, a vanished file
// system), turns a success into a failure: a command whose output was lost
// never reports success.

#include <array>
#include <streambuf>

namespace jcalc::cli {

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();  // std::cout gets its own buffer back
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Flushes and closes standard output (std::cout and stdout); on failure
  // writes "jcalc: standard output: REASON" on standard error and returns 1,
  // else returns status. A closed pipe (EPIPE) fails quietly.
  int close(int status);

 private:
  // A write buffer on standard output's descriptor that remembers why it failed.
  class DescriptorBuffer : public std::streambuf {
   public:
    DescriptorBuffer();
    int error() const { return m_error; }
    bool drain();  // writes what is buffered; false once any write has failed

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    std::array<char, 8192> m_chars{};
    int m_error = 0;
  };

  DescriptorBuffer m_buffer;
  std::streambuf* m_previous = nullptr;
};

}  // namespace jcalc::cli
