/*
 * Keeps typed preferences in memory and mirrors them to one JSON file. The constructor loads the
 * file; after that, reads use memory alone, and changes only set dirty_ until save or
 * saveIfChanged writes everything out. Each value is stored as an object with one member naming
 * its type, such as {"int": 5}, so that a whole float does not come back as an integer.
 */
#include "platform/store/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/store/PrivateStorage.h"

namespace pv {

PreferenceStore::PreferenceStore(Log& log, PrivateStorage* storage, std::string fileName)
    : log_(log), storage_(storage), fileName_(std::move(fileName)) {
  load();
}

void PreferenceStore::load() {
  if (!storage_) return;
  auto content = storage_->read(fileName_);
  if (!content) return;  // a fresh installation
  auto doc = nlohmann::json::parse(*content, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    // The store starts empty, but the file itself stays on disk until a later save replaces it.
    log_.warning("Stored preferences are unreadable and were reset: " + storage_->pathOf(fileName_));
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    // An entry of another shape is skipped alone and the rest still load; the next successful save
    // drops it from the file.
    if (!entry.is_object() || entry.size() != 1) continue;
    if (auto t = entry.find("text"); t != entry.end() && t->is_string()) {
      values_[key] = t->get<std::string>();
    } else if (auto i = entry.find("int"); i != entry.end() && i->is_number_integer()) {
      values_[key] = static_cast<std::int32_t>(i->get<std::int64_t>());
    } else if (auto f = entry.find("float"); f != entry.end() && f->is_number()) {
      values_[key] = f->get<float>();
    }
  }
}

// A key held with another type gives the fallback; nothing is converted, so getString on a stored
// integer 5 does not return "5".
std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  return std::string(fallback);
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
  return fallback;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* number = std::get_if<float>(&it->second)) return *number;
  return fallback;
}

void PreferenceStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  // Setting an equal value leaves dirty_ alone and so causes no write. The type counts too:
  // integer 1 over float 1 is a change.
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = std::move(value);
  dirty_ = true;
}

void PreferenceStore::setString(std::string_view key, std::string value) {
  set(key, std::move(value));
}
void PreferenceStore::setInt(std::string_view key, std::int32_t value) {
  set(key, value);
}
void PreferenceStore::setFloat(std::string_view key, float value) {
  set(key, value);
}

void PreferenceStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PreferenceStore::save() {
  // Without storage the values live in memory only, and a save counts as done.
  if (!storage_) {
    dirty_ = false;
    return true;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (auto* text = std::get_if<std::string>(&value))
      doc[key] = {{"text", *text}};
    else if (auto* number = std::get_if<std::int32_t>(&value))
      doc[key] = {{"int", *number}};
    else
      doc[key] = {{"float", std::get<float>(value)}};
  }
  // Invalid UTF-8 in a text is replaced rather than failing the whole save.
  const std::string content = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // On failure dirty_ is not cleared, so after a change the next saveIfChanged tries again.
  if (!storage_->writeAtomically(fileName_, content)) {
    log_.error("Saving the preferences failed; the previous values are kept on disk");
    return false;
  }
  dirty_ = false;
  return true;
}

void PreferenceStore::saveIfChanged() {
  if (dirty_) save();
}

}  // namespace pv
