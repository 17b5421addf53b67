/*
 * Provides a modal dialog that edits the two caller-ID port numbers kept in the setup section of
 * the settings. The constructor loads the boxes from the settings; OK passes each box through
 * PortText, calls the main form's CloseSeeID, saves, calls OpenSeeID and accepts. ShowSeeIDOptions
 * sets m_mainForm before running the dialog, and Form_Unload clears it on close and on done, so
 * the calls and the centring only reach a window while the dialog is in use.
 */
#include "links/FrmSeeIDOptions.h"

#include "core/Global.h"
#include "core/WindowHelpers.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/OneLineText.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

namespace {

// Keys and defaults pair by index: box 0 with the first key and default, box 1 with the second.
const QString kPortKeys[2] = { QStringLiteral("OpenSeeIDPort1"), QStringLiteral("OpenSeeIDPort2") };
const QString kPortDefaults[2] = { QStringLiteral("1"), QStringLiteral("2") };

} // namespace

FrmSeeIDOptions::FrmSeeIDOptions(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label2(new QLabel(QStringLiteral("※포트번호가 0일 경우, 장치사용 안함"), this))
    , cmdOK(ui::makeButton(this, "cmdOK", QStringLiteral("확인(&O)")))
    , cmdCancel(ui::makeButton(this, "cmdCancel", QStringLiteral("취소(&C)")))
{
    setWindowTitle(QStringLiteral("발신번호 표시기 포트설정"));
    setFont(ui::formFont(QStringLiteral("굴림"), 9));
    m_mainForm = nullptr;

    auto* grid = new QGridLayout;
    const QString captions[2] = { QStringLiteral("사용포트1:"), QStringLiteral("사용포트2:") };
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(captions[i], this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        txtPortNo[i] = new QLineEdit(this);
        txtPortNo[i]->setObjectName(QStringLiteral("txtPortNo_%1").arg(i));
        txtPortNo[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::readDigitsAsDigits(txtPortNo[i]);
        txtPortNo[i]->installEventFilter(this);
        // A box shows its saved text as stored, or the default when nothing is saved.
        txtPortNo[i]->setText(settings::value(AppTitle, settings::SetupSection, kPortKeys[i], kPortDefaults[i]));
        Label1[i]->setBuddy(txtPortNo[i]);
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(txtPortNo[i], i, 1);
    }
    Label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(Label2, 2, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The window is narrower than its caption: a window manager would cut the caption short.
    const QMargins margins = layout->contentsMargins();
    // The spacer holds the fixed-size layout at least as wide as the caption, less the margins the
    // layout adds back.
    layout->addSpacerItem(new QSpacerItem(ui::captionWidth(this) - margins.left() - margins.right(), 0,
        QSizePolicy::Fixed, QSizePolicy::Minimum));

    setTabOrder(txtPortNo[0], txtPortNo[1]);
    setTabOrder(txtPortNo[1], cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSeeIDOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmSeeIDOptions::cmdCancel_Click);
}

void FrmSeeIDOptions::SetMainForm(QWidget* vNewValue)
{
    m_mainForm = vNewValue;
}

QString FrmSeeIDOptions::PortText(const QString& typed)
{
    // As a number is read off the front of a text: blanks skipped, an optional sign, the digits
    // up to the first other character.
    QString text = typed;
    // Blanks are removed everywhere, not only in front, so "1 2" reads as 12.
    text.remove(u' ').remove(u'\t');
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+')) negative = text.at(at++) == u'-';
    qint64 value = 0;
    bool any = false;
    // Only ASCII digits count; digits from other scripts end the number.
    for (; at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128; ++at) {
        any = true;
        // Far beyond any port: the value stops growing rather than wrap round.
        if (value < 1'000'000'000) value = value * 10 + (text.at(at).unicode() - u'0');
    }
    // For example, "abc" and "-0" give "0", "07x" gives "7" and "-3" gives "-3".
    if (!any || value == 0) return QStringLiteral("0");
    return QString::number(negative ? -value : value);
}

void FrmSeeIDOptions::cmdOK_Click()
{
    // The devices close on the ports they were opened on, before those are replaced.
    if (m_mainForm) QMetaObject::invokeMethod(m_mainForm, "CloseSeeID");
    for (int i = 0; i < 2; ++i)
        settings::setValue(AppTitle, settings::SetupSection, kPortKeys[i], PortText(txtPortNo[i]->text()));
    // The devices reopen on the texts just saved.
    if (m_mainForm) QMetaObject::invokeMethod(m_mainForm, "OpenSeeID");
    accept();
}

void FrmSeeIDOptions::cmdCancel_Click()
{
    reject();
}

void FrmSeeIDOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the main window given by the caller.
    ui::centreOver(this, m_mainForm);
    txtPortNo[0]->setFocus();
}

void FrmSeeIDOptions::Form_Unload()
{
    // Called from both closeEvent and done, so the dialog drops the main window however it ends.
    m_mainForm = nullptr;
}

void FrmSeeIDOptions::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void FrmSeeIDOptions::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

bool FrmSeeIDOptions::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box != txtPortNo[0] && box != txtPortNo[1]) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // After the events that brought the focus (a click places the cursor), so the selection stays.
        QTimer::singleShot(0, box, [box] {
            // The focus may have moved on before the timer fires; the selection is only made while
            // the box still has it.
            if (box->hasFocus()) SelectAllText();
        });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier besides the keypad one passes the key through untouched, so Shift+Enter,
        // for example, is not turned into a move.
        if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Up:
            KeyToTab(key->key());
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowSeeIDOptions(QWidget* mainForm)
{
    // The shared instance is loaded, given the main window, run modally and unloaded again, so
    // each use starts from the saved settings.
    FrmSeeIDOptions* form = ui::Forms::get<FrmSeeIDOptions>();
    form->SetMainForm(mainForm);
    ui::runModal(form);
    ui::Forms::unload<FrmSeeIDOptions>();
}
