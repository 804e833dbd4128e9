#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace jcalc::platform {
namespace {

void set_error(FileError* error, int err) {
  if (error != nullptr) error->reason = std::strerror(err);
}

bool ends_with_ignoring_case(std::string_view name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  const std::string_view tail = name.substr(name.size() - ext.size());
  return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path, FileError* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    set_error(error, errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      set_error(error, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

bool save_file_atomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                          FileError* error) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::string leaf = ".";  // appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string
  leaf += path.filename().string();
  leaf += ".XXXXXX";
  std::string tmpl = (dir / leaf).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    set_error(error, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmpl.c_str());
      set_error(error, err);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The file keeps the permissions it had; a new one gets the usual ones
  // (mkstemp creates it private).
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    set_error(error, err);
    return false;
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    set_error(error, err);
    return false;
  }
  return true;
}

bool name_before(std::string_view a, std::string_view b) {
  const auto folded = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // The same name but for letter case: by byte value, so upper case first.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::vector<std::string> list_files_with_extension(const std::filesystem::path& dir,
                                                   std::string_view extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (ends_with_ignoring_case(name, extension)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), name_before);
  return names;
}

bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A hard link fails when the target exists, which makes the check and the
  // rename one step; the old name is removed only after the new one exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST) return false;
  // File systems without hard links: check, then rename.
  std::error_code ec;
  if (std::filesystem::exists(to, ec) || ec) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace jcalc::platform
