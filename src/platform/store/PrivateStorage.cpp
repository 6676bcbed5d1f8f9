/*
 * Reads, replaces, removes and lists files beneath one root folder. Each file or folder operation
 * runs its name through isSafeName first and only then joins it to the root with pathOf, which
 * checks nothing itself. A refused name gives the same result as a failed operation: false,
 * nullopt or an empty list.
 */
#include "platform/store/PrivateStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pv {

namespace fs = std::filesystem;

PrivateStorage::PrivateStorage(std::string root) : root_(std::move(root)) {
  // A failure here is not reported; it can show later, when writeAtomically fails to open its
  // temporary file.
  std::error_code ignored;
  fs::create_directories(root_, ignored);
}

// Counts slashes to allow one folder level: "a/b.json" passes, "a/b/c" fails at its second slash.
// A slash with nothing before it fails in the loop, a trailing one at the final return.
bool PrivateStorage::isSafeName(std::string_view relative) {
  if (relative.empty() || relative.size() > 200) return false;
  std::size_t segmentLength = 0;
  int segments = 1;
  for (std::size_t i = 0; i < relative.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(relative[i]);
    if (c == '/') {
      if (segmentLength == 0) return false;
      segmentLength = 0;
      if (++segments > 2) return false;
      continue;
    }
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
    if (segmentLength == 0 && c == '.') return false;  // no "..", no hidden files
    ++segmentLength;
  }
  return segmentLength > 0;
}

std::string PrivateStorage::pathOf(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

std::optional<std::string> PrivateStorage::read(std::string_view relative) const {
  if (!isSafeName(relative)) return std::nullopt;
  std::ifstream in(pathOf(relative), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

bool PrivateStorage::writeAtomically(std::string_view relative, std::string_view bytes) {
  if (!isSafeName(relative)) return false;
  const std::string target = pathOf(relative);
  std::error_code ignored;
  fs::create_directories(fs::path(target).parent_path(), ignored);
  const std::string temporary = target + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 4096);
    // Asked before each chunk with the bytes already written, so 10000 bytes going out in full
    // chunks give 0, 4096 and 8192.
    if (writeInterrupter && !writeInterrupter(written)) {
      ok = false;
      break;
    }
    const ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n <= 0)
      ok = false;
    else
      written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place, so failing to open the folder does not change the result.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool PrivateStorage::remove(std::string_view relative) {
  if (!isSafeName(relative)) return false;
  std::error_code error;
  // False also when there was no such file.
  return fs::remove(pathOf(relative), error);
}

bool PrivateStorage::exists(std::string_view relative) const {
  if (!isSafeName(relative)) return false;
  std::error_code error;
  return fs::exists(pathOf(relative), error);
}

bool PrivateStorage::makeFolder(std::string_view folder) {
  if (!isSafeName(folder) || folder.find('/') != std::string_view::npos) return false;
  std::error_code error;
  fs::create_directories(pathOf(folder), error);
  // A folder that already exists counts as success.
  return !error;
}

std::vector<std::string> PrivateStorage::list(std::string_view folder) const {
  std::vector<std::string> names;
  if (!isSafeName(folder) || folder.find('/') != std::string_view::npos) return names;
  std::error_code error;
  // A missing folder sets the error at once and gives an empty list.
  for (fs::directory_iterator it(pathOf(folder), error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file()) names.push_back(it->path().filename().string());
  return names;
}

}  // namespace pv
