#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform-desktop/device/ClipboardShare.h"
#include "platform-desktop/device/DataFolder.h"
#include "platform-desktop/device/DesktopDevice.h"
#include "platform-desktop/device/DeviceIdentity.h"
#include "platform-desktop/device/Notice.h"
#include "platform-desktop/device/PagePanel.h"
#include "platform-desktop/device/XdgOpener.h"
#include "platform/store/PrivateStorage.h"

namespace pv::desktop {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with its contents when the object goes out of scope.
// Declare it before whatever uses the folder, so that it is destroyed last.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "pv-desktop-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a mutable
    // string and becomes the path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Gives an empty string when the file cannot be opened, so a comparison fails on content rather
// than on an exception.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class MemoryClipboard : public Clipboard {
 public:
  void setText(const std::string& text) override { held = text; }
  std::string text() override { return held; }
  std::string held;
};

// Records addresses without checking them, so the list shows exactly what a panel decided to pass
// on.
class RecordedOpener : public SystemOpener {
 public:
  void open(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

TEST(DataFolderTest, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // An empty or relative XDG value counts as unset and falls back to the home folder. With neither
  // value there is no folder to name, and the result is empty.
  const std::vector<Case> cases{
      {"/data", "/home/asha", "/data/pitchvale"},
      {nullptr, "/home/asha", "/home/asha/.local/share/pitchvale"},
      {"", "/home/asha", "/home/asha/.local/share/pitchvale"},
      {"relative/dir", "/home/asha", "/home/asha/.local/share/pitchvale"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(defaultDataFolder(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");

  TempFolder temp;
  const std::string nested = temp.path() + "/a/b/pitchvale";
  makePrivateFolder(nested);
  EXPECT_TRUE(fs::is_directory(nested));
  // The mask drops special bits such as set-group-id, which a folder can inherit, and compares
  // just the ordinary permissions: full access for the owner, none for others.
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);
  // An empty path is what defaultDataFolder gives when neither variable is set, so it has to be
  // refused here.
  EXPECT_THROW(makePrivateFolder(""), std::runtime_error);
}

TEST(DeviceIdentityTest, MadeOnceAndKept) {
  TempFolder temp;
  PrivateStorage storage(temp.path());
  const std::string first = deviceIdentifier(storage);
  EXPECT_TRUE(isDeviceIdentifier(first)) << first;
  EXPECT_EQ(deviceIdentifier(storage), first);
  // A second storage on the same folder shows that the identifier is read from disk, not
  // remembered by the first object.
  PrivateStorage again(temp.path());
  EXPECT_EQ(deviceIdentifier(again), first);

  // A damaged file gets a new identifier rather than sending garbage to the server.
  storage.writeAtomically("device-id", "not an id");
  const std::string replaced = deviceIdentifier(storage);
  EXPECT_TRUE(isDeviceIdentifier(replaced));
  // The replacement must be stored as well; otherwise each call would yield another identifier.
  EXPECT_EQ(deviceIdentifier(storage), replaced);

  TempFolder other;
  PrivateStorage elsewhere(other.path());
  EXPECT_NE(deviceIdentifier(elsewhere), replaced);
}

TEST(XdgOpenerTest, OnlyWebMailAndStoreAddressesOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const std::vector<Case> cases{
      {"https://pitchvale.test/terms", true},
      {"HTTP://127.0.0.1:8080/", true},
      {"mailto:support@pitchvale.test", true},
      {"market://details?id=com.ludo.kestrelmoor", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://x", false},
      {"--help", false},
      {"http://", false},
      {"mailto:", false},
      {"market:details", false},
      {"https://a.test/\nsecond line", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableAddress(c.url), c.opens) << c.url;
}

TEST(XdgOpenerTest, TheAddressIsOneArgumentAndNoShellReadsIt) {
  TempFolder temp;
  const std::string script = temp.path() + "/opener";
  const std::string record = temp.path() + "/args";
  {
    // The inner block closes the stream before the script is run: the text must be flushed, and
    // Linux refuses to execute a file still open for writing.
    std::ofstream out(script);
    // Each argument is written in brackets on its own line, so an address split in two would show
    // up as two lines.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << record << "'; done\n";
  }
  fs::permissions(script, fs::perms::owner_all);

  XdgOpener opener(script);
  std::vector<std::string> warnings;
  opener.onWarning = [&](const std::string& w) { warnings.push_back(w); };
  // The space would split the address, the semicolon would start a touch command and $(id) would
  // be replaced if a shell read it. The record must hold the text unchanged and "owned" must not
  // exist.
  const std::string tricky = "https://pitchvale.test/pay?name=a b;touch " + temp.path() + "/owned&x=$(id)";
  opener.open(tricky);
  opener.open("file:///etc/passwd");
  opener.waitForAll();

  EXPECT_EQ(readAll(record), "[" + tricky + "]\n");
  EXPECT_FALSE(fs::exists(temp.path() + "/owned"));
  EXPECT_EQ(opener.opened, std::vector<std::string>{tricky});
  // The refused file address gives the one warning; the accepted address gives none.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("file:///etc/passwd"), std::string::npos);

  // An opener that cannot start, or that ends in failure (no browser), fails the address.
  std::vector<std::string> failed;
  XdgOpener missing(temp.path() + "/no-such-program");
  missing.onWarning = [&](const std::string& w) { warnings.push_back(w); };
  missing.onFailed = [&](const std::string& url) { failed.push_back(url); };
  missing.open("https://pitchvale.test/");
  missing.waitForAll();
  // One warning from the refused address above and one from the program that could not start.
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(failed, std::vector<std::string>{"https://pitchvale.test/"});

  // /bin/false starts normally but exits with a failure status, so the failure is known only once
  // the process has ended.
  XdgOpener refusing("/bin/false");
  refusing.onFailed = [&](const std::string& url) { failed.push_back(url); };
  refusing.open("mailto:support@pitchvale.test");
  refusing.waitForAll();
  EXPECT_EQ(failed.back(), "mailto:support@pitchvale.test");
  XdgOpener fine("/bin/true");
  fine.onFailed = [&](const std::string& url) { failed.push_back(url); };
  fine.open("https://pitchvale.test/");
  fine.waitForAll();
  // Still the two earlier failures: /bin/true exits with success and adds none.
  EXPECT_EQ(failed.size(), 2u);
}

TEST(PagePanelTest, EncodesWhatAnAddressMayNotHold) {
  struct Case {
    std::string in, out;
  };
  // Characters outside ASCII are encoded byte by byte, so é, two bytes in UTF-8, becomes %C3%A9.
  // An existing %20 stays as it is; encoding its percent sign again would change the address.
  const std::vector<Case> cases{
      {"http://h/p?Player_ID=12&amount=500&name=&email=&phone=",
       "http://h/p?Player_ID=12&amount=500&name=&email=&phone="},
      {"http://h/p?name=Asha Rao", "http://h/p?name=Asha%20Rao"},
      {"http://h/p?name=\"x\"<y>", "http://h/p?name=%22x%22%3Cy%3E"},
      {"http://h/p?n=ré", "http://h/p?n=r%C3%A9"},
      {"http://h/p?already=%20", "http://h/p?already=%20"},
  };
  for (const auto& c : cases) EXPECT_EQ(encodeForAddress(c.in), c.out);
}

TEST(PagePanelTest, WebViewShowsThePanelAndTheCloseControlIsTheCloseRequest) {
  Scheduler scheduler;
  RecordedOpener opener;
  PagePanel panel(scheduler, opener, "WebViewPanel");
  PanelWebView view(panel);
  std::vector<std::string> finished;
  int closeRequests = 0;
  view.onPageFinished = [&](const std::string& url) { finished.push_back(url); };
  view.onCloseRequested = [&] { ++closeRequests; };

  EXPECT_FALSE(view.isOpen());
  view.load("http://127.0.0.1:8080/payments/index.php?Player_ID=7&name=Asha Rao");
  EXPECT_TRUE(view.isOpen());
  EXPECT_EQ(opener.urls,
            std::vector<std::string>{"http://127.0.0.1:8080/payments/index.php?Player_ID=7&name=Asha%20Rao"});
  EXPECT_TRUE(finished.empty()) << "the page finishes on a later frame, not inside load";
  scheduler.runFrame(1.0 / 60);
  // The client gets back the address as it passed it, with the space, while the system browser got
  // the encoded form.
  EXPECT_EQ(finished,
            std::vector<std::string>{"http://127.0.0.1:8080/payments/index.php?Player_ID=7&name=Asha Rao"});
  scheduler.runFrame(1.0 / 60);
  // A further frame must not report the same page again.
  EXPECT_EQ(finished.size(), 1u);

  auto* close = panel.root().findAs<Button>("WebViewPanelClose");
  ASSERT_NE(close, nullptr);
  close->tap();
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(view.isOpen()) << "the client decides whether the view closes";
  view.close();
  EXPECT_FALSE(view.isOpen());

  // Without a handler the close control just closes.
  view.onCloseRequested = nullptr;
  view.load("https://pitchvale.test/about-us");
  // The button found after the first load is tapped again here, so the panel has to keep its
  // widgets between loads.
  close->tap();
  EXPECT_FALSE(view.isOpen());

  view.load("javascript:alert(1)");
  // The two earlier loads account for both entries; the script address adds nothing.
  EXPECT_EQ(opener.urls.size(), 2u) << "only web pages go to the system browser";
}

TEST(PagePanelTest, BrowserShowsItsTitleAndReopens) {
  Scheduler scheduler;
  RecordedOpener opener;
  PagePanel panel(scheduler, opener, "BrowserPanel");
  PanelBrowser browser(panel);
  browser.open("http://127.0.0.1:8080/terms-condition", "http://127.0.0.1:8080/terms-condition");
  EXPECT_TRUE(panel.shown());
  EXPECT_EQ(panel.root().findAs<Text>("BrowserPanelTitle")->text(), "http://127.0.0.1:8080/terms-condition");
  panel.root().findAs<Button>("BrowserPanelOpenAgain")->tap();
  // One address from open() and one from the button.
  EXPECT_EQ(opener.urls.size(), 2u);
  EXPECT_EQ(panel.root().findAs<Text>("BrowserPanelHeading")->text(), PagePanel::kOpenedHeading);
  // A failure names its address, and one for a page other than the shown page must leave the
  // heading alone.
  panel.openerFailed("http://127.0.0.1:8080/other-page");
  EXPECT_EQ(panel.root().findAs<Text>("BrowserPanelHeading")->text(), PagePanel::kOpenedHeading);
  panel.openerFailed("http://127.0.0.1:8080/terms-condition");
  EXPECT_EQ(panel.root().findAs<Text>("BrowserPanelHeading")->text(), PagePanel::kFailedHeading);
  panel.root().findAs<Button>("BrowserPanelClose")->tap();
  EXPECT_FALSE(panel.shown());
}

TEST(ShareTest, SharedTextGoesToTheClipboardWithANotice) {
  Scheduler scheduler;
  MemoryClipboard clipboard;
  Notice notice(scheduler);
  // The share reaches the notice only through this callback, so it needs no knowledge of how the
  // text is displayed.
  ClipboardShare share(clipboard, [&](const std::string& text) { notice.show(text); });
  share.share(
      {"android.intent.action.SEND", "text/plain", "Join me on Pitchvale with code 4821", "Share via"});
  EXPECT_EQ(clipboard.held, "Join me on Pitchvale with code 4821");
  EXPECT_TRUE(notice.shown());
  EXPECT_EQ(notice.text(), ClipboardShare::kNotice);
  // 120 frames of 1/60 second make two seconds, with the notice still up; 60 more take it to
  // three, by which time it is gone.
  for (int i = 0; i < 60 * 2; ++i) scheduler.runFrame(1.0 / 60);
  EXPECT_TRUE(notice.shown());
  for (int i = 0; i < 60; ++i) scheduler.runFrame(1.0 / 60);
  EXPECT_FALSE(notice.shown());
}

TEST(DesktopDeviceTest, RecordsWhatTheClientHandsOnAndDrawsItsPanels) {
  TempFolder temp;
  Scheduler scheduler;
  MemoryClipboard clipboard;
  DesktopDeviceOptions options;
  options.appVersion = "1.0";
  options.dataDir = temp.path();
  options.openerProgram = "/bin/true";
  options.answers.apiLevel = 30;
  options.answers.location.latitude = 19.076f;
  // The scheduler and clipboard are declared earlier and so outlive the device built on them.
  DesktopDevice desktop(scheduler, options, &clipboard);
  Device& device = desktop.device();

  EXPECT_EQ(device.info.platform(), PlatformKind::Desktop);
  EXPECT_EQ(device.info.appVersion(), "1.0");
  EXPECT_EQ(device.info.apiLevel(), 30);
  EXPECT_TRUE(isDeviceIdentifier(device.info.uniqueIdentifier()));
  EXPECT_FALSE(device.protection.runningOnEmulator());
  EXPECT_FALSE(device.protection.packageTampered());
  EXPECT_FLOAT_EQ(device.location.lastPosition().latitude, 19.076f);
  EXPECT_FALSE(device.info.timeZone().empty());

  EXPECT_TRUE(desktop.overlays().empty());
  device.opener.open("mailto:support@pitchvale.test");
  device.browser.open("http://127.0.0.1:8080/privacy-policy", "Privacy");
  device.webView.load("http://127.0.0.1:8080/payments/index.php?Player_ID=1");
  device.share.share({"android.intent.action.SEND", "text/plain", "code 77", "Share"});
  desktop.opener().waitForAll();

  // The mail address, the browser page and the web view are recorded in call order; the share is
  // not an opening and does not appear.
  ASSERT_EQ(desktop.opened.size(), 3u);
  EXPECT_EQ(desktop.opened[0].kind, "system");
  EXPECT_EQ(desktop.opened[1].kind, "browser");
  EXPECT_EQ(desktop.opened[1].title, "Privacy");
  EXPECT_EQ(desktop.opened[2].kind, "webview");
  EXPECT_EQ(clipboard.held, "code 77");
  const auto overlays = desktop.overlays();
  // Two panels and the share notice, which comes last and is passive.
  ASSERT_EQ(overlays.size(), 3u);
  EXPECT_FALSE(overlays[0].passive);
  EXPECT_TRUE(overlays[2].passive);

  desktop.browserPanel().root().findAs<Button>("BrowserPanelCopyAddress")->tap();
  EXPECT_EQ(clipboard.held, "http://127.0.0.1:8080/privacy-policy");

  bool closeAsked = false;
  device.webView.onCloseRequested = [&] { closeAsked = true; };
  desktop.webViewPanel().root().findAs<Button>("WebViewPanelClose")->tap();
  // The handler merely notes the request, so the web view stays open for the back steps below.
  EXPECT_TRUE(closeAsked);

  // Back closes the panel on top: the browser first, then the web view through its close request.
  closeAsked = false;
  EXPECT_TRUE(desktop.back());
  EXPECT_FALSE(desktop.browserPanel().shown());
  EXPECT_FALSE(closeAsked);
  EXPECT_TRUE(desktop.back());
  EXPECT_TRUE(closeAsked);
  // back() returned true for passing on the request, but the view stays open until the client
  // closes it. After that there is no panel left to close and back() returns false.
  device.webView.close();
  EXPECT_FALSE(desktop.back());

  Log log;
  MemoryLogSink sink;
  sink.attach(log);
  desktop.attachLog(log);
  // The opener's warning for a refused address must reach the log attached just before.
  device.opener.open("file:///etc/passwd");
  EXPECT_TRUE(sink.contains(LogLevel::Warning, "file:///etc/passwd"));
}

}  // namespace
}  // namespace pv::desktop
