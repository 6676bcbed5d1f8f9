/*
 * Turns JSON into the fake device's configuration and the deployment settings, refusing what it
 * does not recognise. Both kinds of file take the same path: readJsonFile parses the bytes, then
 * parseDevice or parseDeployment walks the top-level members and passes each value to a small
 * reader that checks its JSON type. A Place travels with the value, so a reader deep inside can
 * throw a ConfigError naming the exact member. A device starts from defaultDevice and is
 * overwritten member by member; replaceDeviceMember runs the same code on a copy of a running
 * device.
 */
#include "automation/ConfigFiles.h"

#include <fstream>
#include <sstream>

#include "core/StaticStrings.h"

namespace pv::automation {

namespace {

using nlohmann::json;

// Where a value sits in the file, for messages: "locationServices.latitude", "interfaces[0].up".
class Place {
 public:
  // Keeps only a view of the origin, so the text behind it must outlive this Place and those made
  // from it; the path is its own copy.
  Place(std::string_view origin, std::string path) : origin_(origin), path_(std::move(path)) {}
  Place member(std::string_view name) const {
    return Place(origin_, path_.empty() ? std::string(name) : path_ + "." + std::string(name));
  }
  Place element(std::size_t index) const { return Place(origin_, path_ + "[" + std::to_string(index) + "]"); }
  [[noreturn]] void fail(std::string_view problem) const {
    throw ConfigError(std::string(origin_) + ": member \"" + path_ + "\" " + std::string(problem));
  }

 private:
  std::string_view origin_;
  std::string path_;
};

bool readBool(const json& value, const Place& at) {
  if (!value.is_boolean()) at.fail("must be true or false");
  return value.get<bool>();
}

double readNumber(const json& value, const Place& at) {
  if (!value.is_number()) at.fail("must be a number");
  return value.get<double>();
}

int readInt(const json& value, const Place& at) {
  // Judged by how the number is written: 33 passes, while 33.0 is held as a floating-point value
  // and is refused.
  if (!value.is_number_integer()) at.fail("must be a whole number");
  const auto number = value.get<long long>();
  // The value is read wider than int so that it can be compared before the cast: 3000000000 is
  // refused here instead of turning into some other number.
  if (number < -2147483648LL || number > 2147483647LL) at.fail("is out of range");
  return static_cast<int>(number);
}

std::string readText(const json& value, const Place& at) {
  if (!value.is_string()) at.fail("must be a text");
  return value.get<std::string>();
}

std::optional<std::string> readOptionalText(const json& value, const Place& at) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) at.fail("must be a text or null");
  return value.get<std::string>();
}

const json& requireObject(const json& value, const Place& at) {
  if (!value.is_object()) at.fail("must be an object");
  return value;
}

const json& requireArray(const json& value, const Place& at) {
  if (!value.is_array()) at.fail("must be a list");
  return value;
}

// Calls `each(name, value, place)` for every member, failing on a name not in `allowed`.
template <typename Each>
void members(const json& object, const Place& at, std::initializer_list<std::string_view> allowed,
             Each each) {
  // Names are checked before `each` runs, so a callback may treat its last else as the one allowed
  // name left over. An absent member causes no call and no error; a caller that requires one has
  // to look for it.
  requireObject(object, at);
  for (const auto& [name, value] : object.items()) {
    const Place place = at.member(name);
    bool known = false;
    for (std::string_view a : allowed) known = known || a == name;
    if (!known) place.fail("is not a member this file knows");
    each(std::string_view(name), value, place);
  }
}

NetworkInterfaceInfo readInterface(const json& value, const Place& at) {
  NetworkInterfaceInfo info;
  info.up = true;
  bool described = false;
  members(value, at, {"name", "description", "up", "ipv4"},
          [&](std::string_view name, const json& v, const Place& p) {
            if (name == "name") {
              info.name = readText(v, p);
            } else if (name == "description") {
              info.description = readText(v, p);
              described = true;
            } else if (name == "up") {
              info.up = readBool(v, p);
            } else {
              requireArray(v, p);
              for (std::size_t i = 0; i < v.size(); ++i) info.ipv4.push_back(readText(v[i], p.element(i)));
            }
          });
  // `members` visits only what is present, so the required name is looked for here; the message
  // then names, say, "interfaces[0].name".
  if (!value.contains("name")) at.member("name").fail("is missing");
  // Done after the loop because nlohmann::json hands out members in key order, "description"
  // before "name". An explicit empty description is kept, since the test is on the flag and not on
  // the text.
  if (!described) info.description = info.name;
  return info;
}

Reachability readReachability(const json& value, const Place& at) {
  const std::string text = readText(value, at);
  if (text == "none") return Reachability::None;
  if (text == "mobile") return Reachability::Mobile;
  if (text == "local") return Reachability::Local;
  at.fail("must be \"none\", \"mobile\" or \"local\"");
}

PlatformKind readPlatform(const json& value, const Place& at) {
  const std::string text = readText(value, at);
  if (text == "android") return PlatformKind::Android;
  if (text == "desktop") return PlatformKind::Desktop;
  at.fail("must be \"android\" or \"desktop\"");
}

// One top-level member onto a configuration whose member holds its default.
void applyMember(FakeDeviceConfig& config, std::string_view key, const json& value, const Place& at) {
  if (key == "interfaces") {
    requireArray(value, at);
    config.interfaces.clear();
    for (std::size_t i = 0; i < value.size(); ++i)
      config.interfaces.push_back(readInterface(value[i], at.element(i)));
  } else if (key == "locationServices") {
    auto& location = config.location;
    members(value, at, {"enabled", "initSeconds", "fails", "latitude", "longitude"},
            [&](std::string_view name, const json& v, const Place& p) {
              if (name == "enabled") {
                location.enabled = readBool(v, p);
              } else if (name == "initSeconds") {
                location.initSeconds = readNumber(v, p);
                // Checked after the store, so a failure leaves a half-changed configuration
                // behind. No caller gets to see it: parseDevice drops its local one and
                // replaceDeviceMember works on a copy.
                if (location.initSeconds < 0) p.fail("must not be negative");
              } else if (name == "fails") {
                location.fails = readBool(v, p);
              } else if (name == "latitude") {
                location.latitude = static_cast<float>(readNumber(v, p));
                if (location.latitude < -90 || location.latitude > 90) p.fail("must lie between -90 and 90");
              } else {
                location.longitude = static_cast<float>(readNumber(v, p));
                if (location.longitude < -180 || location.longitude > 180)
                  p.fail("must lie between -180 and 180");
              }
            });
  } else if (key == "permissions") {
    requireObject(value, at);
    config.permissions.clear();
    for (const auto& [name, v] : value.items()) {
      const Place p = at.member(name);
      FakeDeviceConfig::PermissionState state;
      if (v.is_boolean()) {
        state.granted = state.answer = v.get<bool>();
      } else if (v.is_object()) {
        bool answered = false;
        members(v, p, {"granted", "answer"}, [&](std::string_view field, const json& x, const Place& q) {
          if (field == "granted") {
            state.granted = readBool(x, q);
          } else {
            state.answer = readBool(x, q);
            answered = true;
          }
        });
        // Decided once both fields are read, as "answer" comes before "granted" in key order.
        // {"granted": true} thus answers true as well, while {"granted": false, "answer": true}
        // keeps the two apart.
        if (!answered) state.answer = state.granted;
      } else {
        p.fail("must be true, false or {\"granted\": BOOL, \"answer\": BOOL}");
      }
      config.permissions[name] = state;
    }
  } else if (key == "apiLevel") {
    config.apiLevel = readInt(value, at);
  } else if (key == "appVersion") {
    config.appVersion = readText(value, at);
  } else if (key == "deviceId") {
    config.deviceId = readText(value, at);
  } else if (key == "timeZone") {
    config.timeZone = readText(value, at);
    if (config.timeZone.empty()) at.fail("must name a time zone");
  } else if (key == "reachability") {
    config.reachability = readReachability(value, at);
  } else if (key == "platform") {
    config.platform = readPlatform(value, at);
  } else if (key == "protection") {
    // A member left out keeps what the configuration already holds, here and in "picker" and
    // "locationServices"; for a running device resetMember has put the default there first.
    members(value, at, {"emulator", "tampered"}, [&](std::string_view name, const json& v, const Place& p) {
      (name == "emulator" ? config.emulator : config.tampered) = readBool(v, p);
    });
  } else if (key == "picker") {
    members(value, at, {"camera", "gallery"}, [&](std::string_view name, const json& v, const Place& p) {
      (name == "camera" ? config.cameraPick : config.galleryPick) = readOptionalText(v, p);
    });
  } else if (key == "locales") {
    requireArray(value, at);
    config.locales.clear();
    for (std::size_t i = 0; i < value.size(); ++i)
      config.locales.push_back(readText(value[i], at.element(i)));
  } else {
    at.fail("is not a member of a device file");
  }
}

// Puts one top-level member back to its default before a new value replaces it.
void resetMember(FakeDeviceConfig& config, std::string_view key) {
  // Matters for values that may be given in part: with latitude 10 and longitude 20 set, replacing
  // "locationServices" by {"latitude": 5} must give the default longitude, not 20. Keys that
  // applyMember overwrites whole, such as "apiLevel" or "locales", need no entry, and an unknown
  // key is left for applyMember to refuse.
  const FakeDeviceConfig fresh = defaultDevice();
  if (key == "interfaces") config.interfaces = fresh.interfaces;
  if (key == "locationServices") config.location = fresh.location;
  if (key == "permissions") config.permissions = fresh.permissions;
  if (key == "protection") {
    config.emulator = fresh.emulator;
    config.tampered = fresh.tampered;
  }
  if (key == "picker") {
    config.cameraPick = fresh.cameraPick;
    config.galleryPick = fresh.galleryPick;
  }
}

}  // namespace

FakeDeviceConfig defaultDevice() {
  FakeDeviceConfig config;
  config.appVersion = std::string(buildAppVersion());
  return config;
}

json readJsonFile(const std::string& path, std::string_view what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConfigError(std::string(what) + " \"" + path + "\" cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  try {
    // An empty file gives an empty text, which is no JSON value, so it ends as a ConfigError as
    // well.
    return json::parse(text.str());
  } catch (const json::parse_error& e) {
    throw ConfigError(std::string(what) + " \"" + path + "\" is not JSON: " + e.what());
  }
}

FakeDeviceConfig parseDevice(const json& object, std::string_view origin) {
  // Tested here and not through requireObject, whose message would name a member with an empty
  // path.
  if (!object.is_object()) throw ConfigError(std::string(origin) + ": must be a JSON object");
  FakeDeviceConfig config = defaultDevice();
  const Place top(origin, "");
  for (const auto& [key, value] : object.items()) applyMember(config, key, value, top.member(key));
  return config;
}

FakeDeviceConfig loadDeviceFile(const std::string& path) {
  return parseDevice(readJsonFile(path, "device file"), "device file " + path);
}

void replaceDeviceMember(FakeDeviceConfig& config, std::string_view key, const json& value,
                         std::string_view origin) {
  // The changes go to a copy that is moved back only on success, so an unknown key or a bad value
  // leaves the running device as it was. The reset must come before applyMember, or it would wipe
  // the new value.
  FakeDeviceConfig changed = config;
  resetMember(changed, key);
  applyMember(changed, key, value, Place(origin, std::string(key)));
  config = std::move(changed);
}

Settings parseDeployment(const json& object, std::string_view origin) {
  if (!object.is_object()) throw ConfigError(std::string(origin) + ": must be a JSON object");
  Settings settings;
  const Place top(origin, "");
  for (const auto& [key, value] : object.items()) {
    const Place at = top.member(key);
    if (!isDeploymentSetting(key)) at.fail("is not a deployment setting");
    // Numbers and booleans have to be quoted in the file: 5 is refused, "5" is accepted.
    settings[key] = readText(value, at);
  }
  return settings;
}

Settings loadDeploymentFile(const std::string& path) {
  return parseDeployment(readJsonFile(path, "deployment file"), "deployment file " + path);
}

}  // namespace pv::automation
