/*
 * Turns one referral history entry into a visible row and the text behind its details button.
 * checkTemplate has to pass on a template before rows made from it reach fill, because fill casts
 * the children without testing them. The texts come from the entry's JSON fields through one
 * helper, so an absent field leaves a gap in the wording.
 */
#include "home/ReferralRow.h"

#include "platform/ui/Controller.h"

namespace pv::referral_row {

namespace {
// Absent and JSON null parts add nothing to a composed text.
std::string part(JsonNode entry, std::string_view key) {
  return json::optionalText(entry[key]).value_or(std::string());
}
}  // namespace

void checkTemplate(const Widget& rowTemplate, const std::string& describe) {
  auto isText = [&](std::size_t i) {
    const Widget* w = rowTemplate.child(i);
    return w && dynamic_cast<const Text*>(w) != nullptr;
  };
  const Widget* details = rowTemplate.child(kDetails);
  if (!isText(kDate) || !isText(kAmount) || !details || dynamic_cast<const Button*>(details) == nullptr)
    throw LayoutError(describe + ": the row template \"" + rowTemplate.name() +
                      "\" needs a date text at 1, an amount text at 2 and a details button at 3");
}

// Amount 50 from user 12 reads "You got  + ₹ 50 from Userid: 12".
std::string detailsText(JsonNode entry) {
  return "You got  + \u20b9 " + part(entry, "amount") + " from Userid: " + part(entry, "referred_user_id");
}

void fill(Widget& row, JsonNode entry, std::function<void(const std::string&)> showDetails) {
  static_cast<Text*>(row.child(kDate))->setText(part(entry, "date"));
  static_cast<Text*>(row.child(kAmount))->setText("+ \u20b9 " + part(entry, "amount"));
  auto* details = static_cast<Button*>(row.child(kDetails));
  // A row keeps the text it was made with, whatever later replies bring.
  details->on_tap.connect([text = detailsText(entry), show = std::move(showDetails)] { show(text); });
}

}  // namespace pv::referral_row
