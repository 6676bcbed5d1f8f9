#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pv {

struct PushMessage {
  std::string title;
  std::string body;
};

// The push-messaging service. Its events may come on its own threads.
class PushMessaging {
 public:
  virtual ~PushMessaging() = default;
  virtual void checkDependencies(std::function<void(bool available)> done) = 0;
  virtual void addTokenHandler(std::function<void(const std::string& token)> handler) = 0;
  virtual void addMessageHandler(std::function<void(const PushMessage& message)> handler) = 0;
};

struct LocalNotification {
  std::string channelId;
  std::string title;
  std::string text;
  double fireAfterSeconds = 0;
  std::string intentData;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void registerChannel(const std::string& id, const std::string& name,
                               const std::string& description) = 0;
  virtual void schedule(const LocalNotification& notification) = 0;
  virtual void cancelAll() = 0;
  // The notification the application was opened from, if any.
  virtual std::optional<LocalNotification> openedFrom() = 0;
};

}  // namespace pv
