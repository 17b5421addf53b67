// What a box does when a text arrives that has no place in it (a character a masked box has no
// place for, a paste that makes no number): the box stays as it was, and the one handler set here
// tells the operator. The program sets the handler when it sets up its other services; until then a
// refusal is silent.
#pragma once

#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

using EntryRefusalHandler = std::function<void(QLineEdit*)>;

// Returns the handler set before.
EntryRefusalHandler setEntryRefusalHandler(EntryRefusalHandler handler);

// Tells the operator, through the handler, that the box refused what arrived.
void refuseEntry(QLineEdit* box);

// While the handler tells of the box's refusal: the focus the message takes away is no end of what
// the operator was typing there (a cell's edit stays open, with the text it had before the paste).
bool isRefusing(const QWidget* box);

} // namespace ui
