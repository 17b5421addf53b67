#include "core/frmPass.h"

#include "core/Global.h"
#include "core/Password.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

namespace {
// 3675 by 990 twips at 15 twips a pixel.
namespace pass {
constexpr int kWidth = 245;
constexpr int kHeight = 66;
} // namespace pass
} // namespace

frmPass::frmPass(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , pnlTitle(new QLabel(QStringLiteral("암호를 입력하세요"), this))
    , txtPass(new QLineEdit(this))
{
    // Whatever ends the prompt other than Enter leaves the answer at "no".
    LoginOK = false;

    setWindowTitle(QStringLiteral("암호확인"));
    setFont(ui::formFont());
    setFixedSize(pass::kWidth, pass::kHeight);

    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    ui::raisePanel(pnlTitle);
    pnlTitle->setGeometry(4, 4, pass::kWidth - 8, 26);

    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setGeometry(4, 36, pass::kWidth - 8, 24);
    connect(txtPass, &QLineEdit::returnPressed, this, &frmPass::txtPass_Enter);
    txtPass->setFocus();
}

void frmPass::setOwner(QWidget* owner)
{
    m_owner = owner;
}

void frmPass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, m_owner);
    txtPass->setFocus();
}

void frmPass::txtPass_Enter()
{
    // An older plain-text password is compared as text and left as it is: only the log-in upgrades it.
    LoginOK = PasswordMatches(txtPass->text(), LoginPassword);
    txtPass->clear();
    done(LoginOK ? Accepted : Rejected);
}

bool AskPassword(QWidget* owner)
{
    // The prompt is loaded anew each time, so a previous prompt's text or answer never carries over.
    ui::Forms::unload<frmPass>();
    QPointer<frmPass> prompt = ui::Forms::get<frmPass>();
    prompt->setOwner(owner);
    ui::runModal(prompt);
    ui::Forms::unload<frmPass>();
    return LoginOK;
}
