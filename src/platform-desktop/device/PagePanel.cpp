/*
 * Shows a panel in the window while the page itself goes to the opener. show() fills the panel,
 * opens the encoded address and leaves the original one in announce_, which the next frame reports
 * through onShown. A failure may come back during that call or many frames later, and
 * openerFailed() then changes the texts. PanelWebView turns the panel's close and shown events
 * into web view events.
 */
#include "platform-desktop/device/PagePanel.h"

#include "platform-desktop/device/OverlayTrees.h"
#include "platform/net/Request.h"

namespace pv::desktop {

// Works byte by byte, so a space becomes "%20" and a two-byte "é" becomes "%C3%A9". Since '%' is
// kept, encoding a second time changes nothing.
std::string encodeForAddress(std::string_view url) {
  static constexpr std::string_view kept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    if (kept.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      // Unsigned, as a negative char would index outside hex.
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0x0F]);
    }
  }
  return out;
}

PagePanel::PagePanel(Scheduler& scheduler, SystemOpener& opener, std::string name)
    : scheduler_(scheduler), opener_(opener) {
  using namespace overlay;
  root_ = panel(name, {{"background", "#0B1220"}});
  root_->setActive(false);

  auto* bar = add(*root_, panel(name + "Bar", {{"layout", "horizontal"},
                                               {"height", 72},
                                               {"padding", {10, 12, 10, 20}},
                                               {"spacing", 12},
                                               {"align", "center"},
                                               {"background", "#111C33"}}));
  auto* titles = add(*bar, panel(name + "Titles", {{"grow", 1}, {"spacing", 2}}));
  title_ = add(*titles, text(name + "Title", "", {{"fontSize", 19}, {"bold", true}}));
  address_ = add(*titles, text(name + "Address", "", {{"fontSize", 13}}, Color{0.58f, 0.64f, 0.72f, 1}));
  auto* close = add(*bar, button(name + "Close", "×",
                                 {{"width", 48},
                                  {"height", 48},
                                  {"radius", 24},
                                  {"fontSize", 30},
                                  {"background", "#1E293B"},
                                  {"padding", 0}}));
  close->on_tap.connect([this] { requestClose(); });

  auto* body =
      add(*root_, panel(name + "Body", {{"grow", 1}, {"padding", 32}, {"spacing", 14}, {"align", "center"}}));
  spacer(*body);
  heading_ = add(*body, text(name + "Heading", "", {{"fontSize", 22}, {"bold", true}, {"align", "center"}}));
  hint_ = add(
      *body, text(name + "Hint", "", {{"fontSize", 16}, {"align", "center"}}, Color{0.72f, 0.77f, 0.84f, 1}));
  auto* again = add(*body, button(name + "OpenAgain", "Open it again",
                                  {{"width", 240}, {"height", 52}, {"radius", 26}, {"bold", true}}));
  again->on_tap.connect([this] {
    // show() also accepts addresses that are not web addresses, so the check is repeated here.
    if (isWebAddress(url_)) opener_.open(url_);
  });
  auto* copy =
      add(*body, button(name + "CopyAddress", "Copy the address",
                        {{"width", 240}, {"height", 48}, {"radius", 24}, {"background", "#1E293B"}}));
  copy->on_tap.connect([this] {
    if (onCopy) onCopy(url_);
  });
  spacer(*body);

  frames_ = scheduler_.everyFrame([this](double) {
    if (!announce_) return;
    // Taken out and cleared before the handler runs: the handler may show another page, and
    // clearing afterwards would lose that page's announcement.
    const std::string url = std::move(*announce_);
    announce_.reset();
    if (onShown) onShown(url);
  });
}

namespace {

// "host:port" of an address, the title of a page the client gives none.
std::string hostOf(const std::string& url) {
  const std::size_t start = url.find("://");
  if (start == std::string::npos) return url;
  const std::size_t end = url.find_first_of("/?#", start + 3);
  return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

}  // namespace

void PagePanel::show(const std::string& url, const std::string& title) {
  // The address, the texts and the active state must be set before open(): an opener that cannot
  // start reports it during the call, and openerFailed() needs the panel shown with this address.
  // Resetting the texts later would wipe out the failure message.
  url_ = encodeForAddress(url);
  heading_->setText(kOpenedHeading);
  hint_->setText(kOpenedHint);
  title_->setText(title.empty() ? hostOf(url_) : title);
  address_->setText(url_);
  root_->setActive(true);
  if (isWebAddress(url_)) {
    opener_.open(url_);
  } else if (onWarning) {
    onWarning("Not opening a page that is not a web address: " + url);
  }
  // The address as the client gave it, not the encoded one. A second show() before the next frame
  // replaces it.
  announce_ = url;
}

void PagePanel::openerFailed(const std::string& url) {
  // A late failure of an earlier page is ignored. The comparison is with the encoded address, the
  // form the opener was given.
  if (!shown() || url != url_) return;
  heading_->setText(kFailedHeading);
  hint_->setText(kFailedHint);
}

void PagePanel::requestClose() {
  if (onClose)
    onClose();
  else
    hide();
}

PanelWebView::PanelWebView(PagePanel& panel) : panel_(panel) {
  // Takes over the panel's onClose and onShown, so a panel can serve one web view, which must live
  // as long as those events can come.
  panel_.onClose = [this] {
    // The close control is the view's close request; the client decides whether it closes.
    if (onCloseRequested)
      onCloseRequested();
    else
      panel_.hide();
  };
  panel_.onShown = [this](const std::string& url) {
    if (onPageFinished) onPageFinished(url);
  };
}

void PanelWebView::load(const std::string& url) {
  panel_.show(url, "");
}

}  // namespace pv::desktop
