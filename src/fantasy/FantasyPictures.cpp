#include "fantasy/FantasyPictures.h"

#include "fantasy/FantasyText.h"

namespace pv::fantasy {

Task<> loadPictureInto(ServerApi& api, Log& log, std::string url, WidgetRef<Image> target,
                       PictureRoute route) {
  std::string address = url;
  if (route != PictureRoute::Squad) {
    if (url.empty()) {
      log.warning("Image URL is empty!");
      co_return;
    }
    address = escapeUriString(trim(url));
    if (route == PictureRoute::Fixture) log.info("Loading image from URL: " + address);
  }
  ServerApi::PictureResult result = co_await api.loadPicture(address, Anchor::centre());
  if (!result.picture) {
    log.error("Image Load Failed: " + (route == PictureRoute::Fixture ? address : result.error));
    co_return;
  }
  if (Image* image = target.get()) {
    image->setPicture(std::move(result.picture));
    image->setColor(colors::white);
  }
}

}  // namespace pv::fantasy
