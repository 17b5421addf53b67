/*
 * Every message, list, wait and input box is built here as a plain Qt dialog owned by the active
 * modal widget or else the active window, centred over it and run through runModal. showMessage
 * and showListMessage first move a default answer the buttons do not offer onto the first offered
 * button. They then hand the request to the installed Responder when there is one, and build the
 * real box only when there is none; inputBox does the same with its InputResponder. Both
 * responders live in function-local statics that the setters swap. Every real box gets the
 * kServiceBox property, which isServiceBox reads.
 */
#include "platform/ui/MessageService.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

Responder& responder()
{
    // Created on first use and empty until a test installs one, so an empty function means the
    // real box is shown.
    static Responder installed;
    return installed;
}

InputResponder& inputResponder()
{
    static InputResponder installed;
    return installed;
}

const char* const kServiceBox = "ui.serviceBox";

QWidget* boxOwner()
{
    // A box opened from inside another modal dialog is owned by that dialog and stays in front of
    // it; with neither a modal widget nor an active window, the owner is null and the box is
    // parentless.
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : QApplication::activeWindow();
}

int& beeps()
{
    // Only ever increases; tests compare it before and after an action.
    static int count = 0;
    return count;
}

QList<Answer> answersOf(Buttons buttons)
{
    // The order matters: it is the order the buttons are added, and its first entry is the
    // fallback default, so YesNoCancel with default Ok gets Yes.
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
    // Reached only for a value outside the enum.
    return { Answer::Ok };
}

Answer escapeAnswer(Buttons buttons)
{
    // Cancel wins over No: OkCancel and YesNoCancel give Cancel, YesNo gives No, and Ok gives Ok;
    // the result is therefore always one of the offered answers.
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
    centreOver(&box, owner);
    runModal(&box);

    QAbstractButton* clicked = box.clickedButton();
    // With no clicked button, chosen is NoButton, which matches no offered answer, so the loop
    // falls through to the escape answer.
    const int chosen = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    for (const Answer answer : answersOf(request.buttons)) {
        if (standardButton(answer) == chosen) return answer;
    }
    return escapeAnswer(request.buttons);
}

QString plain(QString text)
{
    // "\r\n" is replaced first, so a CR LF pair becomes one line break rather than two; any lone
    // CR left then becomes a break.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The list box: the icon, the lead, the names in a list that scrolls, the close and the buttons. The
// list takes at most a third of the screen's height.
Answer showListBox(const MessageRequest& request)
{
    QWidget* owner = boxOwner();
    QDialog box(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setObjectName(QStringLiteral("listMessageBox"));
    box.setWindowTitle(request.title);
    box.setProperty(kServiceBox, true);

    // For Icon::None the label stays empty but still holds its place in the layout.
    auto* icon = new QLabel(&box);
    const QMessageBox::Icon kind = messageIcon(request.icon);
    // Indexed by the QMessageBox::Icon value (NoIcon 0, Information 1, Warning 2, Critical 3,
    // Question 4); entry 0 is never read, since NoIcon skips the lookup.
    const QStyle::StandardPixmap pixmaps[] = { QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion };
    if (kind != QMessageBox::NoIcon) {
        const int extent = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        icon->setPixmap(box.style()->standardIcon(pixmaps[int(kind)], nullptr, &box).pixmap(extent, extent));
    }
    auto* lead = new QLabel(plain(request.lead), &box);
    lead->setObjectName(QStringLiteral("lblLead"));
    lead->setTextFormat(Qt::PlainText);
    auto* list = new QListWidget(&box);
    list->setObjectName(QStringLiteral("lstNames"));
    list->addItems(request.list);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    auto* close = new QLabel(plain(request.close), &box);
    close->setObjectName(QStringLiteral("lblClose"));
    close->setTextFormat(Qt::PlainText);

    const QScreen* screen = box.screen();
    // Without a screen, a fixed height is assumed so the row count below can still be worked out.
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    const int row = list->fontMetrics().height() + 2;
    // For example, a 1080-pixel screen with 18-pixel rows allows 1080 / 3 / 18 = 20 rows; five
    // names give five rows, and a very small screen still allows three. An empty list gives zero
    // rows.
    const int rows = std::min(int(request.list.size()), std::max(3, screenHeight / 3 / row));
    // Room for the rows plus the list's frame at top and bottom and four more pixels.
    list->setFixedHeight(rows * row + 2 * list->frameWidth() + 4);
    int widest = 0;
    for (const QString& name : request.list) widest = std::max(widest, list->fontMetrics().horizontalAdvance(name));
    // The widest name plus 40 pixels, but no more than 600; this sets only the minimum width.
    list->setMinimumWidth(std::min(widest + 40, 600));

    auto* buttons = new QDialogButtonBox(&box);
    // Starts as the escape answer, so a box closed by Esc or its title bar returns that; only a
    // button click changes it. The lambdas hold box and chosen by reference, and both live until
    // this function returns.
    Answer chosen = escapeAnswer(request.buttons);
    for (const Answer answer : answersOf(request.buttons)) {
        // ActionRole gives the button no accept or reject role of its own: the connected lambda
        // records the answer and accepts.
        QPushButton* button = buttons->addButton(buttonText(answer), QDialogButtonBox::ActionRole);
        button->setDefault(answer == request.defaultAnswer);
        if (answer == request.defaultAnswer) button->setFocus();
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &chosen, answer] {
            chosen = answer;
            box.accept();
        });
    }
    buttons->setCenterButtons(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lead);
    texts->addWidget(list);
    texts->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The box takes its size hint and cannot be resized, which matches the fixed-size window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    centreOver(&box, owner);
    runModal(&box);
    return chosen;
}

} // namespace

Answer showListMessage(const QString& lead, const QStringList& names, const QString& close, const QString& title,
    Buttons buttons, Icon icon, Answer defaultAnswer)
{
    // The real box shows the lead, the list and the close separately; this joined text is only
    // what a responder reads.
    MessageRequest request { lead + QStringLiteral("\r\n\r\n    ") + names.join(QStringLiteral("\r\n    "))
            + QStringLiteral("\r\n\r\n") + close,
        title, buttons, icon, defaultAnswer, names, lead, close };
    if (!offers(buttons, defaultAnswer)) request.defaultAnswer = answersOf(buttons).constFirst();
    // With a responder installed, the list box is never built.
    if (const Responder scripted = responder()) return scripted(request);
    return showListBox(request);
}

bool offers(Buttons buttons, Answer answer)
{
    return answersOf(buttons).contains(answer);
}

Answer showMessage(
    const QString& text, const QString& title, Buttons buttons, Icon icon, Answer defaultAnswer)
{
    MessageRequest request { text, title, buttons, icon, defaultAnswer, {}, {}, {} };
    if (!offers(buttons, defaultAnswer)) request.defaultAnswer = answersOf(buttons).constFirst();
    // A copy, so a responder that replaces itself while answering stays alive until it returns.
    if (const Responder scripted = responder()) return scripted(request);
    return showBox(request);
}

bool waitWithMessage(const QString& text, const QString& title, const std::function<bool()>& stillWaiting)
{
    // When nothing is being waited for, no box opens and the wait counts as ended by itself.
    if (!stillWaiting()) return true;
    QWidget* owner = boxOwner();
    QMessageBox box(QMessageBox::Information, title, plain(text), QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("waitMessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setProperty(kServiceBox, true);
    // RejectRole: a click or Esc rejects the box, and the function returns with ended still false.
    QPushButton* stop = box.addButton(QStringLiteral("그만두기"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(stop);
    bool ended = false;
    QTimer poll;
    poll.setInterval(100);
    // ended keeps the box from being hidden twice and tells the caller the wait ended without the
    // operator. The hide ends runModal's loop through its Hide watcher.
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (ended || stillWaiting()) return;
        ended = true;
        box.hide();
    });
    centreOver(&box, owner);
    poll.start();
    // The event loop runs here, so the timer fires and the windows keep drawing while the box is
    // up.
    runModal(&box);
    poll.stop();
    return ended;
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
    // The previous responder is returned so a test can put it back when it is done.
    return std::exchange(responder(), std::move(replacement));
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const InputRequest request { prompt, title, defaultText };
    // The responder's result stands for the whole box: no value means Cancel.
    if (const InputResponder scripted = inputResponder()) return scripted(request);

    QWidget* owner = boxOwner();
    QInputDialog box(owner);
    box.setProperty(kServiceBox, true);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(buttonText(Answer::Ok));
    box.setCancelButtonText(buttonText(Answer::Cancel));
    centreOver(&box, owner);
    // Any result other than Accepted, including a box closed from its title bar, gives no value.
    if (runModal(&box) != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

InputResponder setInputResponder(InputResponder replacement)
{
    return std::exchange(inputResponder(), std::move(replacement));
}

bool isServiceBox(const QWidget* window)
{
    // A null window reads false; the property is set only on boxes built in this file.
    return window && window->property(kServiceBox).toBool();
}

} // namespace ui
