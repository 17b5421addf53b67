/*
 * Builds the fixed-size about box: labels for an icon, title, version, two description lines and
 * the home-page address, a separator and two buttons, all placed at absolute pixel positions. OK
 * closes the box and the other button starts the system-information tool through the global
 * function. Esc is routed to OK, and the box is centred once it is shown. ShowAbout takes the one
 * instance from the form registry, ties it to the owner's top-level window as transient and runs
 * it modally.
 */
#include "core/frmAbout.h"

#include "core/Global.h"
#include "core/OutsidePages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVersionNumber>
#include <QWindow>

namespace {

// 6180 by 3525 twips at 15 twips a pixel.
namespace about {
constexpr int kWidth = 412;
constexpr int kHeight = 235;
} // namespace about

// Builds a font of the named family at a point size that may be fractional, as in 11.25 for the
// title; if the family is missing, Qt's font matching picks a substitute.
QFont gulim(qreal points, bool bold)
{
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Each label is a child of the dialog, so Qt deletes it with the dialog. Plain text format keeps
// text that looks like markup from being rendered as rich text. The rectangle is in pixels
// relative to the dialog.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* shown = new QLabel(text, parent);
    shown->setObjectName(name);
    shown->setTextFormat(Qt::PlainText);
    shown->setGeometry(at);
    return shown;
}


} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Orvix 정보"));
    // Every child rectangle below assumes this 412 by 235 client area, so changing it means moving
    // the controls too.
    setFixedSize(about::kWidth, about::kHeight);

    // 1905 by 1275 twips.
    picIcon = label(this, QStringLiteral("picIcon"), QString(), QRect(16, 16, 127, 85));
    picIcon->setAlignment(Qt::AlignCenter);
    // The style's standard computer icon, drawn at 64 by 64 and centred in the 127 by 85 label.
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));

    lblTitle
        = label(this, QStringLiteral("lblTitle"), QStringLiteral("Orvane 프로그램"), QRect(156, 16, 248, 24));
    lblTitle->setFont(gulim(11.25, true));
    // Only the window-text role of a copy of the palette changes, so every other colour still
    // follows the style.
    QPalette green = lblTitle->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lblTitle->setPalette(green);

    lblVersion = label(
        this, QStringLiteral("lblVersion"), QStringLiteral("버전 ") + VersionText(), QRect(156, 46, 248, 24));
    lblVersion->setFont(gulim(12, true));

    lblDescription = label(this, QStringLiteral("lblDescription"),
        QStringLiteral("이 프로그램은 유류 판매점의 판매 업무를"), QRect(156, 84, 252, 18));
    lblDescription2 = label(this, QStringLiteral("lblDescription2"),
        QStringLiteral("전산으로 관리하기 위하여 만들어졌습니다."), QRect(156, 104, 252, 18));

    // Etched: the sunken line draws grey with white beneath it.
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A width of kWidth - 16 = 396 starting at x 8 leaves an 8-pixel margin on each side.
    line->setGeometry(8, 140, about::kWidth - 16, 3);

    lblHomePage = label(
        this, QStringLiteral("lblHomePage"), QStringLiteral("인터넷 홈페이지 :"), QRect(16, 156, 112, 18));
    lblHomePageAddress
        = label(this, QStringLiteral("lblHomePageAddress"), HomePageAddress(), QRect(128, 156, 276, 18));
    QFont bold = lblHomePageAddress->font();
    bold.setBold(true);
    lblHomePageAddress->setFont(bold);

    cmdSysInfo = new QPushButton(QStringLiteral("시스템 정보(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(168, 194, 128, 28);
    // This button does not become the Enter target when it takes focus, so Enter keeps going to
    // 확인, the default button.
    cmdSysInfo->setAutoDefault(false);

    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(304, 194, 96, 28);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    cmdOK->setFocus();
}

// The global scope operator is needed here, because the unqualified name would resolve to this
// member and call itself without end.
void frmAbout::StartSysInfo()
{
    ::StartSysInfo();
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring happens after the base handler, once the window exists; no reference window is
    // passed, so the helper decides the placement.
    ui::centreOver(this);
}

// Esc presses 확인 as Enter does, so the box unloads either way.
void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc is redirected; Esc with any modifier goes to the base class unchanged.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowAbout(QWidget* owner)
{
    frmAbout* box = ui::Forms::get<frmAbout>();
    // Kept above the main window without becoming its child, so the registry alone decides its life.
    if (owner && owner->window()->windowHandle()) {
        // winId() creates the native window, so windowHandle() is not null when the transient
        // parent is set on it.
        box->winId();
        box->windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    ui::runModal(box);
}
