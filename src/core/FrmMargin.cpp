/*
 * Edits two margins for one print kind under the settings application Orlune. InitForm picks the
 * kind's section, which is held in a function-local string shared by every instance and read back
 * through section(), and it remembers the active window. Each showing centres on that window,
 * reloads both boxes and focuses Top. Saving checks both boxes, writes both keys and closes.
 * Enter, Up and Down in a box move the focus, and plain Esc closes without saving.
 */
#include "core/FrmMargin.h"

#include "core/Global.h"
#include "core/PrintOptions.h"
#include "core/WindowHelpers.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Placement.h"
#include "platform/ui/OneLineText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

namespace margin_local {
constexpr int kWidth = 222;
constexpr int kHeight = 72;
} // namespace margin_local

const QString kApp = QStringLiteral("Orlune");
const QString kLeftKey = QStringLiteral("LeftMargin");
const QString kTopKey = QStringLiteral("TopMargin");
// What the dialog proposes for a kind with nothing stored; not the defaults the printing applies.
const QString kProposedLeft = QStringLiteral("7");
const QString kProposedTop = QStringLiteral("1");

QString& marginSection()
{
    // Empty until InitForm first gets a kind that PrintKindSection names.
    static QString section;
    return section;
}

QString shownMargin(const QString& key, const QString& proposal)
{
    const QString stored = settings::value(kApp, marginSection(), key);
    // A stored text that ParseMargin accepts is shown as stored; otherwise the proposal is shown,
    // 7 for Left and 1 for Top.
    return ParseMargin(stored) ? stored : proposal;
}

} // namespace

FrmMargin::FrmMargin(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , lblTop(new QLabel(QStringLiteral("Top"), this))
    , TxtTop(new QLineEdit(this))
    , lblLeft(new QLabel(QStringLiteral("Left"), this))
    , TxtLeft(new QLineEdit(this))
    , Cmd설정(new QPushButton(QStringLiteral("설정(&S)"), this))
    , Cmd취소(new QPushButton(QStringLiteral("취소(&C)"), this))
{
    setWindowTitle(QStringLiteral("Margin설정"));
    setFixedSize(margin_local::kWidth, margin_local::kHeight);

    QFont boxFont(QStringLiteral("굴림체"));
    boxFont.setPointSizeF(9.75);
    lblTop->setGeometry(10, 8, 40, 24);
    lblLeft->setGeometry(10, 40, 40, 24);
    TxtTop->setObjectName(QStringLiteral("TxtTop"));
    TxtLeft->setObjectName(QStringLiteral("TxtLeft"));
    for (QLineEdit* box : { TxtTop, TxtLeft }) {
        box->setFont(boxFont);
        box->installEventFilter(this);
        ui::readDigitsAsDigits(box);
    }
    TxtTop->setGeometry(54, 8, 70, 24);
    TxtLeft->setGeometry(54, 40, 70, 24);

    Cmd설정->setObjectName(QStringLiteral("Cmd설정"));
    Cmd취소->setObjectName(QStringLiteral("Cmd취소"));
    Cmd설정->setGeometry(134, 6, 80, 28);
    Cmd취소->setGeometry(134, 38, 80, 28);
    connect(Cmd설정, &QPushButton::clicked, this, &FrmMargin::Cmd설정_Click);
    connect(Cmd취소, &QPushButton::clicked, this, &FrmMargin::Cmd취소_Click);
}

void FrmMargin::InitForm(quint8 byGubun)
{
    const QString section = PrintKindSection(byGubun);
    if (!section.isEmpty()) marginSection() = section;
    // Not the dialog itself, so calling InitForm while the dialog is active keeps the earlier
    // owner.
    if (QWidget* active = QApplication::activeWindow(); active != this) m_owner = active;
}

QString FrmMargin::section()
{
    return marginSection();
}

void FrmMargin::LoadMargins()
{
    TxtLeft->setText(shownMargin(kLeftKey, kProposedLeft));
    TxtTop->setText(shownMargin(kTopKey, kProposedTop));
}

void FrmMargin::SaveMargins()
{
    // An empty box is allowed: an empty margin means none, and the printing applies its default.
    for (QLineEdit* box : { TxtLeft, TxtTop }) {
        // The emptiness test trims, but the untrimmed box text is what is saved.
        if (box->text().trimmed().isEmpty() || ParseMargin(box->text())) continue;
        ui::showMessage(
            QStringLiteral("여백은 숫자로 입력하십시오."), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        // Left is checked before Top; on the first refusal nothing is written and the dialog stays
        // open.
        box->setFocus();
        box->selectAll();
        return;
    }
    settings::setValue(kApp, marginSection(), kLeftKey, TxtLeft->text());
    settings::setValue(kApp, marginSection(), kTopKey, TxtTop->text());
    close();
}

void FrmMargin::Cmd설정_Click()
{
    SaveMargins();
}

void FrmMargin::Cmd취소_Click()
{
    close();
}

void FrmMargin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, m_owner);
    // Loaded on each showing, so the boxes show what is stored for the current kind rather than
    // any earlier unsaved text.
    LoadMargins();
    TxtTop->setFocus();
}

bool FrmMargin::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Only the two margin boxes are filtered.
    if (box != TxtTop && box != TxtLeft) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // After the events that brought the focus (a click places the cursor), so the selection stays.
        QTimer::singleShot(0, box, [box] {
            // The box may have lost the focus before the timer fires.
            if (box->hasFocus()) SelectAllText();
        });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (ui::isEnterKey(key) || key == Qt::Key_Down || key == Qt::Key_Up) {
            KeyToTab(key);
            // Consumed here, so the box itself never gets Enter, Up or Down.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmMargin::keyPressEvent(QKeyEvent* event)
{
    // With a modifier, Esc goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
