#include "core/frmSplash.h"

#include "core/Global.h"
#include "core/Password.h"
#include "core/WindowHelpers.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// 5340 by 3450 twips at 15 twips a pixel.
namespace splash {
constexpr int kWidth = 356;
constexpr int kHeight = 230;
} // namespace splash
constexpr int kMaxFailures = 3;

// Both boxes share the pale green of the original; "*" stands for each hidden character.
const QString kBoxStyle
    = QStringLiteral("QLineEdit { background-color: rgb(238, 255, 238); lineedit-password-character: 42; }");

QFont boldFont(qreal points)
{
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The dealer-support number is the dealer's own to set; by default there is none, so the long
// message carries no "Tel." line rather than some number that is not the dealer's.
QString supportTel()
{
    return settings::value(AppTitle, settings::SetupSection, QStringLiteral("SupportTel"), QString())
        .trimmed();
}

std::function<void()>& logInLoadStep()
{
    static std::function<void()> step;
    return step;
}

} // namespace

void SetLogInLoadStep(std::function<void()> step)
{
    logInLoadStep() = std::move(step);
}

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , txtUser(new QLineEdit(this))
    , txtPass(new QLineEdit(this))
{
    // A window that goes without a decision is no log-in.
    LoginOK = false;
    setFixedSize(splash::kWidth, splash::kHeight);

    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setFont(boldFont(9));
    txtUser->setStyleSheet(kBoxStyle);
    txtUser->setReadOnly(true);
    txtUser->setFocusPolicy(Qt::NoFocus);
    txtUser->setGeometry(150, 150, 190, 22);

    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setFont(boldFont(9.75));
    txtPass->setStyleSheet(kBoxStyle);
    txtPass->setGeometry(150, 180, 190, 22);
    txtPass->installEventFilter(this);

    LoadLoginBG(this);
    txtUser->setText(CompanyName);
    if (!LoginPassword.isEmpty()) {
        txtPass->setEchoMode(QLineEdit::Password);
    } else {
        txtPass->setText(QStringLiteral("엔터 치세요"));
    }
    if (const std::function<void()>& step = logInLoadStep()) step();
    txtPass->setFocus();
}

void frmSplash::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void LoadLoginBG(frmSplash* form)
{
    if (!form) return;
    const QString path = dao::resolvePathNoCase(
        JoinPath(JoinPath(AppPath, QStringLiteral("Image")), QStringLiteral("loginbg.jpg")));
    if (!QFileInfo::exists(path)) return;
    const QPixmap picture(path);
    if (!picture.isNull()) form->setPicture(picture);
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this);
    txtPass->setFocus();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtPass) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the events that brought the focus (a click places the cursor), so the selection stays.
        QTimer::singleShot(0, txtPass, [box = txtPass] {
            if (box->hasFocus()) SelectAllText();
        });
        break;
    case QEvent::FocusOut:
        // The operator cannot leave the box; a message box over the window takes the focus only
        // while it shows, and the window's own focus widget stays the box.
        QTimer::singleShot(0, txtPass, [this] {
            if (isVisible()) txtPass->setFocus();
        });
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (ui::isEnterKey(key)) {
            txtPass_Enter();
            return true;
        }
        if (key == Qt::Key_Escape) {
            txtPass_Escape();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSplash::txtPass_Enter()
{
    const QString typed = txtPass->text();
    if (PasswordMatches(typed, LoginPassword)) {
        if (!IsPasswordDigest(LoginPassword) && !LoginPassword.isEmpty()) upgradePlainPassword(typed);
        LoginOK = true;
        done(Accepted);
        return;
    }
    if (LoginPassword.isEmpty()) {
        ui::showMessage(QStringLiteral("사용자 등록후 암호를 설정해 주시기 바랍니다."), AppTitle);
        LoginOK = true;
        done(Accepted);
        return;
    }

    txtPass->clear();
    ++m_failures;
    if (m_failures < kMaxFailures) {
        ui::showMessage(QStringLiteral("암호가 일치하지 않습니다.  \r다시 입력하여주십시오.  "), AppTitle);
        return;
    }
    QString text = QStringLiteral("암호가 일치하지 않습니다.\r다시확인하시고 입력하여 주시기 바랍니다.   \r"
                                  "문제가 발생하면 판매처로 연락바랍니다.   ");
    const QString tel = supportTel();
    if (!tel.isEmpty()) text += QStringLiteral("\rTel. ") + tel;
    ui::showMessage(text, AppTitle);
    LoginOK = false;
    done(Rejected);
}

void frmSplash::txtPass_Escape()
{
    if (ui::showMessage(
            QStringLiteral("Orlune 프로그램을 종료하시겠습니까?   "), AppTitle, ui::Buttons::YesNo)
        == ui::Answer::Yes)
        EndProgram();
}

void frmSplash::reject()
{
    txtPass_Escape();
}

// An older file's plain-text password is replaced by its digest once the operator has proved it;
// the run then holds the same stored form as the file.
void frmSplash::upgradePlainPassword(const QString& typed)
{
    const QString digest = PasswordDigest(typed);
    if (digest.isEmpty() || !ActiveDB || !ActiveDB->isOpen()) return;
    if (ActiveDB->execute(QStringLiteral("UPDATE Environment SET Password = ?"), { digest }) < 0
        || ActiveDB->lastError().isSet()) {
        qWarning("frmSplash: the password could not be stored in its digest form");
        return;
    }
    LoginPassword = digest;
}

bool RunLogIn()
{
    frmSplash* form = ui::Forms::get<frmSplash>();
    ui::runModal(form);
    ui::Forms::unload<frmSplash>();
    return LoginOK;
}
