#pragma once

#include <functional>
#include <string>

#include "platform/json/Reading.h"
#include "platform/ui/Widget.h"

namespace pv {

// A referral history row made from its template: the date text at position 1, the amount text at
// 2 and the details button at 3 (position 0 is decoration and left alone).
namespace referral_row {
inline constexpr std::size_t kDate = 1;
inline constexpr std::size_t kAmount = 2;
inline constexpr std::size_t kDetails = 3;

// Throws LayoutError naming the template when its parts are not where the rows need them.
void checkTemplate(const Widget& rowTemplate, const std::string& describe);

// What the details window shows for one history entry.
std::string detailsText(JsonNode entry);

// Fills a fresh row from one history entry; a tap on its details button calls `showDetails`.
void fill(Widget& row, JsonNode entry, std::function<void(const std::string&)> showDetails);
}  // namespace referral_row

}  // namespace pv
