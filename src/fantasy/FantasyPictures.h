#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/ServerApi.h"
#include "fantasy/WidgetRef.h"
#include "platform/log/Log.h"
#include "platform/task/TaskScope.h"

namespace pv::fantasy {

// How one of the fantasy screens fetches a side's or a player's picture.
enum class PictureRoute {
  // Fixtures, saved teams and the ground: an empty address is refused with a warning, the address
  // is trimmed and escaped and logged, a failure names the address.
  Fixture,
  // The team choice: as Fixture, without the address line, and a failure names the error.
  TeamChoice,
  // The squad: the address as received, also when empty; a failure is only logged.
  Squad,
};

// The picture loads of one controller. Each load shows its picture, anchored at its centre, in its
// image if the image still exists when the picture arrives, and makes the image opaque white; a
// picture whose image is gone is dropped. Loads of an address whose fetch is still under way share
// that fetch: a list of a thousand fixtures names the same few team pictures over and over.
class PictureLoads {
 public:
  PictureLoads(ServerApi& api, Log& log, TaskScope& tasks, PictureRoute route)
      : api_(api), log_(log), tasks_(tasks), route_(route) {}

  void load(const std::string& url, Image* target);
  std::size_t fetchesUnderWay() const { return waiting_.size(); }

 private:
  Task<> fetch(std::string address);

  ServerApi& api_;
  Log& log_;
  TaskScope& tasks_;
  PictureRoute route_;
  std::unordered_map<std::string, std::vector<WidgetRef<Image>>> waiting_;
};

}  // namespace pv::fantasy
