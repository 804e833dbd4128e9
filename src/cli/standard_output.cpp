#include "cli/standard_output.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace jcalc::cli {
namespace {

// A write buffer on standard output's descriptor that remembers why it failed.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() { setp(m_chars.data(), m_chars.data() + m_chars.size()); }

  int error() const { return m_error; }

  // Writes what is buffered; false once any write has failed.
  bool drain() {
    const char* p = pbase();
    while (m_error == 0 && p < pptr()) {
      const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        m_error = n < 0 ? errno : EIO;
        break;
      }
      p += n;
    }
    setp(m_chars.data(), m_chars.data() + m_chars.size());
    return m_error == 0;
  }

 protected:
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  std::array<char, 8192> m_chars{};
  int m_error = 0;
};

DescriptorBuffer& output_buffer() {
  static DescriptorBuffer buffer;
  return buffer;
}

}  // namespace

void take_standard_output() { std::cout.rdbuf(&output_buffer()); }

int close_standard_output(int status) {
  const bool stdio_failed_before = std::ferror(stdout) != 0;
  int error = std::fflush(stdout) != 0 ? errno : 0;
  std::cout.flush();
  if (error == 0) error = output_buffer().error();
  if (error == 0 && stdio_failed_before) error = EIO;
  // close(2) reports what a file system deferred; the descriptor is gone after
  // it whatever it says, so it is not retried on EINTR.
  if (::close(STDOUT_FILENO) != 0 && error == 0 && errno != EBADF) error = errno;
  if (error == 0) return status;
  if (error != EPIPE) std::fprintf(stderr, "jcalc: standard output: %s\n", std::strerror(error));
  return 1;
}

}  // namespace jcalc::cli
