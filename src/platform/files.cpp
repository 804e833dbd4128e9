#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

// Where a save to path lands: path itself, or, through any chain of symbolic
// links, the name they lead to (which need not exist yet). A chain that loops
// or is too long gives ELOOP.
std::optional<std::filesystem::path> save_target(const std::filesystem::path& path, int& err) {
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) {
      err = errno;
      return std::nullopt;
    }
    link.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(link);
    at = next.is_absolute() || !at.has_parent_path() ? next : at.parent_path() / next;
  }
  err = ELOOP;
  return std::nullopt;
}

// Whether the user may write the existing file st describes, by its mode: the
// superuser passes every permission check, so for it only a file with no
// write bit at all counts as read-only.
bool writable_by_user(const std::filesystem::path& path, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path,
                                                           std::uintmax_t max_bytes, FileError* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    set_error(error, errno);
    return std::nullopt;
  }
  const auto refuse = [&](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
    ::close(fd);
    if (error != nullptr) error->reason = std::move(reason);
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return refuse(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
  const auto too_large = [](std::uintmax_t size) { return "too large (" + std::to_string(size) + " bytes)"; };
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes)
    return refuse(too_large(static_cast<std::uintmax_t>(st.st_size)));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(std::strerror(errno));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() > max_bytes) return refuse(too_large(bytes.size()));
  }
  ::close(fd);
  return bytes;
}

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

bool save_file_atomically(const std::filesystem::path& requested, std::span<const std::uint8_t> bytes,
                          FileError* error) {
  int err = 0;
  const std::optional<std::filesystem::path> target = save_target(requested, err);
  if (!target) {
    set_error(error, err);
    return false;
  }
  const std::filesystem::path& path = *target;
  // The file keeps the permissions it had; a new one gets the usual ones
  // (mkstemp creates it private).
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    // Only a file can be replaced whole; a device or a FIFO would be
    // swapped for a file of that name.
    if (S_ISDIR(old.st_mode)) {
      set_error(error, EISDIR);
      return false;
    }
    if (!S_ISREG(old.st_mode)) {
      if (error != nullptr) error->reason = "not a regular file";
      return false;
    }
    if (!writable_by_user(path, old)) {
      set_error(error, EACCES);
      return false;
    }
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  std::string leaf = ".";  // appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string
  leaf += path.filename().string();
  leaf += ".XXXXXX";
  std::string tmpl = (dir / leaf).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    set_error(error, errno);
    return false;
  }
  const auto fail = [&](int code, bool open) {
    if (open) ::close(fd);
    ::unlink(tmpl.c_str());
    set_error(error, code);
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno, true);
    }
    done += static_cast<std::size_t>(n);
  }
  ::fchmod(fd, mode);
  if (::fsync(fd) != 0) return fail(errno, true);
  if (::close(fd) != 0) return fail(errno, false);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) return fail(errno, false);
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
