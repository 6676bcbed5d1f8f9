#pragma once

#include <string_view>

namespace pv {

namespace permission {
inline constexpr std::string_view postNotifications = "android.permission.POST_NOTIFICATIONS";
inline constexpr std::string_view fineLocation = "android.permission.ACCESS_FINE_LOCATION";
inline constexpr std::string_view camera = "android.permission.CAMERA";
inline constexpr std::string_view readStorage = "android.permission.READ_EXTERNAL_STORAGE";
}  // namespace permission

// Runtime permissions. A request shows the system's question; the answer is not awaited, and
// arrives as a changed `granted` (the application regains focus afterwards).
class Permissions {
 public:
  virtual ~Permissions() = default;
  virtual bool granted(std::string_view permission) = 0;
  virtual void request(std::string_view permission) = 0;
};

}  // namespace pv
