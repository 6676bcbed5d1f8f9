#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pv {

class Log;
class PrivateStorage;

// The per-application key-value store: each key holds one text, one 32-bit integer or one float.
// A read of a key that was never written, or that holds another type, gives the reader's default.
// Values persist through the private storage; the host saves at the end of every frame in which a
// value changed and when the application pauses or quits.
class PreferenceStore {
 public:
  using Value = std::variant<std::string, std::int32_t, float>;

  // With no storage the store lives in memory only.
  PreferenceStore(Log& log, PrivateStorage* storage, std::string fileName = "preferences.json");

  bool hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;

  void setString(std::string_view key, std::string value);
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the values now; false when the write failed (the previous file is then untouched).
  bool save();
  // Saves when anything changed since the last save.
  void saveIfChanged();
  bool changed() const { return dirty_; }

  const std::map<std::string, Value, std::less<>>& all() const { return values_; }

 private:
  void load();
  void set(std::string_view key, Value value);

  Log& log_;
  PrivateStorage* storage_;
  std::string fileName_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace pv
