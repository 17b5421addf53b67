/*
 * Builds the backup box shown at exit: a read-only text without wrapping, sized to show its fixed
 * message whole, and four buttons. A click on a button stores that button's index and accepts. The
 * same lines feed the text box (joined by LF), message() (joined by CR LF) and the size
 * calculation, so a change to the lines resizes the box with them.
 */
#include "links/frmMsgBackUp.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Widgets.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The list has eight lines, the blank ones included, and each one counts toward the box's height.
// The title is indented by 4 + 25 = 29 spaces.
QStringList messageLines()
{
    const QString indent(4, QLatin1Char(' '));
    return { QString(), QString(), indent + QString(25, QLatin1Char(' ')) + QStringLiteral("[데이터 백업]"), QString(),
             indent + QStringLiteral("※프로그램의 안전한 사용을 위하여 현재까지 작업한"),
             indent + QStringLiteral("데이터를 보관하세요."), QString(),
             indent + QStringLiteral("데이터 문제 발생시 보관한 파일로 복구가 가능합니다.") };
}

} // namespace

QString frmMsgBackUp::message()
{
    return messageLines().join(QStringLiteral("\r\n"));
}

frmMsgBackUp::frmMsgBackUp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Text1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmMsgBackUp"));
    setWindowTitle(QStringLiteral("데이터 백업"));
    // ExecBackUpAuto creates the box on the stack, so the box must not delete itself when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFont(ui::formFont(QStringLiteral("굴림"), 9.75));
    // A read-only text draws the same frame with and without the focus; the operator must see where
    // the focus stands when the box opens, so the frame takes the highlight while it has it.
    Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 2px solid palette(mid); }"
                                        "QPlainTextEdit:focus { border-color: palette(highlight); }"));
    // Without wrapping, each entry stays one visual line, which the height below relies on.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setPlainText(messageLines().join(QLatin1Char('\n')));
    // Every line shown whole in our font, with room for the frame and the margins.
    const QFontMetrics metrics(Text1->font());
    int widest = 0;
    for (const QString& line : messageLines()) widest = std::max(widest, metrics.horizontalAdvance(line));
    // For example, with a frame width of 2 and a document margin of 4, frame = 2 × (2 + 4) + 8 =
    // 20, so the text is widest + 36 pixels wide.
    const int frame = 2 * (Text1->frameWidth() + int(Text1->document()->documentMargin())) + 8;
    // The height is one line spacing for each of the eight lines, plus the frame.
    Text1->setFixedSize(widest + frame + 16, metrics.lineSpacing() * int(messageLines().size()) + frame + 4);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const char* names[] = { "btnResult_0", "btnResult_1", "btnResult_2", "btnResult_3" };
    const QString captions[] = { QStringLiteral("서버백업"), QStringLiteral("하드백업"), QStringLiteral("종료"),
                                 QStringLiteral("취소") };
    auto* buttons = new QHBoxLayout;
    // Each index equals the Choice value of its button: 0 server, 1 hard disk, 2 exit, 3 cancel.
    for (int i = 0; i < 4; ++i) {
        btnResult[i] = ui::makeButton(this, names[i], captions[i]);
        buttons->addWidget(btnResult[i]);
        connect(btnResult[i], &QPushButton::clicked, this, [this, i] {
            // Closing the box by its title bar rejects it without passing here, which leaves
            // m_result at Cancelled.
            m_result = i;
            accept();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Text1->setFocus();
    // The box is sized first so that rect() gives its final size, and is then centred on the
    // primary screen's free area. Without a screen, Qt places it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
