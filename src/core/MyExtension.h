#pragma once

#include "platform/ui/Widget.h"

namespace pv {

struct MyExtension {
  // Destroys every row of a list container at once, so it is empty before the next row is made.
  static void ClearChildren(Widget& container) { container.clearChildren(); }
};

}  // namespace pv
