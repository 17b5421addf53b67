/*
 * Shows the start-up notice as a fixed 448 by 408 dialog, with a white picture area on top and the
 * opt-out check box and close button below it. ShowInitMsgIfWanted reads 환경설정\NoMsg, builds a
 * fresh dialog, gives it the owner and runs it modally. The dialog centres on that owner only when
 * it shows, so setOwner must come before the run. Ticking or unticking the box writes the setting
 * at once, and the close button only accepts.
 */
#include "core/FrmInitMsg.h"

#include "core/Global.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// 6810 by 6555 twips at 15 twips a pixel, less the frame and the title bar.
namespace initmsg {
constexpr int kWidth = 448;
constexpr int kHeight = 408;
} // namespace initmsg
// Height of the picture area; the check box and the button share the 56 pixels beneath it.
constexpr int kPictureHeight = 352;

const QString kSection = QStringLiteral("환경설정");
const QString kNoMsg = QStringLiteral("NoMsg");

} // namespace

FrmInitMsg::FrmInitMsg(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Picture1(new QLabel(this))
    , ChkCheck(new QCheckBox(QStringLiteral("다음부터 이 화면을 띄우지 않음."), this))
    , Command1(new QPushButton(QStringLiteral("닫기(&C)"), this))
{
    setWindowTitle(QStringLiteral("안내 메세지"));
    setFixedSize(initmsg::kWidth, initmsg::kHeight);

    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setGeometry(0, 0, initmsg::kWidth, kPictureHeight);
    const QString path = dao::resolvePathNoCase(
        JoinPath(JoinPath(AppPath, QStringLiteral("Image")), QStringLiteral("SoftwareInfoMsg.jpg")));
    // With no readable picture the area stays plain white at its designed size.
    if (QFileInfo::exists(path)) {
        const QPixmap picture(path);
        if (!picture.isNull()) {
            Picture1->setPixmap(picture);
            // The label then takes the picture's own size instead of scaling the picture.
            Picture1->resize(picture.size());
        }
    }

    ChkCheck->setObjectName(QStringLiteral("ChkCheck"));
    QPalette blue = ChkCheck->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    ChkCheck->setPalette(blue);
    // 368 = 352 + 16; the button sits at y 364 = 352 + 12 and x 352 = 448 - 96.
    ChkCheck->setGeometry(8, kPictureHeight + 16, 300, 24);
    connect(ChkCheck, &QCheckBox::clicked, this, &FrmInitMsg::ChkCheck_Click);

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(initmsg::kWidth - 96, kPictureHeight + 12, 88, 30);
    // Default, so Enter closes the notice.
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, &FrmInitMsg::Command1_Click);
}

void FrmInitMsg::setOwner(QWidget* owner)
{
    m_owner = owner;
}

void FrmInitMsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, m_owner);
    Command1->setFocus();
}

// Stored at each click, so the choice holds even when the program ends before the notice closes.
void FrmInitMsg::ChkCheck_Click()
{
    settings::setValue(
        AppTitle, kSection, kNoMsg, ChkCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmInitMsg::Command1_Click()
{
    accept();
}

void ShowInitMsgIfWanted(QWidget* owner)
{
    // Any stored value other than "0", such as the "1" the ticked box writes, skips the notice.
    if (settings::value(AppTitle, kSection, kNoMsg, QStringLiteral("0")) != QStringLiteral("0")) return;
    // Unloaded first so the dialog shown is always a new one with its box unticked, and unloaded
    // again after so none lingers.
    ui::Forms::unload<FrmInitMsg>();
    FrmInitMsg* notice = ui::Forms::get<FrmInitMsg>();
    notice->setOwner(owner);
    ui::runModal(notice);
    ui::Forms::unload<FrmInitMsg>();
}
