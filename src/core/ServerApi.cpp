/*
 * Computes how long to wait after a reply and fetches pictures as a coroutine, reporting failures
 * in the result.
 */
#include "core/ServerApi.h"

#include <algorithm>

#include "platform/json/Reading.h"

namespace pv {

double ServerApi::replyPause(std::string_view replyText) {
  // 1000 units give 2 seconds; anything up to 500 gives the minimum of 1.
  const double length = static_cast<double>(json::utf16Length(replyText));
  return std::max(length / 500.0, 1.0);
}

Task<ServerApi::PictureResult> ServerApi::loadPicture(std::string url, Anchor anchor) {
  Outcome outcome = co_await services_.http.send(Request::picture(std::move(url)));
  PictureResult result;
  if (outcome.failed()) {
    result.failed = true;
    result.error = outcome.errorDescription();
    co_return result;
  }
  // A request that went through without yielding a picture sets error but leaves failed false, so
  // callers can tell the two cases apart.
  if (!outcome.succeeded(/*expectPicture=*/true)) result.error = outcome.errorDescription();
  result.picture = withAnchor(outcome.picture, anchor);
  co_return result;
}

}  // namespace pv
