/*
 * Registers one delivery person or vehicle in the active year's database and writes the new Code,
 * name and mobile number into the caller's fields. The caller calls SetObject, then InitForm, then
 * shows the dialog. btnSave_Click checks the input, builds a ChargeRow, inserts it through
 * ChargeStore, fills the targets and accepts. done() clears the targets, the confirmation flag,
 * the boxes and the title after every close, so each registration starts empty. The company box
 * resolves to a code kept in the hidden txt2, and the "..." button drives frmPostCode to fill the
 * postcode and address boxes.
 */
#include "stock/frmNewCharge.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPostCode.h"
#include "platform/text/Cp949.h"
#include "platform/text/SeenText.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"
#include "stock/ChargeBoxes.h"
#include "stock/ChargeStore.h"
#include "core/PickWindow.h"
#include "stock/CompanyPick.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// 90 and 2370 twips from the screen's top left.
constexpr int kLeft = 90 / 15;
constexpr int kTop = 2370 / 15;

} // namespace

frmNewCharge::frmNewCharge(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("판매 담당/차량 등록"));
    setFont(ui::formFont());

    // The titles are indexed by Input, so their order must follow InName through InNote.
    const char* const titles[]
        = { "담당/차번", "전화번호", "우편번호", "주    소", "핸 드 폰", "주민번호", "소속회사", "메    모" };
    for (int i = 0; i < int(txtInput.size()); ++i) {
        QLineEdit* box = nullptr;
        // Only the telephone, mobile and certificate boxes use masks; the others accept free text.
        if (i == InTel)
            box = new ui::MaskEdit(ChargeTelMask, this);
        else if (i == InCall)
            box = new ui::MaskEdit(ChargeCallMask, this);
        else if (i == InCertificate)
            box = new ui::MaskEdit(ChargeCertificateMask, this);
        else
            box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        txtInput[size_t(i)] = box;
        auto* title = new QLabel(QString::fromUtf8(titles[i]), this);
        title->setObjectName(QStringLiteral("pnlTitle_%1").arg(i));
        ui::raisePanel(title);
        pnlTitle[size_t(i)] = title;
    }
    FitChargeBoxes(txtInput[InName], txtInput[InPost], txtInput[InCompany], txtInput[InAddr], txtInput[InNote]);
    txt2 = new QLineEdit(this);
    txt2->setObjectName(QStringLiteral("txt2"));
    txt2->hide();
    // txt2 holds the code of the company picked for the company box, and btnSave_Click checks it
    // against that box through SearchPendingPick.
    DropPickWhenTypedOver(txtInput[InCompany], txt2);
    btnPost = ui::makeButton(this, "btnPost", QStringLiteral("..."));
    // Click focus keeps the button out of the Tab chain, where its tab-order role is taken by
    // Enter in the postcode box.
    btnPost->setFocusPolicy(Qt::ClickFocus);
    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저  장(&S)"));
    btnCancel = ui::makeButton(this, "btnCancel", QStringLiteral("취  소(&C)"));
    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);

    auto* frame = new QGroupBox(QStringLiteral("인적 사항"), this);
    auto* g = new QGridLayout(frame);
    // place puts a title in col and its box in col + 1, spanning span columns.
    auto place = [this, g](int index, int row, int col, int span = 1) {
        g->addWidget(pnlTitle[size_t(index)], row, col);
        g->addWidget(txtInput[size_t(index)], row, col + 1, 1, span);
    };
    place(InName, 0, 0);
    place(InCertificate, 0, 2);
    place(InTel, 1, 0);
    auto* post = new QHBoxLayout;
    post->addWidget(txtInput[InPost], 1);
    post->addWidget(btnPost);
    g->addWidget(pnlTitle[InPost], 1, 2);
    g->addLayout(post, 1, 3);
    place(InCompany, 1, 4);
    // The address box spans columns 1 to 3, so the note sits in columns 4 and 5 of the same row.
    place(InAddr, 2, 0, 3);
    place(InNote, 2, 4);
    place(InCall, 3, 0);
    g->addWidget(btnSave, 3, 3);
    g->addWidget(btnCancel, 3, 5);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addWidget(pnlComment);

    const QList<QWidget*> order { txtInput[InName], txtInput[InCertificate], txtInput[InTel],
        txtInput[InPost], txtInput[InCompany], txtInput[InAddr], txtInput[InNote], txtInput[InCall], btnSave,
        btnCancel };
    // The Tab order follows the screen layout rather than the Input order, so the certificate box
    // comes second.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Any change of a box, the name a caller puts in included, makes the entry worth saving.
    for (QLineEdit* box : txtInput) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!btnSave->isEnabled()) btnSave->setEnabled(true);
            if (!btnCancel->isEnabled()) btnCancel->setEnabled(true);
        });
    }
    connect(btnSave, &QPushButton::clicked, this, &frmNewCharge::btnSave_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewCharge::btnCancel_Click);
    connect(btnPost, &QPushButton::clicked, this, &frmNewCharge::btnPost_Click);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    adjustSize();
    setFixedSize(size());
    move(kLeft, kTop);
    // resetInputs runs last so the buttons start disabled.
    resetInputs();
}

void frmNewCharge::resetInputs()
{
    for (QLineEdit* box : txtInput)
        box->clear();
    txt2->clear();
    pnlComment->clear();
    // The buttons are disabled only after the boxes are cleared, because clearing can fire
    // textChanged and enable them again.
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
}

bool frmNewCharge::SetObject(const PickTarget& scCode, const PickTarget& scName, const PickTarget& scCall)
{
    // All three targets are replaced, so any slot left out is emptied.
    m_targets = { scCode, scName, scCall };
    return true;
}

void frmNewCharge::InitForm(const QString& sData, qint32 /*lWnd*/)
{
    // It registers into the year the sales entry's list shows, and says which.
    setWindowTitle(CaptionWithYear(QStringLiteral("담당자 등록"), ActiveDB));
    // Through textChanged, a non-empty sData enables both buttons.
    txtInput[InName]->setText(sData);
}

void frmNewCharge::btnSave_Click()
{
    // A company typed over since its pick is searched as Enter does; the save waits to be pressed again.
    if (SearchPendingPick(txtInput[InCompany], txt2, [this] { FindCompany(); })) return;
    // The name as it shows, also to the entry that asked for it.
    const QString name = text::asName(txtInput[InName]->text());
    const QString tel = txtInput[InTel]->text();
    // The telephone counts only through PhoneValue, not through the raw masked text.
    if (name.isEmpty() && txtInput[InAddr]->text().isEmpty()
        && ChargeStore::PhoneValue(tel, false).isEmpty()) {
        ui::showMessage(QStringLiteral("성명, 주소, 전화번호 중 하나는 꼭 입력을 하셔야 합니다."), AppTitle);
        return;
    }
    ChargeRow row;
    row.name = name;
    // The certificate is trimmed after its dashes are removed, while the postcode is not trimmed.
    row.certificate = WithoutDashes(txtInput[InCertificate]->text()).trimmed();
    row.post = WithoutDashes(txtInput[InPost]->text());
    row.addr1 = txtInput[InAddr]->text();
    row.telHome = ChargeStore::PhoneValue(tel, false);
    row.hPhone = ChargeStore::PhoneValue(txtInput[InCall]->text(), false);
    // An empty txt2 stores a person with no company, which BuildChargeQuery lists for every
    // customer.
    row.joinD = txt2->text();
    row.bNote = txtInput[InNote]->text();
    ChargeStore store(ActiveDB);
    const StoreResult result = store.Insert(row);
    if (!result.ok) {
        ShowError(result.error);
        return;
    }
    ShowTimedMessage(QStringLiteral("자료가 저장되었습니다!"), 200);
    // The targets are written before accept(), because done() empties m_targets.
    m_targets[0].setText(QString::number(result.code));
    m_targets[1].setText(row.name);
    m_targets[2].setText(row.hPhone);
    m_confirmed = true;
    accept();
}

void frmNewCharge::btnCancel_Click()
{
    // The default answer is No, so pressing Enter on the question keeps the entry.
    const ui::Answer answer = ui::showMessage(QStringLiteral("자료 입력을 취소하시겠습니까?   "),
        QStringLiteral("입력 취소"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    m_confirmed = true;
    QDialog::reject();
}

// Escape and the close button go through btnCancel_Click's question unless the close was already
// confirmed.
void frmNewCharge::reject()
{
    if (m_confirmed)
        QDialog::reject();
    else
        btnCancel_Click();
}

// The boxes are cleared after QDialog::done, so the hidden dialog is already empty for the next
// caller.
void frmNewCharge::done(int result)
{
    // Each registration starts afresh and names its own targets.
    m_targets = {};
    m_confirmed = false;
    QDialog::done(result);
    resetInputs();
    setWindowTitle(QStringLiteral("판매 담당/차량 등록"));
}

void frmNewCharge::FindCompany()
{
    FindChargeCompany(txtInput[InCompany], txt2,
        [](const QString& code) { return ChargeStore(ActiveDB).CompanyNameOf(code); });
}

void frmNewCharge::btnPost_Click()
{
    QLineEdit* post = txtInput[InPost];
    QLineEdit* addr = txtInput[InAddr];
    // The wait cursor is restored before any branch that returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPostCode* pop = ui::Forms::get<frmPostCode>();
    pop->SetObject(addr, post);
    const QString typed = post->text().trimmed();
    // An empty box, or text whose first character takes two bytes in CP949 such as a Hangul
    // syllable, searches by area name; a leading digit searches by number.
    const bool byVillage = typed.isEmpty() || text::cp949CharLength(typed, 0) == 2;
    const PickAnswer answer = pop->InitForm(WithoutDashes(post->text()).trimmed(), byVillage);
    QApplication::restoreOverrideCursor();
    // On a single match the boxes are already filled; the address box, next in line, takes the focus.
    if (answer == PickRefused) {
        // After a refusal the popup is unloaded and focus goes back to the postcode box.
        ui::Forms::unload<frmPostCode>();
        post->setFocus();
        return;
    }
    // Every answer other than PickOne opens the popup under the postcode box.
    if (answer != PickOne) pop->ShowUnder(post);
    addr->setFocus();
    if (addr->text().isEmpty()) return;
    // The cursor waits after a blank for the street number; a lookup left without a choice must not
    // pile up blanks behind the address.
    if (!addr->text().endsWith(QLatin1Char(' '))) addr->setText(addr->text() + QLatin1Char(' '));
    addr->end(false);
}

bool frmNewCharge::eventFilter(QObject* watched, QEvent* event)
{
    // index is the watched box's Input value, or -1 for any other widget.
    const auto it = std::find(txtInput.begin(), txtInput.end(), watched);
    const int index = it == txtInput.end() ? -1 : int(it - txtInput.begin());
    if (event->type() == QEvent::FocusIn && index >= 0) {
        static const char* const hints[] = { "판매차량의 차번호를 입력 하십시오.",
            "전화번호를 '-' 없이 입력 하십시오.", "찾고자 하는 읍/면/동을 입력후 엔터(Enter)를 치세요.",
            "번지를 입력하세요.", "핸드폰 번호를 입력하십시오.", "주민번호를 입력 하십시오.",
            "소속회사를 입력하십시요.", "기타 사항을 입력 하십시오." };
        pnlComment->setText(QString::fromUtf8(hints[index]));
    }
    // Leaving an empty postcode box also clears the address, which was derived from it.
    if (event->type() == QEvent::FocusOut && index == InPost && txtInput[InPost]->text().trimmed().isEmpty())
        txtInput[InAddr]->clear();
    // On leaving, the address box's cursor moves to the start so its beginning is what shows.
    if (event->type() == QEvent::FocusOut && index == InAddr) txtInput[InAddr]->setCursorPosition(0);
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        btnCancel_Click();
        return true;
    }
    const bool enter = ui::isEnterKey(key);
    if (index >= 0) {
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Down passes 0 and Up passes 1 to MoveFocus.
            MoveFocus(key == Qt::Key_Down ? 0 : 1);
            return true;
        }
        // Other keys return false so the box handles them normally; Escape has already been taken
        // above.
        if (!enter) return false;
        if (index == InPost) {
            btnPost_Click();
        } else if (index == InCompany) {
            // Focus returns to the company box before MoveFocus(0), so the step forward starts
            // there wherever the lookup left it.
            FindCompany();
            txtInput[InCompany]->setFocus();
            MoveFocus(0);
        } else {
            MoveFocus(0);
        }
        return true;
    }
    // Enter on either button clicks it instead of moving focus.
    if (enter && (watched == btnSave || watched == btnCancel)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
