/*
 * Sends std::cout through a fixed buffer written straight to the descriptor, and settles the exit
 * status when the run ends. A full or flushed buffer goes through drain(), whose first error
 * sticks and stops later writes; close() combines that error with those of stdio and of closing
 * the descriptor.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/failure.h"

namespace jcalc::cli {

StandardOutput::DescriptorBuffer::DescriptorBuffer() {
  setp(m_chars.data(), m_chars.data() + m_chars.size());
}

bool StandardOutput::DescriptorBuffer::drain() {
  const char* p = pbase();
  while (m_error == 0 && p < pptr()) {
    const ssize_t n = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO is recorded as the reason.
      m_error = n < 0 ? errno : EIO;
      break;
    }
    p += n;
  }
  // The buffer is emptied after a failure too: the unwritten characters are dropped, and m_error
  // keeps the loss known.
  setp(m_chars.data(), m_chars.data() + m_chars.size());
  return m_error == 0;
}

StandardOutput::DescriptorBuffer::int_type StandardOutput::DescriptorBuffer::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int StandardOutput::DescriptorBuffer::sync() { return drain() ? 0 : -1; }

StandardOutput::StandardOutput() : m_previous(std::cout.rdbuf(&m_buffer)) {}

StandardOutput::~StandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(m_previous);
}

int StandardOutput::close(int status) {
  // Read before fflush, which can succeed with nothing left to flush after an earlier stdio
  // failure; that failure's errno is gone, hence EIO below.
  const bool stdio_failed_before = std::ferror(stdout) != 0;
  int error = std::fflush(stdout) != 0 ? errno : 0;
  std::cout.flush();
  if (error == 0) error = m_buffer.error();
  if (error == 0 && stdio_failed_before) error = EIO;
  // close(2) reports what a file system deferred; the descriptor is gone after
  // it whatever it says, so it is not retried on EINTR.
  if (::close(STDOUT_FILENO) != 0 && error == 0 && errno != EBADF) error = errno;
  if (error == 0) return status;
  if (error != EPIPE)
    write_failure(std::cerr, failure(std::string("standard output: ") + std::strerror(error)));
  return kExitFailure;
}

}  // namespace jcalc::cli
