/*
 * Fetches pictures and gives each one to the images that asked for its address while the fetch was
 * under way, with waiting_ shared between the two methods.
 */
#include "fantasy/FantasyPictures.h"

#include "fantasy/FantasyText.h"

namespace pv::fantasy {

void PictureLoads::load(const std::string& url, Image* target) {
  std::string address = url;
  if (route_ != PictureRoute::Squad) {
    if (url.empty()) {
      log_.warning("Image URL is empty!");
      return;
    }
    address = escapeUriString(trim(url));
    if (route_ == PictureRoute::Fixture) log_.info("Loading image from URL: " + address);
  }
  // Only the first request for an address starts a fetch, and its entry must exist by then because
  // fetch looks for it.
  auto [entry, first] = waiting_.try_emplace(address);
  entry->second.emplace_back(target);
  if (first) tasks_.start(fetch(std::move(address)));
}

Task<> PictureLoads::fetch(std::string address) {
  ServerApi::PictureResult result = co_await api_.loadPicture(address, Anchor::centre());
  // Removed before the images are served, so a later load of this address starts a new fetch.
  auto node = waiting_.extract(address);
  if (node.empty()) co_return;
  for (const WidgetRef<Image>& target : node.mapped()) {
    if (!result.picture) {
      log_.error("Image Load Failed: " + (route_ == PictureRoute::Fixture ? address : result.error));
      continue;
    }
    if (Image* image = target.get()) {
      image->setPicture(result.picture);
      image->setColor(colors::white);
    }
  }
}

}  // namespace pv::fantasy
