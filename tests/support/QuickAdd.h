// A quick-add window of the entry window (new customer, new person in charge, new oil) driven as the
// entry window opens it: the box it hands its code back to, its boxes filled, its save pressed.
#pragma once

#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <functional>

namespace quick_add {

// The window saved: the code it handed back to its caller's box, 0 when none. Any window it raises
// on the way is turned away.
template <class Window>
qint32 Save(const std::function<void(Window*)>& fill, const std::function<void(Window*)>& save)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    QLineEdit caller;
    Window* w = ui::Forms::get<Window>();
    w->SetObject(&caller);
    fill(w);
    save(w);
    QApplication::processEvents();
    ui::Forms::destroyAll();
    return caller.text().toInt();
}

} // namespace quick_add
