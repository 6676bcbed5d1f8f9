#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pv {

// The camera and gallery pickers. The callback receives the picked file's path, or nothing when
// the player cancelled; it runs on the user-interface thread.
class Pickers {
 public:
  using Result = std::function<void(std::optional<std::string> path)>;
  virtual ~Pickers() = default;
  virtual void takePhoto(Result done) = 0;
  virtual void pickFromGallery(Result done) = 0;
};

}  // namespace pv
