// Uploaded pictures: checked, limited, stored under names the server makes, served back; and
// many pictures loading at once.
#include <gtest/gtest.h>

#include <thread>

#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// Sends the player id, the extra fields in their order and then the file as one multipart form.
// The file part is labelled image/jpg whatever its bytes are, so a PNG and a shell script arrive
// under the same label, and only their content tells them apart.
Reply upload(const Harness& h, const std::string& path, const std::string& player,
             const std::string& fileField, const std::string& bytes, const std::string& fileName,
             const Fields& extra = {}) {
  httplib::MultipartFormDataItems items{{"playerid", player, "", ""}};
  for (auto& [k, v] : extra) items.push_back({k, v, "", ""});
  items.push_back({fileField, bytes, fileName, "image/jpg"});
  return Harness::wrap(h.client()->Post(("/" + path).c_str(), items));
}

class UploadsTest : public ::testing::Test {
 protected:
  // The harness is declared before the picture and so is built first. The picture is fetched from
  // it, so swapping the two declarations would use the harness before it exists.
  UploadsTest() : h("uploads"), png(h.get("assets/avatars/avatar2.png").body) {}
  Harness h;
  std::string png;
};

TEST_F(UploadsTest, ProfilePictureIsStoredUnderThePlayersOwnName) {
  // Joined to storage/Profile as it stands, ../../evil.sh would end at evil.sh in the data folder,
  // which is the place checked below.
  Reply r = upload(h, "api/player/profile/image/update", "101", "profile_img", png, "../../evil.sh");
  ASSERT_EQ(r.json["notice"], "Image Updated");
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "storage" / "Profile" / "pp101.jpg"));
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "evil.sh"));
  // Both addresses the client builds for it answer with the picture.
  for (const char* path : {"storage/Profile/pp101.jpg", "storage/Profile//Profile/pp101.jpg"}) {
    Reply served = h.get(path);
    EXPECT_EQ(served.status, 200) << path;
    EXPECT_EQ(served.body, png) << path;
  }
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "101"}}).json["playerdata"][0]["photo"],
            h.base() + "storage/Profile/pp101.jpg");
  // A path that steps out of the Profile folder is answered 404, just like the picture of a player
  // who has uploaded none.
  EXPECT_EQ(h.get("storage/Profile/../pitchvale.db").status, 404);
  EXPECT_EQ(h.get("storage/Profile/pp102.jpg").status, 404);
}

TEST_F(UploadsTest, RefusedUploadsStoreNothing) {
  struct Bad {
    const char* what;
    std::string player, bytes, notice;
  };
  // Each row has one reason for refusal. The first two send a good picture for a bad player, the
  // rest a bad file for player 102. Twenty bytes of a PNG end inside its header, after the width
  // and before the height. The last row starts with a whole picture, so only its length can be at
  // fault.
  const std::vector<Bad> bad{
      {"unknown player", "424242", png, "User Not Exist !"},
      {"banned player", "107", png, "User Not Exist !"},
      {"not a picture", "102", "#!/bin/sh\necho hi\n", "Invalid Image"},
      {"a truncated PNG", "102", png.substr(0, 20), "Invalid Image"},
      {"over five megabytes", "102", png + std::string(5 * 1024 * 1024, '\0'), "Image Too Large"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(upload(h, "api/player/profile/image/update", b.player, "profile_img", b.bytes, "x.jpg")
                  .json["notice"],
              b.notice);
    EXPECT_EQ(upload(h, "api/player/profile/aadhaar/update", b.player, "aadhaar_image", b.bytes, "x.jpg")
                  .json["notice"],
              b.notice);
  }
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "storage" / "Profile" / "pp102.jpg"));
  // This form of is_empty throws when the path does not exist, so the kyc folder has to be there
  // even though nothing was stored.
  EXPECT_TRUE(std::filesystem::is_empty(h.dataDir() / "storage" / "kyc"));
}

TEST_F(UploadsTest, BothIdentityDocumentsPutTheCheckUpForReview) {
  // Diya has sent nothing yet.
  EXPECT_EQ(upload(h, "api/player/profile/pan/update", "102", "pan_image", png, "PAN_102.jpg",
                   {{"pan_number", "ABC"}})
                .json["notice"],
            "Invalid PAN");
  // The number is accepted in lower case. One document alone leaves the status at "0"; the second
  // one moves it to "3".
  EXPECT_EQ(upload(h, "api/player/profile/pan/update", "102", "pan_image", png, "PAN_102.jpg",
                   {{"pan_number", "abcde1234f"}})
                .json["notice"],
            "Image Updated");
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "102"}}).json["playerdata"][0]["kyc_status"], "0");
  EXPECT_EQ(upload(h, "api/player/profile/aadhaar/update", "102", "aadhaar_image", png, "AADHAAR_102.jpg")
                .json["notice"],
            "Image Updated");
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "102"}}).json["playerdata"][0]["kyc_status"], "3");
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "storage" / "kyc" / "PAN_102.jpg"));
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "storage" / "kyc" / "AADHAAR_102.jpg"));
}

TEST_F(UploadsTest, FortyPictureLoadsAtOnceAllArrive) {
  auto squad = h.post("api/squad/by-id", {{"id", "2"}}).json["data"];
  std::vector<std::string> paths;
  for (auto& p : squad) paths.push_back(p["player_img"].get<std::string>().substr(h.base().size()));
  // The list is copied into a json value of its own, which lives as long as the loop; a reference
  // into a temporary reply would not keep that reply alive.
  for (auto& b : nlohmann::json(h.post("api/player/getbots", {}).json["bots"]))
    paths.push_back(b["photo"].get<std::string>().substr(h.base().size()));
  while (paths.size() < 40) paths.push_back("assets/teams/mum.png");
  // Sized before the threads start, so each thread writes only its own element and no lock or
  // reallocation is involved.
  std::vector<int> status(40);
  std::vector<std::string> kinds(40);
  std::vector<std::thread> loads;
  for (std::size_t i = 0; i < 40; ++i)
    loads.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", h.port());
      c.set_read_timeout(20, 0);
      auto r = c.Get(("/" + paths[i]).c_str());
      // No answer at all becomes status 0, which the checks after the joins report with its path.
      status[i] = r ? r->status : 0;
      kinds[i] = r ? r->get_header_value("Content-Type") : "";
    });
  for (auto& t : loads) t.join();
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(status[i], 200) << paths[i];
    EXPECT_EQ(kinds[i], "image/png") << paths[i];
  }
}

}  // namespace
}  // namespace devserver::testing
