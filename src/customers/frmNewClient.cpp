/*
 * Runs the quick-add dialog. The constructor builds nine boxes indexed by the newclient constants.
 * InitForm resets them for one registration as a supplier or a customer. cmdSave_Click checks the
 * entries, writes them through CustomerStore into the active year file and puts the new Code in
 * the caller's target. One event filter on every child widget drives the hint panel, the telephone
 * formatting on leaving its box, and the Enter, arrow and Esc keys. Leaving goes through reject,
 * which asks first unless m_confirmed is set, and through done, which forgets the target.
 */
#include "customers/frmNewClient.h"

#include "core/DateBoxes.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPostCode.h"
#include "customers/CustomerStore.h"
#include "platform/shell/Clock.h"
#include "platform/text/Cp949.h"
#include "platform/text/Format.h"
#include "platform/text/SeenText.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/OneLineText.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

namespace newclient {
// These are the boxes' positions in txtInput and lblTitle, and also the order of the constructor's
// titles and focusIn's hints, so all of them must change together.
constexpr int kName = 0, kCard = 1, kTel = 2, kPost = 3, kAddr = 4, kNote = 5, kBase = 6, kBirth = 7,
              kRegist = 8;
} // namespace newclient

// The telephone formatted by its count of characters once the dashes are gone; any other count, or
// anything but digits, stays as typed.
QString formatPhone(const QString& typed)
{
    // Full-width digits are the digits they show, as in every number box.
    const QString halfWidth = text::halfWidthFigure(typed);
    // Example: "010-1234-5678" loses its dashes to "01012345678", 11 digits, and comes back as
    // "010-1234-5678"; "02-123-4567" gives 9 digits, a count not listed, so the typed text returns
    // unchanged.
    const QString digits = WithoutDashes(halfWidth);
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    // An empty text fails this too, since the pattern needs at least one digit, and comes back
    // empty; any text that fails returns as typed, full-width digits included, while a formatted
    // result always uses half-width digits.
    if (!kDigits.match(digits).hasMatch()) return typed;
    switch (digits.size()) {
    // Seven digits "1234567" become "123-4567"; eight digits "12345678" become "1234-5678".
    case 7:
        return digits.left(3) + QLatin1Char('-') + digits.mid(3);
    case 8:
        return digits.left(4) + QLatin1Char('-') + digits.mid(4);
    // Ten digits "0212345678" become "021-234-5678"; eleven digits split 3-4-4.
    case 10:
        return digits.left(3) + QLatin1Char('-') + digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6);
    case 11:
        return digits.left(3) + QLatin1Char('-') + digits.mid(3, 4) + QLatin1Char('-') + digits.mid(7);
    default:
        return typed;
    }
}

} // namespace

frmNewClient::frmNewClient(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    // The titles are in the order of the newclient indexes; the birth and registration boxes are
    // mask edits on DateBoxMask, and cmdSave_Click reads those two through displayText rather than
    // text.
    const char* const titles[] = { "상호/성명", "카드번호", "전화번호", "우편번호", "주    소", "메    모",
        "초기미수", "생년월일", "등록일자" };
    for (int i = 0; i < int(txtInput.size()); ++i) {
        QLineEdit* box = (i == newclient::kBirth || i == newclient::kRegist) ? new ui::MaskEdit(DateBoxMask, this)
                                                       : new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        txtInput[size_t(i)] = box;
        auto* title = new QLabel(QString::fromUtf8(titles[i]), this);
        title->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        lblTitle[size_t(i)] = title;
    }
    // A card number, a telephone number and a postal code are read in the digits they show.
    for (const int box : { newclient::kCard, newclient::kTel, newclient::kPost })
        ui::readDigitsAsDigits(txtInput[size_t(box)]);
    // 13 fits the longest form formatPhone makes, 11 digits and two dashes as in "010-1234-5678";
    // the other boxes take their limits from the customer table's column sizes.
    ui::setMaxChars(txtInput[newclient::kTel], 13);
    ui::setMaxChars(txtInput[newclient::kName], customer_columns::kCName);
    ui::setMaxChars(txtInput[newclient::kCard], customer_columns::kUName);
    ui::setMaxChars(txtInput[newclient::kPost], customer_columns::kPost);
    ui::setMaxChars(txtInput[newclient::kAddr], customer_columns::kAddr);
    ui::setMaxChars(txtInput[newclient::kNote], customer_columns::kNote);
    // The opening balance takes an optional minus and up to 13 digits or commas, right-aligned,
    // starting at 0.
    txtInput[newclient::kBase]->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), txtInput[newclient::kBase]));
    txtInput[newclient::kBase]->setAlignment(Qt::AlignRight);
    txtInput[newclient::kBase]->setText(QStringLiteral("0"));
    txtInput[newclient::kRegist]->setText(text::formatDate(shell::today(), QStringLiteral("yyyy-MM-dd")));
    // This hidden holder keeps the address the postal lookup filled in, and it is saved as
    // addrPrefix beside the full address box.
    txtAddr = new QLineEdit(this);
    txtAddr->setObjectName(QStringLiteral("txtAddr"));
    txtAddr->hide();
    btnGubun = ui::makeButton(this, "btnGubun", QStringLiteral("일반고객"));
    btnMove = ui::makeButton(this, "btnMove", QStringLiteral("정상고객"));
    // It is checkable, so its checked state is both the status that is saved and what
    // setMoveCaption reads.
    btnMove->setCheckable(true);
    btnPost = ui::makeButton(this, "btnPost", QStringLiteral("..."));
    // Click focus keeps the postal button out of Tab travel; Enter in the postal box runs the same
    // lookup.
    btnPost->setFocusPolicy(Qt::ClickFocus);
    cmdSave = ui::makeButton(this, "cmdSave", QStringLiteral("저  장(&S)"));
    cmdCancel = ui::makeButton(this, "cmdCancel", QStringLiteral("취  소(&C)"));
    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    pnlFunction->setFrameShape(QFrame::Panel);

    auto* left = new QGroupBox(QStringLiteral("인적사항"), this);
    auto* l = new QGridLayout(left);
    const int leftBoxes[] = { newclient::kName, newclient::kCard, newclient::kTel, newclient::kPost, newclient::kAddr, newclient::kNote };
    for (int r = 0; r < 6; ++r) {
        l->addWidget(lblTitle[size_t(leftBoxes[r])], r, 0);
        l->addWidget(txtInput[size_t(leftBoxes[r])], r, 1);
    }
    l->addWidget(btnPost, 3, 2);
    auto* right = new QGroupBox(QStringLiteral("등록사항"), this);
    auto* g = new QGridLayout(right);
    const int rightBoxes[] = { newclient::kBase, newclient::kBirth, newclient::kRegist };
    for (int r = 0; r < 3; ++r) {
        g->addWidget(lblTitle[size_t(rightBoxes[r])], r, 0);
        g->addWidget(txtInput[size_t(rightBoxes[r])], r, 1);
    }
    g->addWidget(new QLabel(QStringLiteral("고객구분"), right), 3, 0);
    g->addWidget(btnGubun, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("이사표시"), right), 4, 0);
    g->addWidget(btnMove, 4, 1);
    auto* frames = new QHBoxLayout;
    frames->addWidget(left, 3);
    frames->addWidget(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlFunction, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(frames);
    main->addLayout(buttons);

    // Tab follows the boxes in index order, then the two toggles, then the two command buttons.
    const QList<QWidget*> order { txtInput[newclient::kName], txtInput[newclient::kCard], txtInput[newclient::kTel], txtInput[newclient::kPost],
        txtInput[newclient::kAddr], txtInput[newclient::kNote], txtInput[newclient::kBase], txtInput[newclient::kBirth], txtInput[newclient::kRegist], btnGubun,
        btnMove, cmdSave, cmdCancel };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* box : txtInput) {
        // Any change enables them, a lookup's or a formatting's as well as a keystroke.
        connect(box, &QLineEdit::textChanged, this, [this] {
            cmdSave->setEnabled(true);
            cmdCancel->setEnabled(true);
        });
    }
    connect(cmdSave, &QPushButton::clicked, this, &frmNewClient::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewClient::cmdCancel_Click);
    connect(btnPost, &QPushButton::clicked, this, &frmNewClient::btnPost_Click);
    // This toggles only between CuWhole and CuGeneral; InitForm disables the button for a
    // supplier.
    connect(btnGubun, &QPushButton::clicked, this, [this] {
        m_class = m_class == CuWhole ? CuGeneral : CuWhole;
        btnGubun->setText(m_class == CuWhole ? QStringLiteral("도매고객") : QStringLiteral("일반고객"));
    });
    // The caption follows the check state after the click has already flipped it.
    connect(btnMove, &QPushButton::clicked, this, [this] {
        setMoveCaption();
        cmdSave->setEnabled(true);
    });
    // Only the children that exist now are filtered, so a widget added later gets no hints or key
    // handling.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool frmNewClient::SetObject(const PickTarget& scCuCode)
{
    // An empty target leaves the one set earlier in place; done clears it after each registration.
    if (scCuCode.isSet()) m_target = scCuCode;
    return true;
}

void frmNewClient::InitForm(const QString& sName, quint8 nMode, quint8 nGubun)
{
    // nMode 0 makes a supplier and any other value a customer; any class but CuWhole becomes
    // CuGeneral.
    m_supplier = nMode == 0;
    m_class = nGubun == CuWhole ? CuWhole : CuGeneral;
    // This is cleared so that Esc or the close button ask again before leaving.
    m_confirmed = false;
    // The window outlives a registration: each one starts from empty boxes, as a newly loaded window.
    for (const int box : { newclient::kCard, newclient::kTel, newclient::kPost, newclient::kAddr, newclient::kNote })
        txtInput[box]->clear();
    txtInput[newclient::kBase]->setText(QStringLiteral("0"));
    txtInput[newclient::kBirth]->clear();
    txtInput[newclient::kRegist]->setText(text::formatDate(shell::today(), QStringLiteral("yyyy-MM-dd")));
    btnMove->setChecked(false);
    txtAddr->clear();
    // It registers into the year the sales entry's list shows, and says which.
    setWindowTitle(CaptionWithYear(m_supplier ? QStringLiteral("신규 구매소 등록") : QStringLiteral("신규 고객 등록"), ActiveDB));
    // For a supplier the balance label changes, the birth date box and its label are hidden, and
    // the class button is disabled.
    lblTitle[newclient::kBase]->setText(m_supplier ? QStringLiteral("초기미불") : QStringLiteral("초기미수"));
    lblTitle[newclient::kBirth]->setVisible(!m_supplier);
    txtInput[newclient::kBirth]->setVisible(!m_supplier);
    btnGubun->setEnabled(!m_supplier);
    btnGubun->setText(m_class == CuWhole ? QStringLiteral("도매고객") : QStringLiteral("일반고객"));
    setMoveCaption();
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    pnlFunction->clear();
    txtInput[newclient::kName]->setText(sName);
}

void frmNewClient::setMoveCaption()
{
    // There are four captions: the check state chooses moved or normal, and the mode chooses
    // supplier or customer wording.
    const bool down = btnMove->isChecked();
    if (m_supplier)
        btnMove->setText(down ? QStringLiteral("구매소이사") : QStringLiteral("정상구매소"));
    else
        btnMove->setText(down ? QStringLiteral("이사고객") : QStringLiteral("정상고객"));
}

void frmNewClient::cmdSave_Click()
{
    // The name is normalised by text::asName before every check and before the save.
    const QString name = text::asName(txtInput[newclient::kName]->text());
    // Saved as the box shows it once left, also while the typing is still in it.
    const QString phone = formatPhone(txtInput[newclient::kTel]->text());
    // The save is refused when the name, the address and the telephone are all empty; nothing is
    // written and Save stays enabled.
    if (name.isEmpty() && txtInput[newclient::kAddr]->text().isEmpty() && phone.isEmpty()) {
        ui::showMessage(
            QStringLiteral("상호/성명, 번지, 전화번호 중 하나는 꼭 입력을 하셔야 합니다."), AppTitle);
        return;
    }
    CustomerStore store(ActiveDB);
    // CheckField gets CuSupplier as the section for a supplier, and otherwise the class the toggle
    // shows.
    const int section = m_supplier ? int(CuSupplier) : m_class;
    // On a refused name or telephone, focus goes to that box and nothing is saved; any other
    // answer goes on.
    switch (store.CheckField(0, QString(), name, phone, quint8(section))) {
    case CustomerStore::CheckRefusedName:
        txtInput[newclient::kName]->setFocus();
        return;
    case CustomerStore::CheckRefusedPhone:
        txtInput[newclient::kTel]->setFocus();
        return;
    default:
        break;
    }
    // A telephone of dashes alone counts as none here; this refusal disables Save until the next
    // textChanged enables it again.
    if (name.trimmed().isEmpty() && txtInput[newclient::kCard]->text().trimmed().isEmpty()
        && CustomerStore::holdsOnlyDashes(phone)) {
        ShowTimedMessage(
            QStringLiteral("등록할 수 없습니다.\r상호명, 성명 또는 전화번호 중\r하나를 입력하십시오."), 1000);
        cmdSave->setEnabled(false);
        return;
    }
    QuickAddInput in;
    in.supplier = m_supplier;
    in.customerClass = m_class;
    in.cName = name;
    in.uName = txtInput[newclient::kCard]->text();
    in.tel = phone;
    in.post = txtInput[newclient::kPost]->text();
    in.addr = txtInput[newclient::kAddr]->text();
    in.addrPrefix = txtAddr->text();
    in.bNote = txtInput[newclient::kNote]->text();
    in.baseNoPay = txtInput[newclient::kBase]->text();
    in.birthDate = txtInput[newclient::kBirth]->displayText();
    in.regist = txtInput[newclient::kRegist]->displayText();
    in.status = btnMove->isChecked();
    // QuickAdd gets the raw box texts, except that the name is normalised and the telephone
    // formatted.
    const StoreResult result = store.QuickAdd(in);
    // On failure the dialog stays open with its entries, so the operator can correct them and save
    // again.
    if (!result.ok) {
        ShowError(result.error);
        return;
    }
    txtAddr->clear();
    ShowTimedMessage(QStringLiteral("자료가 저장되었습니다!"), 2000);
    // The new Code, as decimal text, goes into the caller's field only when a target was set.
    if (m_target.isSet()) m_target.setText(QString::number(result.code));
    m_confirmed = true;
    accept();
}

void frmNewClient::cmdCancel_Click()
{
    // No is the default, so Enter on the question keeps the entries.
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료 입력을 취소하시겠습니까?   "),
        QStringLiteral("입력 취소"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    // This is set before QDialog::reject so that the reject override does not ask a second time.
    m_confirmed = true;
    QDialog::reject();
}

void frmNewClient::reject()
{
    // Esc on any child is taken by the event filter, which asks itself; this path covers the close
    // button and other reject calls.
    if (m_confirmed)
        QDialog::reject();
    else
        cmdCancel_Click();
}

void frmNewClient::done(int result)
{
    // Each registration names its own target.
    m_target = PickTarget();
    // This runs for accept and for every reject alike.
    QDialog::done(result);
}

void frmNewClient::btnPost_Click()
{
    QLineEdit* post = txtInput[newclient::kPost];
    QLineEdit* addr = txtInput[newclient::kAddr];
    // The wait cursor covers the lookup and is restored before any list is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPostCode* pop = ui::Forms::get<frmPostCode>();
    pop->SetObject(addr, post);
    const QString text = post->text().trimmed();
    // No text, or a text starting with a two-byte CP949 character such as a Hangul syllable,
    // searches by village name; digits search by postal code with their dashes removed.
    const bool byVillage = text.isEmpty() || text::cp949CharLength(text, 0) == 2;
    const PickAnswer answer = pop->InitForm(WithoutDashes(text).trimmed(), byVillage);
    QApplication::restoreOverrideCursor();
    // On a refusal the popup window is unloaded and the operator stays in the postal box.
    if (answer == PickRefused) {
        ui::Forms::unload<frmPostCode>();
        post->setFocus();
        return;
    }
    // Any answer but PickOne shows the popup's list under the postal box.
    if (answer != PickOne) pop->ShowUnder(post);
    addr->setFocus();
    // An empty address box, as while the list is still open, ends the step here.
    if (addr->text().isEmpty()) return;
    // The looked-up address is kept in txtAddr, and the box gets a trailing space with the cursor
    // at its end, ready for the house number.
    txtAddr->setText(addr->text());
    addr->setText(addr->text() + QLatin1Char(' '));
    addr->end(false);
}

void frmNewClient::focusIn(int index)
{
    static const char* const hints[]
        = { "상호명/성명을 입력하십시오.", "약칭명을 입력하십시오.", "전화번호를 '-' 없이 입력 하십시오.",
              "찾고자 하는 읍/면/동을 입력후 엔터(Enter)를 치세요.", "번지 또는 통반을 입력 하십시오.",
              "기타 사항을 입력 하십시오.", "", "고객의 생일을 입력하세요.", "등록일자를 입력하십시요." };
    // The balance hint depends on the mode; every other box shows its entry of hints, so the empty
    // entry at kBase is never shown.
    if (index == newclient::kBase)
        pnlFunction->setText(m_supplier ? QStringLiteral("초기미불금을 입력하십시요.")
                                        : QStringLiteral("초기미수금을 입력하십시요."));
    else
        pnlFunction->setText(QString::fromUtf8(hints[index]));
}

bool frmNewClient::eventFilter(QObject* watched, QEvent* event)
{
    // index is the watched widget's place in txtInput, or -1 for the buttons and labels.
    const auto it = std::find(txtInput.begin(), txtInput.end(), watched);
    const int index = it == txtInput.end() ? -1 : int(it - txtInput.begin());
    if (event->type() == QEvent::FocusIn) {
        if (index >= 0) focusIn(index);
        if (watched == btnMove) pnlFunction->setText(QStringLiteral("현재 고객의 상태를 지정합니다."));
    }
    // Not while the box's own menu shows: its paste goes over the selection the operator left.
    if (event->type() == QEvent::FocusOut && index == newclient::kTel
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        txtInput[newclient::kTel]->setText(formatPhone(txtInput[newclient::kTel]->text()));
    // Leaving the address box scrolls it back to its start, so the beginning of a long address
    // shows.
    if (event->type() == QEvent::FocusOut && index == newclient::kAddr) txtInput[newclient::kAddr]->setCursorPosition(0);
    // Every event but a key press goes on to QDialog unchanged.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = ui::isEnterKey(key);
    // Esc on any child asks to cancel, as the cancel button does.
    if (key == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    if (index >= 0) {
        // Up and Down move between fields; MoveFocus gets 0 for Down and 1 for Up.
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            MoveFocus(key == Qt::Key_Down ? 0 : 1);
            return true;
        }
        // Other keys are not consumed, so the box handles the typing itself.
        if (!enter) return false;
        // Enter runs the postal lookup in the postal box, jumps to Save from the balance box, and
        // moves on from any other box.
        if (index == newclient::kPost) {
            btnPost_Click();
        } else if (index == newclient::kBase) {
            cmdSave->setEnabled(true);
            cmdSave->setFocus();
        } else {
            MoveFocus(0);
        }
        return true;
    }
    // On the move toggle, Left and Right travel like Down and Up in the boxes; Enter only enables
    // Save and is consumed, while Space also reaches the button and toggles it.
    if (watched == btnMove) {
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            MoveFocus(key == Qt::Key_Right ? 0 : 1);
            return true;
        }
        if (enter || key == Qt::Key_Space) cmdSave->setEnabled(true);
        if (enter) return true;
    }
    // Enter on either command button clicks that button itself.
    if (enter && (watched == cmdSave || watched == cmdCancel)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
