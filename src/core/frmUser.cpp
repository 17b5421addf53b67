#include "core/frmUser.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/SingleRow.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/frmPostCode.h"
#include "platform/dao/Database.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/OneLineText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

namespace {

namespace user {
constexpr int kRowHeight = 28;
constexpr int kTop = 8;
constexpr int kCaptionWidth = 92;
constexpr int kFieldLeft = 8 + kCaptionWidth + 6;
constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 22;
constexpr int kSaveWidth = 80;
constexpr int kWidth = kFieldLeft + kFieldWidth + 8 + kSaveWidth + 8;
constexpr int kHeight = kTop + frmUser::FieldCount * kRowHeight + 4;
} // namespace user

// Row captions, top to bottom; each row's box is txtInput(row).
const char* const kCaptions[frmUser::FieldCount]
    = { "상 호 명", "대표자명", "사업자번호", "우편번호", "주    소", "번    지", "업    태", "종    목" };
// The columns of User in the table's order, which is also the rows' order.
const char* const kColumns[frmUser::FieldCount]
    = { "Company", "Name", "Regist", "Post", "Addr1", "Addr2", "Conditions", "Item" };
// The characters each of those columns takes, and so its box.
constexpr int kColumnChars[frmUser::FieldCount] = { 50, 50, 20, 10, 100, 100, 50, 50 };

const SingleRow& businessRow()
{
    static const SingleRow kRow { QStringLiteral("User"), [] {
                                     QStringList columns;
                                     for (const char* column : kColumns)
                                         columns << QString::fromLatin1(column);
                                     return columns;
                                 }() };
    return kRow;
}

enum Row { RowRegist = 2, RowPost = 3, RowAddr1 = 4 };

// A postal code is stored as its six digits and shown with its dash.
QString postShown(const QString& stored)
{
    const QString digits = WithoutDashes(stored.trimmed());
    bool allDigits = digits.size() == 6;
    for (const QChar c : digits)
        allDigits = allDigits && c.isDigit();
    return allDigits ? digits.left(3) + QLatin1Char('-') + digits.mid(3) : stored;
}

} // namespace

frmUser::frmUser(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("사용자 등록"));
    setFont(ui::formFont());
    setFixedSize(user::kWidth, user::kHeight);

    // Created row by row, so the focus order is the rows' order (the button beside the postal box
    // comes right after it).
    for (int row = 0; row < FieldCount; ++row) {
        const int top = user::kTop + row * user::kRowHeight;
        auto* caption = new QLabel(QString::fromUtf8(kCaptions[row]), this);
        caption->setObjectName(QStringLiteral("pnlCaption_%1").arg(row));
        ui::raisePanel(caption);
        caption->setGeometry(8, top, user::kCaptionWidth, user::kFieldHeight);

        QLineEdit* box
            = row == RowRegist ? new ui::MaskEdit(QStringLiteral("###-##-#####"), this) : new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(row));
        box->setGeometry(user::kFieldLeft, top, row == RowPost ? 90 : user::kFieldWidth, user::kFieldHeight);
        txtInput[row] = box;
        ui::setMaxChars(box, kColumnChars[row]);
        if (row == RowPost) ui::readDigitsAsDigits(box);

        if (row == RowPost) {
            btnPost = new QPushButton(QStringLiteral("찾기"), this);
            btnPost->setObjectName(QStringLiteral("btnPost"));
            btnPost->setGeometry(user::kFieldLeft + 94, top, 60, user::kFieldHeight);
            btnPost->setAutoDefault(false);
            // Enter in the postal box runs the lookup; the keys pass from box to box over the button.
            btnPost->setFocusPolicy(Qt::NoFocus);
            connect(btnPost, &QPushButton::clicked, this, &frmUser::btnPost_Click);
        }
    }
    // Filled only by the postal lookup.
    txtInput[RowAddr1]->setEnabled(false);

    btnSave = new QPushButton(QStringLiteral("저 장"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(user::kFieldLeft + user::kFieldWidth + 8, user::kTop + 5 * user::kRowHeight, user::kSaveWidth, 3 * user::kRowHeight - 6);
    connect(btnSave, &QPushButton::clicked, this, &frmUser::btnSave_Click);

    // The window sees every key before its boxes do.
    installEventFilter(this);
    for (QLineEdit* box : txtInput)
        box->installEventFilter(this);

    Form_Load();
    txtInput[0]->setFocus();
}

void frmUser::Form_Load()
{
    RsPtr rs = OpenDB(businessRow().selectSql(), true);
    if (!rs) return;
    m_readOk = true;
    m_rowFound = !rs->eof();
    m_shown = businessRow().shownFrom(*rs);
    if (m_rowFound) {
        for (int row = 0; row < FieldCount; ++row) {
            const QString value = NullToStr(rs->value(QString::fromLatin1(kColumns[row])));
            txtInput[row]->setText(row == RowPost ? postShown(value) : value);
        }
    }
    rs->close();
}

void frmUser::setOwner(QWidget* owner)
{
    m_owner = owner;
    if (owner && owner->window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
}

void frmUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::centreOver(this, m_owner ? m_owner->window() : nullptr);
}

void frmUser::btnSave_Click()
{
    QVariantList values;
    for (int row = 0; row < FieldCount; ++row) {
        if (row == RowRegist) {
            values << static_cast<ui::MaskEdit*>(txtInput[row])->clipText();
        } else if (row == RowPost) {
            values << WithoutDashes(txtInput[row]->text().trimmed());
        } else {
            values << txtInput[row]->text();
        }
    }
    const SingleRow::Write written
        = ActiveDB ? businessRow().write(*ActiveDB, m_shown, values) : SingleRow::Write::Failed;
    if (written == SingleRow::Write::ChangedElsewhere) {
        // Another desk saved the record since this window read it: it stays, and is shown.
        ShowError(MsgChangedElsewhere);
        for (QLineEdit* box : txtInput)
            box->clear();
        Form_Load();
        return;
    }
    if (written != SingleRow::Write::Done) {
        ui::showMessage(QStringLiteral("데이터 저장 중 오류 발생"), AppTitle);
        return;
    }
    m_saved = true;
    ShowTimedMessage(QStringLiteral("저장되었습니다!"), 200);
    accept();
}

void frmUser::reject()
{
    if (!m_saved) ShowTimedMessage(QStringLiteral("저장하지 않고 종료합니다!"), 200);
    QDialog::reject();
}

bool frmUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    const bool inBox = std::find(txtInput.cbegin(), txtInput.cend(), watched) != txtInput.cend();
    if (inBox && (key == Qt::Key_Up || key == Qt::Key_Down || ui::isEnterKey(key))) {
        // Enter in the postal box looks the code up before it moves on.
        if (watched == txtInput[RowPost] && ui::isEnterKey(key)) {
            btnPost_Click();
            // The pop-up may just have closed, and a queued Tab would find no field to move from.
            FocusField(txtInput[RowAddr1 + 1]);
            return true;
        }
        KeyToTab(key);
        return true;
    }
    return false;
}

void frmUser::btnPost_Click()
{
    QLineEdit* post = txtInput[RowPost];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPostCode* pop = ui::Forms::get<frmPostCode>();
    pop->SetObject(txtInput[RowAddr1], post);
    const QString text = WithoutDashes(post->text()).trimmed();
    // By place name when the box is empty or begins with a Korean (double-byte) character.
    const bool byPlace = text.isEmpty() || text::cp949Length(text.left(1)) == 2;
    const PickAnswer answer = pop->InitForm(text, byPlace);
    QApplication::restoreOverrideCursor();
    if (answer == PickRefused) {
        ui::Forms::unload<frmPostCode>();
        post->setFocus();
        return;
    }
    if (answer != PickOne) {
        pop->ShowUnder(post);
        activateWindow(); // the pop-up took the activation with it when it closed
    }
    post->setFocus();
}

void ShowUser(QWidget* owner)
{
    // Loaded anew each time, so "saved since it was opened" starts from no.
    ui::Forms::unload<frmUser>();
    QPointer<frmUser> form = ui::Forms::get<frmUser>();
    if (form->readOk()) {
        form->setOwner(owner);
        ui::runModal(form);
    }
    ui::Forms::unload<frmUser>();
}
