// The one way a modal window runs: shows it application-modal and waits until it is hidden, and lets
// a test act on each modal window while it is showing.
#pragma once

#include <functional>

class QDialog;

namespace ui {

// Shows the dialog modally and returns its result once it is hidden (accept, reject, done, close);
// Rejected when the dialog is deleted meanwhile. A dialog set to delete on close is deleted
// afterwards, as QDialog::exec() does. The dialog's event loop is our own, so an exception thrown
// from its handlers (a test's ProgramTerminated) leaves the dialog closed and ready to run again.
int runModal(QDialog* dialog);

// The same wait, for a window that must block no other window while it shows (the caller disables
// what must not take input meanwhile): shown without modality, and a window that shows without
// activating is not waited for to become active before the test's handler runs.
int runWithoutBlocking(QDialog* dialog);

// Tests: called once for every modal window, when it is showing and active, before the runner waits
// for it; the handler ends the dialog with the keys it sends (or leaves it to end by itself). A
// dialog still open 10 s after its handler returned is rejected with a warning, so a test that
// forgot a key fails instead of hanging. Returns the handler installed before; empty = none.
using ModalHandler = std::function<void(QDialog*)>;
ModalHandler setModalHandler(ModalHandler handler);

} // namespace ui
