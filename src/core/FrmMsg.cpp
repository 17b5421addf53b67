#include "core/FrmMsg.h"

#include "core/PrintOptions.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {

// The window at 15 twips a pixel, less its frame: 2310 twips high with the paper options, 1560 when
// cut below the buttons; 1600 twips narrower with two buttons. 6450 twips wide rather than 6180, so
// that three paper options show their whole captions side by side in our font.
namespace msg {
constexpr int kWidth = 430;
} // namespace msg
constexpr int kFullHeight = 124;
constexpr int kCutHeight = 74;
constexpr int kNarrowBy = 107;

constexpr int kButtonLeft = 60;
constexpr int kButtonTop = 36;
constexpr int kButtonWidth = 106;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 1; // 10 twips

constexpr int kFrameTop = 76;
constexpr int kFrameHeight = 44;
constexpr int kOptionTop = 18;
constexpr int kOptionWidth = 124;
constexpr int kOptionHeight = 22;
// Left edges of the options inside the frame: as designed (closer, for their whole captions), the two
// of InitForm set further apart, and the two of InitForm2 for statements.
constexpr int kDesignedLeft[3] = { 4, 140, 278 };
constexpr int kApartLeft[2] = { 30, 220 };
constexpr int kStatementLeft[2] = { 150, 10 }; // option 0 right, option 2 left

} // namespace

FrmMsg::FrmMsg(QWidget* parent)
    : QDialog(
        parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , imgIcon(new QLabel(this))
    , lblPrompt(new QLabel(QStringLiteral("출력할 대상을 선택하세요"), this))
    , btnEnvel(new QPushButton(QStringLiteral("연속봉투(&E)"), this))
    , btnLabel(new QPushButton(QStringLiteral("라벨지(&L)"), this))
    , BtnCancel(new QPushButton(QStringLiteral("인쇄취소(&C)"), this))
    , fraPrint(new QGroupBox(QStringLiteral("프린터 용지"), this))
{
    setWindowTitle(QStringLiteral("DM 출력"));
    QFont font(QStringLiteral("굴림"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(msg::kWidth, kFullHeight);

    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    imgIcon->setGeometry(12, 8, 32, 32);

    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    QFont bold = lblPrompt->font();
    bold.setBold(true);
    lblPrompt->setFont(bold);
    QPalette darkBlue = lblPrompt->palette();
    darkBlue.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblPrompt->setPalette(darkBlue);
    lblPrompt->setGeometry(kButtonLeft, 8, msg::kWidth - kButtonLeft - 8, 22);

    QPushButton* const buttons[] = { btnEnvel, btnLabel, BtnCancel };
    const char* const names[] = { "btnEnvel", "btnLabel", "BtnCancel" };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        buttons[i]->setGeometry(
            kButtonLeft + i * (kButtonWidth + kButtonGap), kButtonTop, kButtonWidth, kButtonHeight);
    }
    connect(btnEnvel, &QPushButton::clicked, this, &FrmMsg::btnEnvel_Click);
    connect(btnLabel, &QPushButton::clicked, this, &FrmMsg::btnLabel_Click);
    connect(BtnCancel, &QPushButton::clicked, this, &FrmMsg::BtnCancel_Click);

    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    fraPrint->setGeometry(8, kFrameTop, msg::kWidth - 16, kFrameHeight);
    const QString captions[] = { QStringLiteral("A4 반장 설정(양식X)"), QStringLiteral("A4 반장 설정(양식O)"),
        QStringLiteral("A4 전체 설정(양식X)") };
    for (int i = 0; i < 3; ++i) {
        OptPrint[i] = new QRadioButton(captions[i], fraPrint);
        OptPrint[i]->setObjectName(QStringLiteral("OptPrint_%1").arg(i));
        // As wide as the caption needs in our font, so that nothing of it is cut off.
        OptPrint[i]->setGeometry(kDesignedLeft[i], kOptionTop, std::max(kOptionWidth, OptPrint[i]->sizeHint().width()),
            kOptionHeight);
    }
    OptPrint[2]->setChecked(true);
    btnEnvel->setFocus();
}

void FrmMsg::setTexts(
    const QString& sTitle, const QString& sMsg, const QString& ButtonStr1, const QString& ButtonStr3)
{
    // The window the question is about; it is centred on that window when it shows.
    if (QWidget* active = QApplication::activeWindow(); active != this) m_owner = active;
    setWindowTitle(sTitle);
    lblPrompt->setText(sMsg);
    btnEnvel->setText(ButtonStr1);
    BtnCancel->setText(ButtonStr3);
    MsgChoice = 0;
}

void FrmMsg::InitForm(quint8 byGubun, const QString& sTitle, const QString& sMsg, const QString& ButtonStr1,
    const QString& ButtonStr2, const QString& ButtonStr3)
{
    setTexts(sTitle, sMsg, ButtonStr1, ButtonStr3);
    btnLabel->setText(ButtonStr2);
    if (byGubun == 0) {
        // The options stay as they are, merely out of sight.
        fraPrint->hide();
        setFixedSize(msg::kWidth, kCutHeight);
        return;
    }
    fraPrint->show();
    setFixedSize(msg::kWidth, kFullHeight);
    if (byGubun == 1) return;
    OptPrint[2]->hide();
    OptPrint[0]->move(kApartLeft[0], kOptionTop);
    OptPrint[1]->move(kApartLeft[1], kOptionTop);
}

void FrmMsg::InitForm2(quint8 byGubun, const QString& sTitle, const QString& sMsg, const QString& ButtonStr1,
    const QString& ButtonStr3)
{
    setTexts(sTitle, sMsg, ButtonStr1, ButtonStr3);
    btnLabel->hide();
    fraPrint->show();
    BtnCancel->move(btnEnvel->x() + btnEnvel->width() + kButtonGap, kButtonTop);
    setFixedSize(msg::kWidth - kNarrowBy, kFullHeight);
    fraPrint->resize(fraPrint->width() - kNarrowBy, fraPrint->height());
    OptPrint[1]->hide();
    if (byGubun == 1) {
        OptPrint[0]->move(kStatementLeft[0], kOptionTop);
        OptPrint[2]->move(kStatementLeft[1], kOptionTop);
    } else if (byGubun == 2) {
        OptPrint[2]->hide();
        OptPrint[0]->move(kDesignedLeft[0], kOptionTop);
        OptPrint[0]->setChecked(true);
    }
}

void FrmMsg::btnEnvel_Click()
{
    MsgChoice = 1;
    // A hidden option still counts: with the options out of sight the designed choice, 2, holds.
    for (int i = 0; i < 3; ++i) {
        if (OptPrint[i]->isChecked()) {
            PrintOption = quint8(i);
            break;
        }
    }
    close();
}

void FrmMsg::btnLabel_Click()
{
    MsgChoice = 2;
    close();
}

void FrmMsg::BtnCancel_Click()
{
    MsgChoice = 0;
    close();
}

void FrmMsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, m_owner);
    btnEnvel->setFocus();
}

void FrmMsg::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window as its frame does: no choice, and the dialog is discarded.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
