// The one message service: every message box of the program goes through here, so a test can answer
// each box by script and check exactly the text and title the operator would read.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer defaultAnswer = Answer::Ok; // always one of the offered buttons
    // A box of showListMessage: the names its list shows (they are in `text` too), the text above
    // the list and the text below it.
    QStringList list;
    QString lead;
    QString close;
};

// Shows a modal message box and returns the button chosen. A default answer the buttons do not offer
// falls back to the first button, as the original boxes do. Esc answers Cancel, else No, else Ok.
Answer showMessage(const QString& text, const QString& title, Buttons buttons = Buttons::Ok,
    Icon icon = Icon::None, Answer defaultAnswer = Answer::Ok);

// A box with a list of names (files, for instance) between two texts: the names scroll in a list, so
// the box and its buttons fit the screen however many there are. Its `text` for a responder is the
// lead, a blank line, each name on a line of its own after four blanks, a blank line and the close.
Answer showListMessage(const QString& lead, const QStringList& names, const QString& close, const QString& title,
    Buttons buttons = Buttons::Ok, Icon icon = Icon::None, Answer defaultAnswer = Answer::Ok);

// A box that says what the program waits for, with one button, "그만두기" (Esc too), that stops the
// wait. It closes by itself once stillWaiting() turns false, asked every tenth of a second while the
// program goes on drawing its windows. True when the wait ended by itself, false when the operator
// stopped it. Not a question: responders are not asked; a test acts on it as on any modal window.
bool waitWithMessage(const QString& text, const QString& title, const std::function<bool()>& stillWaiting);

// Whether a box with these buttons can give this answer.
bool offers(Buttons buttons, Answer answer);

// The system beep; counted so tests can see that it sounded.
void beep();
int beepCount();

// Tests answer the boxes through a responder instead of the real window; an empty one restores the
// real window. Returns the responder that was installed before.
using Responder = std::function<Answer(const MessageRequest&)>;
Responder setResponder(Responder responder);

struct InputRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};

// An input box: the text in the box when OK is chosen, no value for Cancel or a closed box.
std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText = {});

// Tests answer the input boxes through a responder, as the message boxes; an empty one restores
// the real box. Returns the responder installed before.
using InputResponder = std::function<std::optional<QString>(const InputRequest&)>;
InputResponder setInputResponder(InputResponder responder);

// Whether the window is one of this service's own boxes: a box is no window of the program, so
// the program's windows take no notice of being left for one and coming back.
bool isServiceBox(const QWidget* window);

} // namespace ui
