#pragma once

#include <memory>

#include "platform/ui/Widget.h"

namespace pv::fantasy {

// A widget pointer that a task may hold across waits: it reads null once the widget is gone (its
// list was rebuilt, or its row was removed), so late work never touches a destroyed row.
template <typename W>
class WidgetRef {
 public:
  WidgetRef() = default;
  WidgetRef(W* widget)
      : widget_(widget), lifetime_(widget ? widget->lifetime() : std::weak_ptr<const void>()) {}

  W* get() const { return widget_ && !lifetime_.expired() ? widget_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Whether this names the widget, without looking at it.
  bool is(const W* widget) const { return widget_ == widget && widget && !lifetime_.expired(); }

 private:
  W* widget_ = nullptr;
  std::weak_ptr<const void> lifetime_;
};

}  // namespace pv::fantasy
