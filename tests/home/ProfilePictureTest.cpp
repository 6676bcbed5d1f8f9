// The home screen asks the profile editor, when one lives on the screen, to load the picture
// whose address a refresh has just stored.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Client.h"
#include "home/HomeTestSupport.h"

namespace pv::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for the profile editor: records each load and what the store held at that moment.
class RecordingProfileEditor : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "EditProfileController"; }
  void registerOperations(OperationTable& ops) override {
    ops.add("LoadImageProfile", this, &RecordingProfileEditor::LoadImageProfile);
  }
  void LoadImageProfile() { loads.push_back(prefs::pic_url.read(services_.prefs)); }
  std::vector<std::string> loads;
};

// The real assets, plus a home layout that also carries the profile editor.
class AssetsWithProfileEditor {
 public:
  AssetsWithProfileEditor() {
    dir_ = fs::temp_directory_path() / ("pitchvale-home-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "layouts");
    const fs::path real = app::assetsDir();
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "layouts")
        fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(real / "layouts"))
      fs::create_symlink(entry.path(), dir_ / "layouts" / entry.path().filename());
    std::ofstream(dir_ / "layouts" / "home-with-profile.json")
        << R"({ "controllers": [ { "type": "EditProfileController" } ], "root": { "include": "home.json" } })";
  }
  ~AssetsWithProfileEditor() { fs::remove_all(dir_); }
  std::string path() const { return dir_.string(); }

 private:
  fs::path dir_;
};

TEST(ProfilePicture, AStoredPictureAddressIsHandedToTheProfileEditorOnTheScreen) {
  AssetsWithProfileEditor assets;
  ClientDefinition client = app::clientDefinition();
  ControllerRegistry registry = *client.registry;
  registry.add<RecordingProfileEditor>("EditProfileController");
  client.registry = &registry;
  client.assetsDir = assets.path();
  client.screens.at(2).layoutFile = "home-with-profile.json";

  GameManager::ResetForTests();
  ClientHarness h(client, HarnessOptions{.boot = false});
  h.prefs().setString("PID", kPlayerId);
  const std::string address = "http://127.0.0.1:8080/storage/Profile/4711.png";
  h.server().on(kDetailsPath).reply(Details{}.set("photo", address).text()).reply(Details{}.text()).never();
  h.server().on(kHistoryPath).reply(historyReply({}));
  h.server().on(kBotsPath).reply(R"({"bots": []})");
  h.server().on(kUpdatePath).reply("{}");
  h.runtime().screens().openNow(2);
  h.advance(0.5);

  // One load for the reply with an address, after it was stored; none for the "null" one.
  EXPECT_EQ(h.controller<RecordingProfileEditor>().loads, std::vector<std::string>{address});
}

}  // namespace
}  // namespace pv::testing
