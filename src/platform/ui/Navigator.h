#pragma once

#include <string>
#include <string_view>

namespace pv {

// Opens screens. Opening takes effect at the end of the current frame: the screen that asked
// finishes its frame, then it ends with all its tasks and the new one loads.
class Navigator {
 public:
  virtual ~Navigator() = default;
  virtual void open(std::string_view name) = 0;
  virtual void open(int position) = 0;
};

}  // namespace pv
