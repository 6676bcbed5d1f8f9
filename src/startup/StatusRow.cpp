/*
 * Shows the outcome of one scanning step: pass and fail share a helper that sets text, colour and
 * icon together, so no row mixes parts of two results.
 */
#include "startup/StatusRow.h"

namespace pv {

namespace {
void mark(const StatusRow& row, std::string text, Color colour, const std::shared_ptr<const Picture>& icon) {
  row.status->setText(std::move(text));
  row.status->setColor(colour);
  row.image->setPicture(icon);
}
}  // namespace

// Call this first, since pass and fail leave the row's visibility alone.
void StatusRow::show() const {
  row->setActive(true);
}

void StatusRow::pass(std::string text, const std::shared_ptr<const Picture>& icon) const {
  mark(*this, std::move(text), colors::green, icon);
}

void StatusRow::fail(std::string text, const std::shared_ptr<const Picture>& icon) const {
  mark(*this, std::move(text), colors::red, icon);
}

}  // namespace pv
