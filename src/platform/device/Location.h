#pragma once

namespace pv {

struct GeoPosition {
  float latitude = 0;
  float longitude = 0;
};

// The device location service.
class LocationService {
 public:
  enum class Status { Stopped, Initializing, Running, Failed };
  virtual ~LocationService() = default;
  // Whether the user has switched location services on.
  virtual bool enabledByUser() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual Status status() = 0;
  virtual GeoPosition lastPosition() = 0;
};

}  // namespace pv
