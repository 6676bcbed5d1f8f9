/*
 * Turns live client state (widgets, preferences, the session record, sent requests, opened
 * addresses and shares) into ordered JSON for a tester to read. Each report function builds an
 * object whose members appear in the order they are assigned, so moving an assignment changes the
 * printed output. The small helpers above them map absent optionals and null pointers to JSON null
 * and pass floats through shortNumber.
 */
#include "automation/Reports.h"

namespace pv::automation {

namespace {

// Name and value pairs become two-element arrays rather than object members, so repeated names and
// their order survive. Two fields called "id" give [["id", "1"], ["id", "2"]], where an object
// would keep a single "id". An empty list gives [].
OrderedJson pairs(const std::vector<NameValue>& list) {
  OrderedJson out = OrderedJson::array();
  for (const auto& [name, value] : list) out.push_back(OrderedJson::array({name, value}));
  return out;
}

// Keeps "never set" apart from "set but empty": an absent optional gives null, a present empty
// vector gives [].
template <typename T>
OrderedJson optionalList(const std::optional<std::vector<T>>& list) {
  if (!list) return nullptr;
  OrderedJson out = OrderedJson::array();
  for (const auto& element : *list) out.push_back(element);
  return out;
}

template <typename T>
OrderedJson optionalValue(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

OrderedJson pictureReport(const std::shared_ptr<const Picture>& picture) {
  if (!picture) return nullptr;
  OrderedJson out = OrderedJson::object();
  out["width"] = picture->width;
  out["height"] = picture->height;
  out["source"] = picture->source;
  return out;
}

// The first matching type decides the value: a fraction or position goes through shortNumber, a
// page is passed on as it is, and any other widget gives null.
OrderedJson valueOf(const Widget& widget) {
  if (auto* bar = dynamic_cast<const ProgressBar*>(&widget)) return shortNumber(bar->value());
  if (auto* scroll = dynamic_cast<const ScrollView*>(&widget)) return shortNumber(scroll->position());
  if (auto* paged = dynamic_cast<const PagedView*>(&widget)) return paged->page();
  return nullptr;
}

}  // namespace

OrderedJson widgetReport(const Widget& widget) {
  OrderedJson out = OrderedJson::object();
  out["name"] = widget.name();
  out["kind"] = std::string(widgetKindName(widget.kind()));
  out["active"] = widget.active();
  out["shown"] = widget.shown();
  out["available"] = widget.available();
  const std::string* text = widgetText(widget);
  // Both arms are spelled as OrderedJson because the conditional operator needs a common type for
  // text and null.
  out["text"] = text ? OrderedJson(*text) : OrderedJson(nullptr);
  out["value"] = valueOf(widget);
  auto* toggle = dynamic_cast<const Toggle*>(&widget);
  out["isOn"] = toggle ? OrderedJson(toggle->isOn()) : OrderedJson(nullptr);
  const Color& c = widget.color();
  out["color"] = OrderedJson::array({shortNumber(c.r), shortNumber(c.g), shortNumber(c.b), shortNumber(c.a)});
  OrderedJson children = OrderedJson::array();
  // Recurses through the whole subtree, so one call on a root reports every widget below it, with
  // children in their container's order.
  for (const auto& child : widget.children()) children.push_back(widgetReport(*child));
  out["children"] = std::move(children);
  return out;
}

OrderedJson prefsReport(const PreferenceStore& prefs) {
  OrderedJson out = OrderedJson::object();
  // Text and whole numbers are tried first, and what remains is read as a float; std::get throws
  // if a further alternative is ever added to the variant without a branch here. A stored float of
  // 1.0 prints as 1, just like a stored integer 1.
  for (const auto& [key, value] : prefs.all()) {
    if (auto* text = std::get_if<std::string>(&value))
      out[key] = *text;
    else if (auto* whole = std::get_if<std::int32_t>(&value))
      out[key] = *whole;
    else
      out[key] = shortNumber(std::get<float>(value));
  }
  return out;
}

// Member names in the output match the record's field names exactly, including their mixed
// capitals, so a script must use the same spelling.
OrderedJson sessionReport(const GameManager& s) {
  OrderedJson out = OrderedJson::object();
  out["leagechances"] = s.leagechances;
  out["Leagueprizepool"] = optionalValue(s.Leagueprizepool);
  out["botid"] = optionalList(s.botid);
  out["league_id"] = optionalValue(s.league_id);
  out["isLeagefirstgame"] = s.isLeagefirstgame;
  out["isLeague"] = s.isLeague;
  out["botsName"] = optionalList(s.botsName);
  out["botsImage"] = optionalList(s.botsImage);
  out["leaguebotsName"] = optionalList(s.leaguebotsName);
  out["leaguebotsAvatar"] = optionalList(s.leaguebotsAvatar);
  out["leaguebotsChances"] = optionalList(s.leaguebotsChances);
  out["avatarMy"] = pictureReport(s.avatarMy);
  out["TotalCoins"] = s.TotalCoins;
  out["payoutCoins"] = s.payoutCoins;
  return out;
}

OrderedJson requestReport(const SentRequest& r) {
  OrderedJson out = OrderedJson::object();
  out["method"] = r.method;
  out["url"] = r.url;
  out["kind"] = std::string(requestKindName(r.kind));
  out["fields"] = pairs(r.fields);
  out["headers"] = pairs(r.headers);
  out["body"] = optionalValue(r.body);
  // The file entry carries the size in bytes, not the content, since the recorded request keeps
  // nothing more of the file.
  if (r.file) {
    OrderedJson file = OrderedJson::object();
    file["field"] = r.file->field;
    file["name"] = r.file->name;
    file["type"] = r.file->type;
    file["size"] = r.file->size;
    out["file"] = std::move(file);
  } else {
    out["file"] = nullptr;
  }
  return out;
}

OrderedJson openedReport(const OpenedAddress& opened) {
  OrderedJson out = OrderedJson::object();
  out["kind"] = opened.kind;
  out["url"] = opened.url;
  // Only the in-app browser is given a title.
  if (opened.kind == "browser") out["title"] = opened.title;
  return out;
}

OrderedJson shareReport(const ShareIntent& intent) {
  OrderedJson out = OrderedJson::object();
  out["action"] = intent.action;
  out["type"] = intent.type;
  out["extra"] = intent.extra;
  out["chooser"] = intent.chooser;
  return out;
}

}  // namespace pv::automation
