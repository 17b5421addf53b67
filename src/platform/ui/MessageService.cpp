#include "platform/ui/MessageService.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <utility>

namespace ui {
namespace {

Responder& responder()
{
    static Responder installed;
    return installed;
}

InputResponder& inputResponder()
{
    static InputResponder installed;
    return installed;
}

const char* const kServiceBox = "ui.serviceBox";

// A window manager may place a box by a rule of its own as it maps it (openbox puts a box whose owner
// is a frameless window at the screen's top left); once it has mapped and activated the box, the
// box is put back over its owner, once, so a box the operator moves stays where it was put.
class CentreWhenShown : public QObject
{
public:
    explicit CentreWhenShown(QWidget* owner)
        : m_owner(owner ? owner->window() : nullptr)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        if (event->type() == QEvent::Show || (event->type() == QEvent::WindowActivate && !m_activated)) {
            if (event->type() == QEvent::WindowActivate) m_activated = true;
            centreOver(static_cast<QWidget*>(watched), m_owner);
        }
        return false;
    }

private:
    QPointer<QWidget> m_owner;
    bool m_activated = false;
};

QWidget* boxOwner()
{
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : QApplication::activeWindow();
}

int& beeps()
{
    static int count = 0;
    return count;
}

QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return { Answer::Ok };
    case Buttons::OkCancel:
        return { Answer::Ok, Answer::Cancel };
    case Buttons::YesNo:
        return { Answer::Yes, Answer::No };
    case Buttons::YesNoCancel:
        return { Answer::Yes, Answer::No, Answer::Cancel };
    }
    return { Answer::Ok };
}

Answer escapeAnswer(Buttons buttons)
{
    if (offers(buttons, Answer::Cancel)) return Answer::Cancel;
    if (offers(buttons, Answer::No)) return Answer::No;
    return Answer::Ok;
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The operators read Korean: the buttons say so whether or not Qt's own translations are installed.
QString buttonText(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("확인");
    case Answer::Cancel:
        return QStringLiteral("취소");
    case Answer::Yes:
        return QStringLiteral("예");
    case Answer::No:
        return QStringLiteral("아니오");
    }
    return {};
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer showBox(const MessageRequest& request)
{
    QWidget* owner = boxOwner();
    // The program's texts break lines with CR LF; a label would show the CR as a glyph.
    QString shown = request.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');

    QMessageBox box(messageIcon(request.icon), request.title, shown, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    box.setProperty(kServiceBox, true);
    for (const Answer answer : answersOf(request.buttons))
        box.addButton(standardButton(answer))->setText(buttonText(answer));
    box.setDefaultButton(standardButton(request.defaultAnswer));
    box.setEscapeButton(box.button(standardButton(escapeAnswer(request.buttons))));
    CentreWhenShown centre(owner);
    box.installEventFilter(&centre);
    runModal(&box);

    QAbstractButton* clicked = box.clickedButton();
    const int chosen = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    for (const Answer answer : answersOf(request.buttons)) {
        if (standardButton(answer) == chosen) return answer;
    }
    return escapeAnswer(request.buttons);
}

} // namespace

bool offers(Buttons buttons, Answer answer)
{
    return answersOf(buttons).contains(answer);
}

Answer showMessage(
    const QString& text, const QString& title, Buttons buttons, Icon icon, Answer defaultAnswer)
{
    MessageRequest request { text, title, buttons, icon, defaultAnswer };
    if (!offers(buttons, defaultAnswer)) request.defaultAnswer = answersOf(buttons).constFirst();
    // A copy, so a responder that replaces itself while answering stays alive until it returns.
    if (const Responder scripted = responder()) return scripted(request);
    return showBox(request);
}

void beep()
{
    ++beeps();
    QApplication::beep();
}

int beepCount()
{
    return beeps();
}

Responder setResponder(Responder replacement)
{
    return std::exchange(responder(), std::move(replacement));
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const InputRequest request { prompt, title, defaultText };
    if (const InputResponder scripted = inputResponder()) return scripted(request);

    QInputDialog box(boxOwner());
    box.setProperty(kServiceBox, true);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(buttonText(Answer::Ok));
    box.setCancelButtonText(buttonText(Answer::Cancel));
    if (runModal(&box) != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

InputResponder setInputResponder(InputResponder replacement)
{
    return std::exchange(inputResponder(), std::move(replacement));
}

bool isServiceBox(const QWidget* window)
{
    return window && window->property(kServiceBox).toBool();
}

} // namespace ui
