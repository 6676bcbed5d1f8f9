#pragma once

#include <string>

#include "core/ServerApi.h"
#include "fantasy/WidgetRef.h"
#include "platform/log/Log.h"
#include "platform/task/Task.h"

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

// Fetches the picture and, if the image still exists when it arrives, shows it anchored at its
// centre and makes the image opaque white. A picture whose image is gone is dropped.
Task<> loadPictureInto(ServerApi& api, Log& log, std::string url, WidgetRef<Image> target,
                       PictureRoute route);

}  // namespace pv::fantasy
