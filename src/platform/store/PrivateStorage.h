#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

// Files in the app's private folder. Names are checked to be plain names or a folder and a name
// (letters, digits, '.', '-', '_'), so a name taken from a reply can never reach outside it.
class PrivateStorage {
 public:
  explicit PrivateStorage(std::string root);

  const std::string& root() const { return root_; }
  static bool isSafeName(std::string_view relative);

  std::optional<std::string> read(std::string_view relative) const;
  // Replaces the file atomically: a temporary file is written, flushed to disk and renamed over
  // the old one, so a crash or failed write leaves the previous content readable.
  bool writeAtomically(std::string_view relative, std::string_view bytes);
  bool remove(std::string_view relative);
  bool exists(std::string_view relative) const;
  std::vector<std::string> list(std::string_view folder) const;
  bool makeFolder(std::string_view folder);
  std::string pathOf(std::string_view relative) const;

  // For tests: called after this many bytes of a temporary file were written; returning false
  // aborts the write there, as a crash or a full disk would.
  std::function<bool(std::size_t written)> writeInterrupter;

 private:
  std::string root_;
};

}  // namespace pv
