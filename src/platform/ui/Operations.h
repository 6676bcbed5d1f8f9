#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Reading.h"
#include "platform/task/Task.h"

namespace pv {

class Widget;

// Thrown when an operation's arguments cannot be converted to its parameters.
struct NotCallable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves a widget argument (a path) for operations that take a widget.
using WidgetResolver = std::function<Widget*(std::string_view path)>;

// The public operations of one controller by name. Layout bindings resolve against it when a
// screen loads (so a binding is a typed member call afterwards), and tools call it by name with
// text arguments converted to the parameter types.
class OperationTable {
 public:
  using Invoker = std::function<void(const std::vector<std::string>& args, const WidgetResolver& widgets)>;

  struct Entry {
    Invoker invoke;
    std::size_t arity = 0;
  };

  template <typename C, typename R, typename... P>
  void add(std::string name, C* self, R (C::*method)(P...)) {
    entries_[std::move(name)] =
        Entry{[self, method](const std::vector<std::string>& args, const WidgetResolver& widgets) {
                if (args.size() != sizeof...(P))
                  throw NotCallable("expects " + std::to_string(sizeof...(P)) + " arguments");
                callWith(self, method, args, widgets, std::index_sequence_for<P...>{});
              },
              sizeof...(P)};
  }
  void add(std::string name, std::function<void()> call) {
    entries_[std::move(name)] =
        Entry{[call = std::move(call)](const std::vector<std::string>& args, const WidgetResolver&) {
                if (!args.empty()) throw NotCallable("expects no arguments");
                call();
              },
              0};
  }

  const Entry* find(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    return it == entries_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  template <typename T>
  static T convert(const std::string& text, const WidgetResolver& widgets) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
      return text;
    } else if constexpr (std::is_same_v<V, bool>) {
      if (text == "true" || text == "1" || text == "on") return true;
      if (text == "false" || text == "0" || text == "off") return false;
      throw NotCallable("not a truth value: " + text);
    } else if constexpr (std::is_integral_v<V>) {
      try {
        return static_cast<V>(json::strictInt64(text));
      } catch (const std::exception&) {
        throw NotCallable("not a whole number: " + text);
      }
    } else if constexpr (std::is_floating_point_v<V>) {
      try {
        return static_cast<V>(json::strictDecimal(text));
      } catch (const std::exception&) {
        throw NotCallable("not a number: " + text);
      }
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Widget, std::remove_pointer_t<V>>) {
      Widget* widget = widgets ? widgets(text) : nullptr;
      auto* typed = dynamic_cast<V>(widget);
      if (!typed) throw NotCallable("no such widget: " + text);
      return typed;
    } else {
      static_assert(sizeof(V) == 0, "operation parameter type cannot be given as text");
    }
  }

  template <typename C, typename R, typename... P, std::size_t... I>
  static void callWith(C* self, R (C::*method)(P...), const std::vector<std::string>& args,
                       const WidgetResolver& widgets, std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<P>...> converted{convert<P>(args[I], widgets)...};
    if constexpr (std::is_same_v<R, Task<>>) {
      // A task operation runs as a task of its controller.
      self->tasks().start((self->*method)(std::get<I>(converted)...));
    } else {
      (self->*method)(std::get<I>(converted)...);
    }
  }

  std::map<std::string, Entry> entries_;
};

}  // namespace pv
