/*
 * Builds the shop settings dialog as six rows, each with a raised caption panel on the left, a
 * control or two, and usually a line of explanation, all placed by row index. Form_Load reads the
 * single Environment row into the controls, or falls back to the program's globals when no row
 * exists, and keeps the row as read in m_shown. btnSave_Click checks the PDF folder, writes the
 * row against that stamp, and only after a successful write copies the values into the globals and
 * the print setting. An event filter on the dialog and every child makes Esc discard, Enter move
 * to the next field on release, and the first edit of the password box empty it. ShowEnvironment
 * creates a fresh instance, shows it modally and unloads it each time.
 */
#include "core/frmEnvironment.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/Password.h"
#include "core/SingleRow.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "platform/dao/Database.h"
#include "platform/print/LinePrinter.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QWindow>
#include <utility>

namespace {

namespace environment {
constexpr int kWidth = 700;
constexpr int kRowHeight = 48;
constexpr int kTop = 8;
constexpr int kCaptionLeft = 8;
constexpr int kCaptionWidth = 92;
constexpr int kFieldLeft = 108;
constexpr int kFieldHeight = 22;
constexpr int kRows = 6;
// 8 + 6 × 48 + 44 = 340 pixels; the save button sits at 340 - 38 = 302 with a height of 30, which
// leaves an 8-pixel margin below it.
constexpr int kHeight = kTop + kRows * kRowHeight + 44;
} // namespace environment

// Stands for a stored password; never a password itself, since the first edit clears it.
const QString kPasswordPlaceholder = QStringLiteral("********");

// The columns in the table's order.
const SingleRow& shopOptionsRow()
{
    // Built once, on the first call. The values list passed to write in btnSave_Click follows this
    // same order, so the two must change together.
    static const SingleRow kRow { QStringLiteral("Environment"),
        { QStringLiteral("Slip"), QStringLiteral("Pass"), QStringLiteral("Whole"), QStringLiteral("SPost"),
            QStringLiteral("EPost"), QStringLiteral("Password") } };
    return kRow;
}

// Shared by the caption of row 5 and the title of the folder dialog.
const QString kPdfFolderCaption = QStringLiteral("PDF 저장 폴더");

QString chooseWithDialog(QWidget* parent, const QString& start)
{
    return ui::chooseFolder(parent, kPdfFolderCaption, start, QStringLiteral("dlgPdfFolder"));
}

frmEnvironment::FolderChooser& folderChooser()
{
    // Function-local static holding the dialog chooser by default; setFolderChooser swaps it, and
    // the swap applies to every instance for the rest of the program.
    static frmEnvironment::FolderChooser chooser = chooseWithDialog;
    return chooser;
}

// A folder the print jobs can really go to: one that exists and takes a new file. Asked of the file
// system by writing, since permission bits say nothing of read-only mounts or of what root may do.
bool takesNewFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return false;
    // QTemporaryFile replaces the XXXXXX with unique characters and removes the probe file when it
    // goes out of scope, so a successful check leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("Orvane-XXXXXX.tmp")));
    return probe.open();
}

QLabel* captionPanel(QWidget* parent, int row, const QString& text)
{
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(QStringLiteral("pnlCaption_%1").arg(row));
    ui::raisePanel(panel);
    // Rows are 48 pixels apart starting at y 8; for example, row 2's caption sits at y 8 + 96 =
    // 104.
    panel->setGeometry(environment::kCaptionLeft, environment::kTop + row * environment::kRowHeight, environment::kCaptionWidth, environment::kFieldHeight);
    return panel;
}

QLabel* explanation(QWidget* parent, int row, const QString& text)
{
    auto* line = new QLabel(text, parent);
    line->setObjectName(QStringLiteral("lblExplain_%1").arg(row));
    line->setTextFormat(Qt::PlainText);
    // The explanation sits 2 pixels under the field: for row 0 that is y 8 + 22 + 2 = 32, with a
    // width of 700 - 108 - 8 = 584.
    line->setGeometry(environment::kFieldLeft, environment::kTop + row * environment::kRowHeight + environment::kFieldHeight + 2, environment::kWidth - environment::kFieldLeft - 8, 18);
    return line;
}

int rowTop(int row)
{
    return environment::kTop + row * environment::kRowHeight;
}

// Keys that change a line edit's text, as opposed to moving in it.
bool editsText(const QKeyEvent* key)
{
    // These keys change the text even though they produce no printable character.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) return true;
    const QString typed = key->text();
    // A printable character counts as an edit when it is typed alone or with Shift or the keypad
    // modifier only; Shift+a counts, while Ctrl+A, Ctrl+C or any Alt combination leaves the
    // placeholder in place.
    return !typed.isEmpty() && typed.at(0).isPrint()
        && (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
}

} // namespace

frmEnvironment::frmEnvironment(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , optSlip(new QCheckBox(QStringLiteral("재고관리와 연결함"), this))
    , optPass(new QCheckBox(QStringLiteral("반드시 암호 입력"), this))
    , optWhole(new QCheckBox(QStringLiteral("적용함"), this))
    , txtPost_0(new ui::MaskEdit(QStringLiteral("###"), this))
    , txtPost_1(new ui::MaskEdit(QStringLiteral("###"), this))
    , txtPass(new QLineEdit(this))
    , txtPdfFolder(new QLineEdit(this))
    , btnPdfFolder(new QPushButton(QStringLiteral("폴더(&F)"), this))
    , btnPdfClear(new QPushButton(QStringLiteral("해제"), this))
    , btnSave(new QPushButton(QStringLiteral("저  장(&S)"), this))
{
    setWindowTitle(QStringLiteral("환경 설정"));
    setFont(ui::formFont());
    setFixedSize(environment::kWidth, environment::kHeight);

    captionPanel(this, 0, QStringLiteral("재고관리"));
    optSlip->setObjectName(QStringLiteral("optSlip"));
    optSlip->setGeometry(environment::kFieldLeft, rowTop(0), 240, environment::kFieldHeight);
    explanation(this, 0, QStringLiteral("구매, 판매 전표등록시 재고수량 관리 여부"));

    captionPanel(this, 1, QStringLiteral("현황조회"));
    optPass->setObjectName(QStringLiteral("optPass"));
    optPass->setGeometry(environment::kFieldLeft, rowTop(1), 240, environment::kFieldHeight);
    explanation(this, 1, QStringLiteral("각종 현황 조회시 암호 입력 여부         "));

    captionPanel(this, 2, QStringLiteral("도매관리"));
    optWhole->setObjectName(QStringLiteral("optWhole"));
    optWhole->setGeometry(environment::kFieldLeft, rowTop(2), 240, environment::kFieldHeight);
    explanation(this, 2, QStringLiteral("구매, 판매 전표등록 및 각종 현황에서 도매상을 표시합니다."));

    captionPanel(this, 3, QStringLiteral("우편번호"));
    txtPost_0->setObjectName(QStringLiteral("txtPost_0"));
    txtPost_0->setGeometry(environment::kFieldLeft, rowTop(3), 44, environment::kFieldHeight);
    auto* between = new QLabel(this);
    between->setObjectName(QStringLiteral("pnlPostBetween"));
    between->setFrameShape(QFrame::Panel);
    between->setFrameShadow(QFrame::Raised);
    // The small bar between the two postal boxes starts at x 108 + 48 = 156 and is centred
    // vertically on the row: rowTop(3) + 11 - 2 = 161 for a bar 4 pixels high.
    between->setGeometry(environment::kFieldLeft + 48, rowTop(3) + environment::kFieldHeight / 2 - 2, 12, 4);
    txtPost_1->setObjectName(QStringLiteral("txtPost_1"));
    txtPost_1->setGeometry(environment::kFieldLeft + 64, rowTop(3), 44, environment::kFieldHeight);
    explanation(this, 3,
        QStringLiteral("우편번호 앞3자리 (시작과종료) 입력해 놓으면 찾을때 입력된 번호  사이만 검색합니다."));

    captionPanel(this, 4, QStringLiteral("암호변경"));
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    txtPass->setGeometry(environment::kFieldLeft, rowTop(4), 160, environment::kFieldHeight);

    captionPanel(this, 5, kPdfFolderCaption);
    // clearLeft = 700 - 8 - 60 = 632 and chooseLeft = 632 - 4 - 80 = 548, which leaves the folder
    // box a width of 548 - 4 - 108 = 436.
    constexpr int clearLeft = environment::kWidth - 8 - 60;
    constexpr int chooseLeft = clearLeft - 4 - 80;
    txtPdfFolder->setObjectName(QStringLiteral("txtPdfFolder"));
    // The folder can only be changed through the two buttons beside it.
    txtPdfFolder->setReadOnly(true);
    txtPdfFolder->setGeometry(environment::kFieldLeft, rowTop(5), chooseLeft - 4 - environment::kFieldLeft, environment::kFieldHeight);
    btnPdfFolder->setObjectName(QStringLiteral("btnPdfFolder"));
    btnPdfFolder->setGeometry(chooseLeft, rowTop(5) - 1, 80, environment::kFieldHeight + 2);
    btnPdfClear->setObjectName(QStringLiteral("btnPdfClear"));
    btnPdfClear->setGeometry(clearLeft, rowTop(5) - 1, 60, environment::kFieldHeight + 2);
    explanation(this, 5,
        QStringLiteral(
            "지정하면 모든 인쇄를 이 폴더에 PDF 파일로 저장합니다. 비어 있으면 프린터로 인쇄합니다."));

    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(environment::kWidth - 128, environment::kHeight - 38, 120, 30);

    connect(optSlip, &QCheckBox::toggled, this, &frmEnvironment::optSlip_Click);
    connect(btnSave, &QPushButton::clicked, this, &frmEnvironment::btnSave_Click);
    // textEdited fires only for the operator's edits and not for setText, so when Form_Load puts
    // the placeholder in, the password is not marked as changed.
    connect(txtPass, &QLineEdit::textEdited, this, &frmEnvironment::passwordEdited);
    connect(btnPdfFolder, &QPushButton::clicked, this, &frmEnvironment::btnPdfFolder_Click);
    connect(btnPdfClear, &QPushButton::clicked, this, &frmEnvironment::btnPdfClear_Click);

    // The window sees every key before its controls do.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    Form_Load();
    optSlip->setFocus();
}

void frmEnvironment::Form_Load()
{
    // A null result leaves m_readOk false, and ShowEnvironment then never shows the window.
    RsPtr rs = OpenDB(shopOptionsRow().selectSql(), true);
    if (!rs) return;
    m_readOk = true;
    // A recordset at eof on opening means the table has no row; the stamp is taken in either case
    // for the later write check.
    m_rowFound = !rs->eof();
    m_shown = shopOptionsRow().shownFrom(*rs);
    if (m_rowFound) {
        optSlip->setChecked(rs->value(QStringLiteral("Slip")).toInt() != 0);
        optPass->setChecked(rs->value(QStringLiteral("Pass")).toInt() != 0);
        optWhole->setChecked(rs->value(QStringLiteral("Whole")).toInt() != 0);
        txtPost_0->setText(NullToStr(rs->value(QStringLiteral("SPost"))));
        txtPost_1->setText(NullToStr(rs->value(QStringLiteral("EPost"))));
        m_storedPassword = NullToStr(rs->value(QStringLiteral("Password")));
        // The box shows only the placeholder; the stored form itself stays in m_storedPassword and
        // is written back unchanged unless the operator edits the box.
        if (!m_storedPassword.isEmpty()) txtPass->setText(kPasswordPlaceholder);
    } else {
        // With no row, the check boxes and the password start from the current globals, and the
        // postal boxes stay empty.
        optSlip->setChecked(StockLinked);
        optPass->setChecked(ReportPassword);
        optWhole->setChecked(WholeFlag);
        m_storedPassword = LoginPassword;
    }
    // Reset after filling the controls, so that the reload after a ChangedElsewhere result also
    // starts with no pending password edit.
    m_passChanged = false;
    rs->close();
    // The folder comes from the print setting, not from the table row.
    txtPdfFolder->setText(print::pdfFolder());
}

frmEnvironment::FolderChooser frmEnvironment::setFolderChooser(FolderChooser chooser)
{
    // An empty function puts the system dialog back in place of a test chooser.
    if (!chooser) chooser = chooseWithDialog;
    // The previous chooser is returned so that a caller can restore it afterwards.
    return std::exchange(folderChooser(), std::move(chooser));
}

void frmEnvironment::setOwner(QWidget* owner)
{
    m_owner = owner;
    if (owner && owner->window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
}

void frmEnvironment::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the owner's top-level window, or with no reference window when no owner was
    // set.
    ui::centreOver(this, m_owner ? m_owner->window() : nullptr);
}

void frmEnvironment::optSlip_Click()
{
    // Unlike the other options, this global changes at every toggle of the box, before any save.
    StockLinked = optSlip->isChecked();
}

// The first edit of a stored password's placeholder starts from an empty box, so the placeholder
// never becomes part of a password; an edit that got past the key check clears the box as well.
void frmEnvironment::passwordEdited()
{
    // Only the first edit empties the box; later edits keep whatever the operator has typed.
    if (m_passChanged) return;
    m_passChanged = true;
    txtPass->clear();
}

void frmEnvironment::btnPdfFolder_Click()
{
    const QString current = txtPdfFolder->text();
    // An empty box opens the dialog at the home folder.
    const QString chosen = folderChooser()(this, current.isEmpty() ? QDir::homePath() : current);
    // A cancel returns "" and leaves the box as it was; cleanPath removes doubled and trailing
    // separators, so "/a//b/" becomes "/a/b".
    if (!chosen.isEmpty()) txtPdfFolder->setText(QDir::cleanPath(chosen));
}

void frmEnvironment::btnPdfClear_Click()
{
    txtPdfFolder->clear();
}

void frmEnvironment::btnSave_Click()
{
    const bool slip = optSlip->isChecked();
    const bool pass = optPass->isChecked();
    const bool whole = optWhole->isChecked();
    const QString postFrom = txtPost_0->clipText().trimmed();
    const QString postTo = txtPost_1->clipText().trimmed();
    const QString pdfFolder = txtPdfFolder->text().trimmed();
    // An untouched box keeps the stored form exactly as read, without digesting it again.
    QString password = m_storedPassword;
    bool ready = true;
    if (m_passChanged) {
        // An emptied box always counts as ready, whatever the digest. Typed text whose digest
        // comes back empty makes ready false, which leads to Failed and the error message below.
        password = PasswordDigest(txtPass->text());
        // A digest that could not be made must not pass for "no password".
        ready = txtPass->text().isEmpty() || !password.isEmpty();
    }

    // Checked before anything is written: a folder that takes no file would lose every print job.
    if (!pdfFolder.isEmpty() && !takesNewFiles(pdfFolder)) {
        ui::showMessage(
            QStringLiteral("PDF 저장 폴더가 없거나 파일을 저장할 수 없습니다.\n%1").arg(pdfFolder), AppTitle);
        btnPdfFolder->setFocus();
        return;
    }
    // When the input is not ready or there is no open database, the result is Failed and nothing
    // is written.
    const SingleRow::Write written = ready && ActiveDB
        ? shopOptionsRow().write(*ActiveDB, m_shown, { slip, pass, whole, postFrom, postTo, password })
        : SingleRow::Write::Failed;
    if (written == SingleRow::Write::ChangedElsewhere) {
        // Another desk saved since this window read the options: they stay, and are shown.
        ShowError(MsgChangedElsewhere);
        // The box is emptied before the reload, because Form_Load refills it only when the stored
        // password is not empty.
        txtPass->clear();
        Form_Load();
        return;
    }
    if (written != SingleRow::Write::Done) {
        ui::showMessage(QStringLiteral("데이터 저장 중 오류 발생"), AppTitle);
        return;
    }
    // The program follows the options only once they are in the file.
    StockLinked = slip;
    ReportPassword = pass;
    WholeFlag = whole;
    PostFrom = postFrom;
    PostTo = postTo;
    LoginPassword = password;
    // The print setting is written only when the folder actually changed.
    if (pdfFolder != print::pdfFolder()) print::setPdfFolder(pdfFolder);

    // The confirmation strip shows for 200 milliseconds, and accept then closes the dialog.
    ShowTimedMessage(QStringLiteral("저장되었습니다!"), 200);
    accept();
}

QWidget* frmEnvironment::nextField(const QObject* field) const
{
    // Enter order through the fields; the password box skips to the save button, and null leaves
    // the focus where it is.
    if (field == optSlip) return optPass;
    if (field == optPass) return optWhole;
    if (field == optWhole) return txtPost_0;
    if (field == txtPost_0) return txtPost_1;
    if (field == txtPost_1) return txtPass;
    if (field == txtPass) return btnSave;
    if (field == txtPdfFolder) return btnPdfFolder;
    return nullptr;
}

bool frmEnvironment::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than key presses and releases go to the base class untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);

    if (event->type() == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Escape) {
            ShowTimedMessage(QStringLiteral("저장하지 않고 종료합니다!"), 200);
            // Esc discards from any control, a focused button included.
            reject();
            return true;
        }
        // Enter acts on release; pressed, it must not reach the dialog's default button. A focused
        // button still takes it as a click.
        if (ui::isEnterKey(key->key())) {
            m_enterDown = true;
            // Enter is swallowed for every control except a button, so the dialog's default button
            // never fires on the press.
            return !qobject_cast<QPushButton*>(watched);
        }
        // The placeholder is removed before the key is applied, so the first typed character lands
        // in an empty box, and the flag keeps passwordEdited from emptying the box a second time.
        if (watched == txtPass && !m_passChanged && editsText(key)) {
            m_passChanged = true;
            txtPass->clear();
        }
        // Every other key press reaches its control as usual.
        return false;
    }

    // Only the release of an Enter pressed here: the one that closed the password prompt before this
    // window opened must not move the focus.
    if (ui::isEnterKey(key->key()) && std::exchange(m_enterDown, false)) {
        // The focus moves on the release; TabFocusReason makes the next control behave as if it
        // were reached by Tab, so a line edit selects its text.
        if (QWidget* next = nextField(watched)) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void ShowEnvironment(QWidget* owner)
{
    // Loaded anew each time: the window keeps nothing between openings.
    ui::Forms::unload<frmEnvironment>();
    // The QPointer becomes null if the form is deleted while it runs modally.
    QPointer<frmEnvironment> form = ui::Forms::get<frmEnvironment>();
    // A failed read shows nothing further, since OpenDB has already reported the error.
    if (form->readOk()) {
        form->setOwner(owner);
        ui::runModal(form);
    }
    ui::Forms::unload<frmEnvironment>();
}
