/*
 * Round-trips typed values through a PreferenceStore backed by a PrivateStorage, then checks what
 * survives a reopen, a cut-off write and damaged contents. The fixture gives each test its own
 * temporary folder and one log whose sink records the messages. Storage and store are built again
 * over the same folder whenever a test needs to know what is really on disk. The last test leaves
 * the store out and checks which names the storage accepts.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PrivateStorage.h"

namespace pv {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs this writable string, which
    // afterwards holds the real folder path.
    std::string pattern = (std::filesystem::temp_directory_path() / "pv-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    sink_.attach(log_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
  Log log_;
  MemoryLogSink sink_;
};

TEST_F(PreferenceStoreTest, TypesDefaultsAndPersistence) {
  {
    PrivateStorage storage(dir_);
    PreferenceStore store(log_, &storage);
    EXPECT_EQ(store.getString("PID"), "");
    EXPECT_EQ(store.getInt("Local_key", 1), 1);
    store.setString("PID", "12");
    store.setInt("MW", 50);
    store.setFloat("volume", 0.5f);
    EXPECT_EQ(store.getInt("PID", 7), 7);  // a key is read with its writer's type only
    EXPECT_TRUE(store.changed());
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.changed());
  }
  // The first pair has gone out of scope, so these values can come only from the folder.
  PrivateStorage storage(dir_);
  PreferenceStore reopened(log_, &storage);
  EXPECT_EQ(reopened.getString("PID"), "12");
  EXPECT_EQ(reopened.getInt("MW"), 50);
  EXPECT_FLOAT_EQ(reopened.getFloat("volume"), 0.5f);
  reopened.deleteAll();
  EXPECT_EQ(reopened.getInt("Local_key", 1), 1);
  EXPECT_TRUE(reopened.all().empty());
}

TEST_F(PreferenceStoreTest, ASaveInterruptedMidwayLeavesThePreviousValuesReadable) {
  {
    PrivateStorage storage(dir_);
    PreferenceStore store(log_, &storage);
    store.setString("PID", "12");
    ASSERT_TRUE(store.save());

    store.setString("PID", "99");
    store.setString("padding", std::string(20000, 'x'));  // several chunks, so the cut is midway
    // The padding alone is 20000 bytes, so a later call reports 8192 or more written, returns
    // false and stops the save partway.
    storage.writeInterrupter = [](std::size_t written) { return written < 8192; };
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.changed());  // still to be saved
    EXPECT_TRUE(sink_.contains(LogLevel::Error, "Saving the preferences failed"));
  }
  PrivateStorage storage(dir_);
  PreferenceStore reopened(log_, &storage);
  EXPECT_EQ(reopened.getString("PID"), "12");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/preferences.json.tmp"));
}

TEST_F(PreferenceStoreTest, ADamagedFileIsAWarningAndReadsAsEmpty) {
  for (const char* damage : {"{\"PID\": {\"text\": \"1", "\x00\xff garbage", "[1,2,3]"}) {
    SCOPED_TRACE(damage);
    // The stream is a temporary, so the file is closed before the storage opens it. Each pass
    // overwrites the valid file saved by the pass before.
    std::ofstream(dir_ + "/preferences.json", std::ios::binary) << damage;
    PrivateStorage storage(dir_);
    PreferenceStore store(log_, &storage);
    EXPECT_EQ(store.getString("PID"), "");
    store.setString("PID", "5");
    EXPECT_TRUE(store.save());
  }
  EXPECT_TRUE(sink_.contains(LogLevel::Warning, "Stored preferences are unreadable"));
}

TEST_F(PreferenceStoreTest, PrivateNamesNeverLeaveTheFolder) {
  PrivateStorage storage(dir_);
  for (const char* bad :
       {"../escape", "/etc/passwd", "a/../../b", ".hidden", "a/b/c", "", "BannerCache/..", "x\\y"})
    EXPECT_FALSE(storage.writeAtomically(bad, "x")) << bad;
  // One folder level is accepted, while a/b/c above is refused.
  EXPECT_TRUE(storage.writeAtomically("BannerCache/banner_3.png", "png"));
  EXPECT_EQ(storage.read("BannerCache/banner_3.png").value_or(""), "png");
  EXPECT_EQ(storage.list("BannerCache"), std::vector<std::string>{"banner_3.png"});
}

}  // namespace
}  // namespace pv
