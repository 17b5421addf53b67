// Every key the operator can press with Alt, as the X11 keyboard delivers it (a key code and the
// text the layout gives the key), and the keys the AltGr level of a layout types.
#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <string>

class QWidget;

namespace altkeys {

struct Press
{
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    std::string name() const;
};

enum Range {
    Everything,
    // Without the plain letters and digits: in a real window these name commands (Alt+S saves,
    // Alt+X closes), which the window's own tests keep.
    WithoutLettersAndDigits,
};

enum Forms {
    EveryForm,
    // Each key once, the forms taking turns from key to key: the whole range at a quarter of the cost.
    OneFormEach,
};

// Every printable key of the key range (the Latin-1 block, the number pad, and characters other
// layouts put on their keys: French, German, Spanish, Russian, Greek, Korean, Japanese, a key code
// the layout does not name), each with Alt, Shift+Alt, Ctrl+Alt and Ctrl+Shift+Alt.
QList<Press> withAlt(Range range = Everything, Forms forms = EveryForm);

// What AltGr types on German and French layouts, as X11 delivers it: the character with no Alt, by
// itself or marked with the group switch.
QList<Press> withAltGr();

// Sends the press and its release to the widget the way the window system does: Alt goes down
// first, the shortcuts are asked before the widget, and Alt comes up last.
void send(QWidget* widget, const Press& press);

} // namespace altkeys
