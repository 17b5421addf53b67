/*
 * Edits the customer or supplier register of one year's database: a grid lists one section's
 * records, and boxes above it show, create, change or delete the one picked. InitForm sets the
 * mode, section, database and a CustomerStore, then LoadClientList reads the listing into m_list
 * and the grid. ShowClient fills the boxes and keeps m_shown (code and row stamp) plus a snapshot
 * of the texts; Modify and Delete hand m_shown to the store, and showWrittenRows compares against
 * the snapshot. m_state (browse, new, change) steers the buttons and where Enter goes, and every
 * child's events pass through eventFilter for hints, keys and phone masking.
 */
#include "customers/FrmClient.h"

#include "core/GridHelpers.h"
#include "core/MapSketch.h"
#include "core/ModCommon.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "core/frmPostCode.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "customers/frmAddressList.h"
#include "customers/frmClientList.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/text/Chars.h"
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
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The balance caption over the empty row, where a new record's opening balance is typed.
QString openingBalanceCaption(bool customer)
{
    return customer ? QStringLiteral("초기미수") : QStringLiteral("초기미불");
}

namespace client {
// Indices into txtInput; index 6 is also the first telephone box, and indices 10 to 12 are reached
// only through kPhones.
constexpr int kName = 0, kSaNumber = 1, kRegist = 2, kPost = 3, kAddr = 4, kUName = 5, kTel1 = 6,
              kBirthDay = 7, kBase = 8, kNote = 9;
} // namespace client
// Box indices of the four telephones, in the same order as the Tel_Home, Tel_Home2, Tel_Home3 and
// Tel_Home4 columns that ShowClient and inputs() pair them with.
constexpr std::array<int, 4> kPhones { 6, 10, 11, 12 };
// Grid column of the hidden code: the sixth field of listSql is Code, and the fields fill columns
// 1 to 6. Every load hides this column and any column after it.
constexpr int kCodeCol = 6;
// The grid keeps at least this many rows, and always one more than the list for the empty
// new-record row: 5 records give 21 rows, 30 records give 31.
constexpr int kMinRows = 21;

bool isPhone(int index)
{
    return std::find(kPhones.begin(), kPhones.end(), index) != kPhones.end();
}

QString withoutApostrophes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

// The mask a telephone number takes by its count of digits; none for any other count.
QString phonePattern(int digits)
{
    // Each # takes one digit, so a mask's count of # equals its case: 11 digits fill
    // ###-####-####.
    switch (digits) {
    case 7:
        return QStringLiteral("###-####");
    case 8:
        return QStringLiteral("####-####");
    case 9:
        return QStringLiteral("##-###-####");
    case 10:
        return QStringLiteral("###-###-####");
    case 11:
        return QStringLiteral("###-####-####");
    default:
        return {};
    }
}

// The telephone as its box shows it once left: the digits in the mask of their count; any other
// count, or anything but digits, as typed.
QString shownPhone(const QString& typed)
{
    // Full-width digits are the digits they show, as in every number box.
    const QString halfWidth = text::halfWidthFigure(typed);
    // Dashes are dropped before counting, so a number already shown masked is counted by its
    // digits: 02-123-4567 gives 9 digits.
    const QString digits = WithoutDashes(halfWidth);
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    const QString pattern = phonePattern(int(digits.size()));
    // A count with no mask, or any character other than a digit, returns the text exactly as
    // typed, full-width characters included.
    if (pattern.isEmpty() || !kDigits.match(digits).hasMatch()) return typed;
    QString shown;
    qsizetype next = 0;
    // Literal dashes come from the mask and digits are taken in order. The count of # equals
    // digits.size(), so next never runs past the end: 01012345678 becomes 010-1234-5678.
    for (const QChar c : pattern)
        shown += c == QLatin1Char('#') ? digits.at(next++) : c;
    return shown;
}

bool startsWithDoubleByte(const QString& text)
{
    // A first character that takes two bytes in CP949 makes SearchByName match names rather than
    // addresses and phones, and makes btnPost_Click look up by village.
    return !text.isEmpty() && text::cp949CharLength(text, 0) == 2;
}

// The stamp of each record comes with the listing, so a write checks what this list showed.
QString listSql()
{
    // The field order sets the grid columns: the first six fill columns 1 to 6, ending at Code,
    // and the later fields are read only from m_list. Section is the single bound parameter.
    return QStringLiteral("SELECT C_Name, U_Name, Tel_Home, Addr1, BNote, Code, Post, Regist, Birthday, Status, "
                          "MapFile,sa_number, Tel_Home2, Tel_Home3, Tel_Home4, basenopay, %1 AS RowStamp "
                          "FROM Customer WHERE Section = ? ORDER BY C_Name;")
        .arg(CustomerStore::shape().stampSql());
}

QString recordSql()
{
    // Used when a searched code is not in the loaded list; it carries the same RowStamp, so an
    // m_shown taken from it is still checked on a write.
    return QStringLiteral("SELECT *, %1 AS RowStamp FROM Customer WHERE Code = ?").arg(CustomerStore::shape().stampSql());
}

} // namespace

FrmClient::FrmClient()
{
    setWindowTitle(QStringLiteral("고객 등록"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    // Must follow buildControls, which creates txtOldBase.
    txtOldBase->setText(QStringLiteral("0"));
    // Every control's keys come here first, as the window previews them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    KeepFixedSize(this);
    // Writes announced by other windows may reload the list and the shown record; see
    // showWrittenRows.
    connect(&RowNews::hub(), &RowNews::written, this, &FrmClient::showWrittenRows);
    // A change of the sales entry's year switches this window's database; see followYear.
    connect(&YearNews::hub(), &YearNews::opened, this, &FrmClient::followYear);
}

FrmClient::~FrmClient() = default;

void FrmClient::buildControls()
{
    // Each caption is stored in pnlTitle under its number, so later code can hide or re-caption a
    // caption by that index (4, 10 and 11).
    auto label = [this](int index, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("pnlTitle_%1").arg(index));
        l->setFrameShape(QFrame::Panel);
        pnlTitle[size_t(index)] = l;
        return l;
    };
    // Box type goes by index: the business number gets a fixed mask, the four phones get a
    // MaskEdit whose mask is set later from the digit count, and all other boxes are plain edits.
    // The static_casts to MaskEdit elsewhere rely on each phone index holding a MaskEdit.
    for (int i = 0; i < int(txtInput.size()); ++i) {
        QLineEdit* box = nullptr;
        if (i == client::kSaNumber)
            box = new ui::MaskEdit(QStringLiteral("###-##-#####"), this);
        else if (isPhone(i)) {
            auto* phone = new ui::MaskEdit(this);
            // A phone box takes its mask from the number's length: room for the longest.
            phone->setWidestText(ui::MaskEdit::filledPattern(phonePattern(11), phone->fontMetrics()));
            box = phone;
        }
        else
            box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        // A telephone number and a postal code are read in the digits they show.
        if (isPhone(i) || i == client::kPost) ui::readDigitsAsDigits(box);
        txtInput[size_t(i)] = box;
    }
    // Maximum lengths per field; the three extra phones share one column limit.
    for (const auto& [index, chars] : { std::pair { client::kName, customer_columns::kCName },
             { client::kUName, customer_columns::kUName }, { client::kPost, customer_columns::kPost },
             { client::kAddr, customer_columns::kAddr }, { client::kRegist, customer_columns::kRegist },
             { client::kBirthDay, customer_columns::kBirthDay }, { client::kNote, customer_columns::kNote },
             { kPhones[0], customer_columns::kTel }, { kPhones[1], customer_columns::kOtherTel },
             { kPhones[2], customer_columns::kOtherTel }, { kPhones[3], customer_columns::kOtherTel } })
        ui::setMaxChars(txtInput[size_t(index)], chars);
    // The base balance accepts an optional minus sign followed by up to 13 digits or commas.
    txtInput[client::kBase]->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), txtInput[client::kBase]));
    txtInput[client::kBase]->setAlignment(Qt::AlignRight);
    txtInput[client::kBase]->setText(QStringLiteral("0"));
    ui::fitLineEditTo(txtInput[client::kName], widest::firmName());

    // The hidden boxes carry state between methods: txtCusCode holds the shown code (the search
    // pop-ups also write it), txtOldBase the base balance as shown, and txtAddr the address picked
    // by a postal lookup.
    auto hidden = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        return box;
    };
    txtCusCode = hidden("txtCusCode");
    txtOldBase = hidden("txtOldBase");
    txtAddr = hidden("txtAddr");
    btnNew = ui::makeButton(this, "btnNew", QStringLiteral("신규(&N)"));
    btnPrnAddress = ui::makeButton(this, "btnPrnAddress", QStringLiteral("DM출력(&A)"));
    btnMap = ui::makeButton(this, "btnMap", QStringLiteral("약도없음"));
    btnCalcBaln = ui::makeButton(this, "btnCalcBaln", QStringLiteral("잔액재정리"));
    btnSave = ui::makeButton(this, "btnSave", QStringLiteral("저장(&S)"));
    btnModify = ui::makeButton(this, "btnModify", QStringLiteral("수정(&M)"));
    btnDel = ui::makeButton(this, "btnDel", QStringLiteral("삭제(&D)"));
    btnPrint = ui::makeButton(this, "btnPrint", QStringLiteral("인쇄(&P)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));
    btnGubun = ui::makeButton(this, "btnGubun", QStringLiteral("일반고객"));
    btnMove = ui::makeButton(this, "btnMove", QStringLiteral("정상고객"));
    // Its checked state is the record's Status, moved away or not.
    btnMove->setCheckable(true);
    btnPost = ui::makeButton(this, "btnPost", QStringLiteral("..."));
    // These take focus only by a click, so tabbing and Enter never land on them.
    for (QPushButton* b : { btnPost, btnModify, btnPrnAddress })
        b->setFocusPolicy(Qt::ClickFocus);

    auto* left = new QGroupBox(QStringLiteral("인적사항"), this);
    auto* l = new QGridLayout(left);
    l->addWidget(label(0, QStringLiteral("상    호")), 0, 0);
    l->addWidget(txtInput[client::kName], 0, 1);
    l->addWidget(label(9, QStringLiteral("성    명")), 0, 2);
    l->addWidget(txtInput[client::kUName], 0, 3);
    l->addWidget(btnNew, 0, 4);
    l->addWidget(label(1, QStringLiteral("사업자NO")), 1, 0);
    l->addWidget(txtInput[client::kSaNumber], 1, 1);
    l->addWidget(btnPrnAddress, 1, 4);
    l->addWidget(label(6, QStringLiteral("전화번호")), 2, 0);
    l->addWidget(txtInput[6], 2, 1);
    l->addWidget(txtInput[10], 2, 3);
    l->addWidget(btnMap, 2, 4);
    l->addWidget(txtInput[11], 3, 1);
    l->addWidget(txtInput[12], 3, 3);
    l->addWidget(label(2, QStringLiteral("우편번호")), 4, 0);
    l->addWidget(txtInput[client::kPost], 4, 1);
    l->addWidget(btnPost, 4, 2);
    l->addWidget(label(3, QStringLiteral("주    소")), 5, 0);
    l->addWidget(txtInput[client::kAddr], 5, 1, 1, 4);
    l->addWidget(label(7, QStringLiteral("메    모")), 6, 0);
    l->addWidget(txtInput[client::kNote], 6, 1, 1, 4);

    auto* right = new QGroupBox(QStringLiteral("등록사항"), this);
    auto* r = new QGridLayout(right);
    r->addWidget(label(11, QStringLiteral("기초잔액")), 0, 0);
    r->addWidget(txtInput[client::kBase], 0, 1);
    r->addWidget(label(4, QStringLiteral("업    태")), 1, 0);
    r->addWidget(txtInput[client::kBirthDay], 1, 1);
    r->addWidget(label(5, QStringLiteral("업    종")), 2, 0);
    r->addWidget(txtInput[client::kRegist], 2, 1);
    r->addWidget(label(10, QStringLiteral("고객구분")), 3, 0);
    r->addWidget(btnGubun, 3, 1);
    r->addWidget(label(8, QStringLiteral("이사표시")), 4, 0);
    r->addWidget(btnMove, 4, 1);

    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    pnlFunction->setFrameShape(QFrame::Panel);
    // The longest hints stand whole in the line.
    int widestHint = 0;
    for (const QString& hint : { QStringLiteral("찾고자 하는 읍/면/동을 입력후 엔터치십시오."),
             QStringLiteral("현재 구매소의 장소 이전 상태를 표시합니다."),
             QStringLiteral("[번지,상호,전화번호 뒤4자리로 검색]") })
        widestHint = std::max(widestHint, pnlFunction->fontMetrics().horizontalAdvance(hint));
    // Adds room for the frame on both sides and a few pixels of margin to the widest hint.
    pnlFunction->setMinimumWidth(widestHint + 2 * pnlFunction->frameWidth() + 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlFunction, 1);
    for (QPushButton* b : { btnCalcBaln, btnSave, btnModify, btnDel, btnPrint, btnExit })
        buttons->addWidget(b);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    // Row 0 holds the headers, so data starts at row 1 in columns 1 to 6.
    grdList->setMaxCols(kCodeCol);
    const char* const headers[] = { "상 호 명", "성  명", "전화번호", "주    소", "메  모", "고객코드" };
    for (int c = 1; c <= kCodeCol; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setColHidden(kCodeCol, true);
    grdList->fitColWidth(1, widest::firmName());
    grdList->fitColWidth(3, widest::phone());
    grdList->fitColWidth(4, widest::address());
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* frames = new QHBoxLayout;
    frames->addWidget(left, 3);
    frames->addWidget(right, 2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(frames);
    main->addLayout(buttons);
    main->addWidget(grdList, 1);

    // The tab order follows the screen: left fields, right fields, the move mark, the action
    // buttons, the grid, then the remaining buttons.
    const QList<QWidget*> order { txtInput[client::kName], txtInput[client::kUName], txtInput[client::kSaNumber], txtInput[6],
        txtInput[10], txtInput[11], txtInput[12], txtInput[client::kPost], txtInput[client::kAddr], txtInput[client::kNote],
        txtInput[client::kBase], txtInput[client::kBirthDay], txtInput[client::kRegist], btnMove, btnSave, btnDel, btnPrint, btnExit,
        grdList, btnNew, btnGubun, btnMap, btnCalcBaln };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(btnNew, &QPushButton::clicked, this, &FrmClient::btnNew_Click);
    connect(btnSave, &QPushButton::clicked, this, &FrmClient::btnSave_Click);
    connect(btnModify, &QPushButton::clicked, this, &FrmClient::btnModify_Click);
    connect(btnDel, &QPushButton::clicked, this, &FrmClient::btnDel_Click);
    connect(btnGubun, &QPushButton::clicked, this, &FrmClient::btnGubun_Click);
    connect(btnMove, &QPushButton::clicked, this, &FrmClient::btnMove_Click);
    connect(btnPost, &QPushButton::clicked, this, &FrmClient::btnPost_Click);
    // Direct mail opens beside the register, which stays open.
    connect(btnPrnAddress, &QPushButton::clicked, this, [] {
        frmAddressList* window = ui::Forms::get<frmAddressList>();
        window->InitForm();
        ShowChild(window);
    });
    connect(btnCalcBaln, &QPushButton::clicked, this, &FrmClient::btnCalcBaln_Click);
    connect(btnMap, &QPushButton::clicked, this, &FrmClient::btnMap_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmClient::btnPrint_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmClient::closeWindow);
    // Row 0 is the header row, so a click there shows nothing.
    connect(grdList, &grid::Grid::cellClicked, this, [this](int, int row) {
        if (row > 0) ShowGridRow();
    });
    // Handled on key up, so the grid has already moved its active row when the fields are
    // refreshed.
    connect(grdList, &grid::Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            ShowGridRow();
    });
    // The key is always consumed, so the grid never acts on Delete itself; a delete runs only
    // while the Delete button is enabled.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key == Qt::Key_Delete) {
            *consume = true;
            if (btnDel->isEnabled()) btnDel_Click();
        }
    });
    connect(grdList, &grid::Grid::focusEntered, this, [this] { pnlFunction->clear(); });
}

void FrmClient::InitForm(quint8 nMode, qint32 /*lWnd*/)
{
    // Any mode other than 1 is taken as customers (0); mode 1 lists suppliers.
    m_mode = nMode == 1 ? 1 : 0;
    m_section = m_mode == 1 ? CuSupplier : CuGeneral;
    // The year the sales entry's list shows, as every window that works on a year.
    m_db = ActiveDB;
    // The store is bound to this database; followYear rebuilds it when the year changes.
    m_store = std::make_unique<CustomerStore>(m_db);
    const bool customer = m_mode == 0;
    m_caption = customer ? QStringLiteral("신규 고객 등록") : QStringLiteral("신규 구매소 등록");
    setWindowTitle(CaptionWithYear(m_caption, m_db));
    btnGubun->setText(QStringLiteral("일반고객"));
    // The section toggle, its caption, and the business-type box and its caption are shown only
    // for customers.
    btnGubun->setVisible(customer);
    pnlTitle[10]->setVisible(customer);
    pnlTitle[4]->setVisible(customer);
    txtInput[client::kBirthDay]->setVisible(customer);
    setMoveCaption();
    LoadClientList();
    // Only New is enabled until a record is shown or a field is entered.
    setButtons(1, 0, 0, 0);
}

void FrmClient::setMoveCaption()
{
    if (m_mode == 0)
        btnMove->setText(btnMove->isChecked() ? QStringLiteral("이사간고객") : QStringLiteral("정상고객"));
    else
        btnMove->setText(btnMove->isChecked() ? QStringLiteral("구매소이사") : QStringLiteral("정상구매소"));
}

// -1 leaves a button as it is.
void FrmClient::setButtons(int newOn, int saveOn, int modifyOn, int delOn)
{
    // Any non-negative value enables when nonzero and disables when 0.
    if (newOn >= 0) btnNew->setEnabled(newOn);
    if (saveOn >= 0) btnSave->setEnabled(saveOn);
    if (modifyOn >= 0) btnModify->setEnabled(modifyOn);
    if (delOn >= 0) btnDel->setEnabled(delOn);
}

quint8 FrmClient::CheckField(
    quint8 byEdit, const QString& sCode, const QString& sField1, const QString& sField2, quint8 byMode)
{
    // Before InitForm there is no store, and the check lets the save go on.
    return m_store ? m_store->CheckField(byEdit, sCode, sField1, sField2, byMode)
                   : quint8(CustomerStore::CheckGoOn);
}

qint32 FrmClient::LastSeq()
{
    // Without a store, or when the store has no last sequence, the result is 0.
    return m_store ? m_store->LastSeq().value_or(0) : 0;
}

void FrmClient::LoadClientList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The listing is bound to m_section, so a section switch needs a reload.
    m_list = OpenDBOn(listSql(), m_db, { m_section });
    // A failed query counts as an empty list.
    m_listCount = m_list ? m_list->recordCount() : 0;
    if (m_list) {
        // The grid shows the list up to the hidden code; the rest of a row is read from the set.
        grdList->loadRecordset(*m_list, std::max(kMinRows, m_listCount + 1), kCodeCol);
    } else {
        grdList->clearSheet();
        grdList->setMaxRows(kMinRows);
    }
    // Every column from the code on stays hidden, whatever column count the load left.
    for (int c = kCodeCol; c <= grdList->maxCols(); ++c)
        grdList->setColHidden(c, true);
    SetStatus(QStringLiteral(" [고객검색: F3]     [신규등록: INSERT]     [항목, 내역 이동:↑,↓]    ")
        + (m_mode == 0 ? QStringLiteral("등록 고객수 : ") : QStringLiteral("등록 구매소수 : "))
        + QString::number(m_listCount));
    // With an empty list the fields are cleared and the cursor sits on row 1, the empty row. A
    // load made while a new record was started starts it again on the new empty row. Otherwise the
    // first record is shown.
    if (m_listCount == 0) {
        ClearInputs();
        pnlTitle[11]->setText(openingBalanceCaption(m_mode == 0));
        SpreadGoCell(grdList, 1, 1);
    } else if (m_state == StateNew) {
        btnNew_Click();
    } else {
        ShowListRow(1);
    }
    // The state ends as browse in every branch, including after btnNew_Click above, and Save is
    // turned off; callers that want a new record call btnNew_Click after this.
    m_state = StateBrowse;
    setButtons(1, 0, 0, 0);
    btnPrint->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void FrmClient::ShowGridRow()
{
    btnNew->setEnabled(true);
    const int row = grdList->activeRow();
    const QString code = GetCellText(grdList, kCodeCol, row);
    const bool customer = m_mode == 0;
    // A row shows a record only when it has a code and lies within the loaded list. The empty row
    // after the list, and any row beyond it, clear the fields instead.
    if (!code.isEmpty() && m_list && row <= m_listCount) {
        ShowListRow(row);
        btnDel->setEnabled(true);
        btnPrint->setEnabled(true);
    } else {
        ClearInputs();
        btnDel->setEnabled(false);
        btnPrint->setEnabled(false);
        pnlTitle[11]->setText(openingBalanceCaption(customer));
    }
    m_state = StateBrowse;
    // Save and Modify stay off until a field is entered (inputFocusIn turns them on); New and
    // Delete keep what the branch set.
    setButtons(-1, 0, 0, -1);
}

void FrmClient::ShowClient(const dao::Recordset& rs)
{
    // NullToStr turns a null column into text, so missing values show as empty boxes.
    auto text = [&rs](const char* name) { return NullToStr(rs.value(QString::fromLatin1(name))); };
    // The code and row stamp of the record shown. Modify and Delete pass this to the store, so a
    // write acts on exactly this record as it was read.
    m_shown = { rs.value(QStringLiteral("Code")), rs.value(QStringLiteral("RowStamp")).toLongLong() };
    txtCusCode->setText(text("Code"));
    txtInput[client::kName]->setText(text("C_Name"));
    txtInput[client::kSaNumber]->setText(text("sa_number"));
    txtInput[client::kRegist]->setText(text("Regist"));
    txtInput[client::kPost]->setText(FormatPostCode(text("Post")));
    txtInput[client::kUName]->setText(text("U_Name"));
    const char* const phones[] = { "Tel_Home", "Tel_Home2", "Tel_Home3", "Tel_Home4" };
    // The mask is dropped before the text is set, so the stored text goes in as it is;
    // phoneFocusOut masks it again when the box is left.
    for (size_t i = 0; i < kPhones.size(); ++i) {
        auto* box = static_cast<ui::MaskEdit*>(txtInput[size_t(kPhones[i])]);
        box->setPattern(QString());
        box->setText(text(phones[i]));
    }
    txtInput[client::kAddr]->setText(text("Addr1"));
    btnMove->setEnabled(true);
    // An empty base balance shows as 0, and txtOldBase keeps the same shown value.
    QString base = text("basenopay");
    if (base.isEmpty()) base = QStringLiteral("0");
    txtInput[client::kBase]->setText(base);
    txtOldBase->setText(base);
    txtInput[client::kBirthDay]->setText(text("BirthDay"));
    txtInput[client::kNote]->setText(text("BNote"));
    // Any nonzero Status counts as moved away.
    btnMove->setChecked(rs.value(QStringLiteral("Status")).toInt() != 0);
    setMoveCaption();

    // The map-sketch editor finds the current customer here.
    const QString mapFile = text("MapFile");
    // A map file that is named but no longer on disk counts as no map.
    const bool mapExists = !mapFile.isEmpty() && QFileInfo::exists(mapFile);
    settings::setValue(QStringLiteral("약도"), QStringLiteral("사용자"), QStringLiteral("Code"),
        text::oneLineField(txtCusCode->text()));
    settings::setValue(QStringLiteral("약도"), QStringLiteral("사용자"), QStringLiteral("MapVal"),
        mapExists ? text::oneLineField(mapFile) : QString());
    btnMap->setText(mapExists ? QStringLiteral("약도있음") : QStringLiteral("약도없음"));
    // Snapshot of every box and the move mark as shown; showWrittenRows compares against it to
    // tell typed changes from shown text.
    for (size_t i = 0; i < txtInput.size(); ++i)
        m_shownTexts[i] = txtInput[i]->text();
    m_shownMoved = btnMove->isChecked();
}

// The highlight, the fields and the balance caption always name the same record: Delete, Modify and
// the arrow keys start from the row the operator sees highlighted.
void FrmClient::ShowListRow(int row)
{
    // Grid row r is record r-1 of m_list because row 0 is the header; the highlight is set first,
    // then the listing cursor.
    SpreadGoCell(grdList, 1, row);
    m_list->move(row - 1);
    ShowClient(*m_list);
    // A shown record's caption names its total, not an opening balance.
    pnlTitle[11]->setText(m_mode == 0 ? QStringLiteral("총미수금") : QStringLiteral("총미불금"));
}

// A record found by a search becomes the list's current record. One the list does not hold yet
// (added elsewhere since it was loaded) is still shown, read from the file.
bool FrmClient::ShowClientByCode(const QString& code)
{
    // rowOfCode searches only the loaded rows; 0 means the code is not in the list.
    const int row = rowOfCode(code);
    if (row > 0 && m_list) {
        ShowListRow(row);
        return true;
    }
    bool isCode = false;
    // A code that is not a whole number cannot be looked up, and nothing changes.
    const qlonglong value = code.toLongLong(&isCode);
    if (!isCode) return false;
    RsPtr rs = OpenDBOn(recordSql(), m_db, { value });
    if (!rs || rs->recordCount() == 0) return false;
    // Shown from the file, so the grid highlight stays where it was while the fields and m_shown
    // name this record.
    ShowClient(*rs);
    return true;
}

void FrmClient::ClearInputs()
{
    for (int i = 0; i < int(txtInput.size()); ++i) {
        // Phones also lose their mask, so the next number typed starts unmasked.
        if (isPhone(i)) static_cast<ui::MaskEdit*>(txtInput[size_t(i)])->setPattern(QString());
        txtInput[size_t(i)]->clear();
    }
    // No record is shown any more: Modify and Delete have nothing to act on.
    txtCusCode->clear();
    // With m_shown empty, the isSet checks in Modify and Delete make both return without writing.
    m_shown = {};
    txtOldBase->setText(QStringLiteral("0"));
    btnMove->setChecked(false);
    setMoveCaption();
    btnMap->setText(QStringLiteral("약도없음"));
}

void FrmClient::btnNew_Click()
{
    // The row after the last record is the empty row: 12 records put the cursor on row 13.
    SpreadGoCell(grdList, 1, m_listCount + 1);
    ClearInputs();
    // The empty row asks for an opening balance, not a record's total.
    pnlTitle[11]->setText(openingBalanceCaption(m_mode == 0));
    m_state = StateNew;
    // Leaves search mode, so Enter on the name moves on instead of searching.
    m_search = false;
    // Save on and Modify off; New and Delete stay as they were.
    setButtons(-1, 1, 0, -1);
    txtInput[client::kName]->setFocus();
    pnlFunction->setText(QStringLiteral("상호명/성명을 입력하십시오."));
}

void FrmClient::btnGubun_Click()
{
    // The caption itself records which section is listed. Each press switches between the general
    // and wholesale sections, reloads the list for the new section and starts a new record.
    const bool general = btnGubun->text() == QStringLiteral("일반고객");
    btnGubun->setText(general ? QStringLiteral("도매고객") : QStringLiteral("일반고객"));
    m_section = general ? CuWhole : CuGeneral;
    LoadClientList();
    txtInput[client::kName]->setFocus();
    btnNew_Click();
}

void FrmClient::btnMove_Click()
{
    // A mark changed on a listed row puts the record in change state: Save and Modify are turned
    // on, and Delete and Print turned off, until it is written.
    const QString code = GetCellText(grdList, kCodeCol, grdList->activeRow());
    if (!code.isEmpty()) {
        m_state = StateChange;
        setButtons(1, 1, 1, 0);
        btnPrint->setEnabled(false);
    } else {
        // A record not yet saved is never marked moved away.
        btnMove->setChecked(false);
        m_state = StateBrowse;
        setButtons(1, 0, 0, 1);
        btnPrint->setEnabled(true);
    }
    setMoveCaption();
}

CustomerInput FrmClient::inputs() const
{
    CustomerInput in;
    in.section = m_section;
    in.cName = txtInput[client::kName]->text();
    in.uName = txtInput[client::kUName]->text();
    // The business number is taken as displayed, mask included, while the phones go through
    // shownPhone.
    in.saNumber = txtInput[client::kSaNumber]->displayText();
    in.post = txtInput[client::kPost]->text();
    in.addr = txtInput[client::kAddr]->text();
    in.addrPrefix = txtAddr->text();
    for (size_t i = 0; i < kPhones.size(); ++i)
        in.tel[i] = shownPhone(txtInput[size_t(kPhones[i])]->text());
    in.birthDay = txtInput[client::kBirthDay]->text();
    in.regist = txtInput[client::kRegist]->text();
    in.bNote = txtInput[client::kNote]->text();
    in.status = btnMove->isChecked();
    in.baseNoPay = txtInput[client::kBase]->text();
    return in;
}

void FrmClient::btnSave_Click()
{
    // At least one of the first phone, the name and the address must hold something. A phone of
    // only dashes and blanks, a name that asName leaves empty, or an empty address each count as
    // missing.
    if (WithoutDashes(txtInput[client::kTel1]->text()).trimmed().isEmpty()
        && text::asName(txtInput[client::kName]->text()).isEmpty()
        && txtInput[client::kAddr]->text().isEmpty()) {
        ui::showMessage(
            QStringLiteral("상호명이나 번지, 전화번호 중에 하나는 입력을 하셔야 합니다."), AppTitle);
        txtInput[client::kName]->setFocus();
        return;
    }
    // m_state is passed as the edit kind; shownPhone makes the compared phone match the form in
    // which phones are written.
    switch (CheckField(quint8(m_state), txtCusCode->text(), txtInput[client::kName]->text(), shownPhone(txtInput[client::kTel1]->text()),
        quint8(m_section))) {
    // Each refusal returns before saving, and a refused name or phone puts the cursor on that box;
    // any other answer goes on to save.
    case CustomerStore::CheckNotFound:
        return;
    case CustomerStore::CheckRefusedName:
        txtInput[client::kName]->setFocus();
        return;
    case CustomerStore::CheckRefusedPhone:
        txtInput[client::kTel1]->setFocus();
        return;
    default:
        break;
    }
    // Save always writes a new record, so the state is set to new before writing.
    m_state = StateNew;
    const StoreResult result = m_store->Save(inputs());
    if (!result.ok) {
        ShowError(result.error);
        return;
    }
    // The postal address remembered by btnPost_Click applies to this write only.
    txtAddr->clear();
    ShowTimedMessage(QStringLiteral("자료가 저장되었습니다!"), 200);
    // The reload ends in browse; btnNew_Click then opens a fresh empty row for the next entry.
    LoadClientList();
    m_state = StateBrowse;
    txtInput[client::kName]->setFocus();
    btnNew_Click();
}

void FrmClient::btnModify_Click()
{
    // Apostrophes are stripped from the name before inputs() reads it.
    txtInput[client::kName]->setText(withoutApostrophes(txtInput[client::kName]->text()));
    // The record shown, which after a search need not be the grid's active row.
    // A pick that found no record may have put another code in the hidden box: the write acts only
    // on the record whose fields are shown.
    bool isCode = false;
    // Only whether the hidden text parses as an int matters; the value itself is discarded.
    txtCusCode->text().toInt(&isCode);
    if (!isCode || !m_shown.isSet() || m_shown.key.toString() != txtCusCode->text()) return;
    m_state = StateChange;
    // The store checks the write against m_shown's stamp, and a refusal may report that the record
    // was changed elsewhere.
    const StoreResult result = m_store->Modify(m_shown, inputs());
    if (!result.ok) {
        ShowStoredAfterRefusal(result);
        return;
    }
    // txtOldBase takes the written base as a number; text that parseMoney cannot read becomes 0.
    txtOldBase->setText(QString::number(CustomerStore::parseMoney(txtInput[client::kBase]->text()).value_or(0)));
    txtAddr->clear();
    ShowTimedMessage(QStringLiteral("자료가 수정되었습니다!"), 200);
    LoadClientList();
    m_state = StateBrowse;
    txtInput[client::kName]->setFocus();
}

int FrmClient::rowOfCode(const QString& code) const
{
    // The active row is tried first, so a code shown from the grid is found without a scan.
    // Otherwise rows 1 to the list count are scanned, with 0 when none match.
    if (GetCellText(grdList, kCodeCol, grdList->activeRow()) == code) return grdList->activeRow();
    for (int row = 1; row <= m_listCount; ++row)
        if (grdList->cellText(kCodeCol, row) == code) return row;
    return 0;
}

void FrmClient::btnDel_Click()
{
    const QString shown = txtCusCode->text();
    bool isCode = false;
    shown.toInt(&isCode);
    // The same check as in Modify: only a shown record whose code still matches the hidden box is
    // deleted.
    if (!isCode || !m_shown.isSet() || m_shown.key.toString() != shown) return;
    const int row = rowOfCode(shown);
    const int cols = grdList->maxCols();
    // The row takes the deleting color while the question is open, and it returns to plain on
    // every path afterwards.
    if (row > 0) SetBlockBackColor(grdList, 1, row, cols, row, DeletingRowColor);
    const ui::Answer answer = ui::showMessage(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "),
        QStringLiteral("자료삭제확인"), ui::Buttons::YesNo, ui::Icon::Critical);
    if (answer != ui::Answer::Yes) {
        if (row > 0) SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
        return;
    }
    const StoreResult result = m_store->Delete(m_shown);
    if (row > 0) SetBlockBackColor(grdList, 1, row, cols, row, PlainRowColor);
    if (!result.ok) {
        ShowStoredAfterRefusal(result);
        grdList->setFocus();
        return;
    }
    ShowTimedMessage(QStringLiteral("자료가 삭제되었습니다!"), 200);
    LoadClientList();
    grdList->setFocus();
}

// A write refused because another desk changed or deleted the record: the operator is told and sees
// the record as stored now (or the list without it), not the fields that would have overwritten it.
void FrmClient::ShowStoredAfterRefusal(const StoreResult& result)
{
    ShowError(result.error);
    // Any other failure leaves the fields as typed.
    if (!result.changedElsewhere) return;
    const QString code = m_shown.key.toString();
    LoadClientList();
    // If the record is gone, the reloaded list stays as LoadClientList left it, with its first
    // record or its empty row shown.
    if (!ShowClientByCode(code)) return;
    m_state = StateBrowse;
    // Delete is on and Save and Modify are off, because the stored fields are shown and nothing
    // has been typed over them yet.
    setButtons(1, 0, 0, 1);
}

// Another window or file work of this copy wrote customers this list shows (the re-carry's opening
// balances, the balance check, the entry's payment history): the list and the record shown are read
// again, so a save goes on from what is stored and is never refused as another desk's change. A new
// record being typed keeps its fields.
void FrmClient::showWrittenRows(const WrittenRows& rows)
{
    // Only writes on this window's database that touch Customer matter, and only once a list has
    // been loaded.
    if (!m_db || !m_list || !rows.isOn(m_db.get()) || !rows.touches(QStringLiteral("Customer"))) return;
    RsPtr stored = OpenDBOn(listSql(), m_db, { m_section });
    if (!stored) return;
    // Code and RowStamp are compared row by row in listing order. The same count, codes and stamps
    // mean nothing this list shows has changed, so nothing is reloaded; a row added, removed or
    // rewritten breaks the match.
    bool same = stored->recordCount() == m_list->recordCount();
    for (int row = 0; same && row < stored->recordCount(); ++row) {
        stored->move(row);
        m_list->move(row);
        for (const QString& column : { QStringLiteral("Code"), QStringLiteral("RowStamp") })
            same = same && stored->value(column) == m_list->value(column);
    }
    if (same) return;
    // While a new record is being typed, its fields are left alone: only the list and the grid are
    // replaced, and the cursor returns to the empty row after the new last record.
    if (m_state == StateNew) {
        m_list = std::move(stored);
        m_listCount = m_list->recordCount();
        grdList->loadRecordset(*m_list, std::max(kMinRows, m_listCount + 1), kCodeCol);
        for (int c = kCodeCol; c <= grdList->maxCols(); ++c)
            grdList->setColHidden(c, true);
        SpreadGoCell(grdList, 1, m_listCount + 1);
        return;
    }
    // What the operator typed over the record shown stays; the fields left as shown take the stored
    // texts.
    const QString code = m_shown.isSet() ? m_shown.key.toString() : QString();
    // Indices 0 to 12 cover the input boxes; a box counts as typed when its text differs from the
    // snapshot ShowClient took.
    std::array<std::optional<QString>, 13> typed;
    for (size_t i = 0; i < typed.size(); ++i)
        if (txtInput[i]->text() != m_shownTexts[i]) typed[i] = txtInput[i]->text();
    // The moved-away mark pressed over the record shown stays pressed, its change still to be saved.
    const bool moved = btnMove->isChecked();
    const bool movedPressed = moved != m_shownMoved;
    // The state and Modify's enabled flag are saved because LoadClientList resets both.
    const auto state = m_state;
    // The cursor stays in its field, and so 수정 stays as its focus left it.
    const bool modifyOn = btnModify->isEnabled();
    LoadClientList();
    // Without a shown record, or when the record is gone from the file, the reloaded list stands
    // as LoadClientList left it.
    if (code.isEmpty() || !ShowClientByCode(code)) return;
    // Browse buttons, with Modify as it was.
    setButtons(1, 0, modifyOn, 1);
    for (size_t i = 0; i < typed.size(); ++i)
        if (typed[i]) txtInput[i]->setText(*typed[i]);
    if (movedPressed) {
        btnMove->setChecked(moved);
        setMoveCaption();
        m_state = state;
        // The same buttons btnMove_Click sets for a pressed mark.
        setButtons(1, 1, 1, 0);
        btnPrint->setEnabled(false);
    }
}

// The sales entry's year list moved: the register works on the year it now shows, its list read
// afresh from that year's file. Nothing typed over a record of the other year is written into this
// one.
void FrmClient::followYear()
{
    // Nothing happens before InitForm, without an active year, or when the active year is already
    // this window's.
    if (!m_db || !ActiveDB || m_db == ActiveDB) return;
    m_db = ActiveDB;
    m_store = std::make_unique<CustomerStore>(m_db);
    setWindowTitle(CaptionWithYear(m_caption, m_db));
    // Set to browse first, so LoadClientList shows the first record rather than starting a new
    // one.
    m_state = StateBrowse;
    LoadClientList();
}

void FrmClient::btnPost_Click()
{
    QLineEdit* post = txtInput[client::kPost];
    QLineEdit* addr = txtInput[client::kAddr];
    // The trimmed text before the lookup tells afterwards whether the pop-up wrote a new code.
    const QString before = post->text().trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmPostCode* pop = ui::Forms::get<frmPostCode>();
    pop->SetObject(addr, post);
    // An empty text, or one starting with a double-byte character, is looked up by village name;
    // any other text is looked up without its dashes.
    const bool byVillage = before.isEmpty() || startsWithDoubleByte(before);
    const PickAnswer answer = pop->InitForm(WithoutDashes(post->text()).trimmed(), byVillage);
    QApplication::restoreOverrideCursor();
    // A refused lookup closes the pop-up and leaves both boxes as they were.
    if (answer == PickRefused) {
        ui::Forms::unload<frmPostCode>();
        post->setFocus();
        return;
    }
    // With exactly one match the pop-up has already filled the boxes; otherwise it is shown for a
    // pick.
    if (answer != PickOne) pop->ShowUnder(post);
    // If no new code came back, the postal box returns to the text it held when it took focus
    // (m_postAtFocus, set in inputFocusIn).
    if (post->text().trimmed() == before) post->setText(m_postAtFocus);
    addr->setFocus();
    // The picked address is kept in txtAddr for the next write, and a space is appended so typing
    // continues after it with the cursor at the end.
    if (addr->text().isEmpty()) return;
    txtAddr->setText(addr->text());
    addr->setText(addr->text() + QLatin1Char(' '));
    addr->end(false);
}

void FrmClient::btnCalcBaln_Click()
{
    RecalcBalances();
}

// Checks and corrects the year the register lists, the one the sales entry's list shows.
void FrmClient::RecalcBalances()
{
    // No is the default answer, so Enter alone changes nothing.
    const ui::Answer answer = ui::showMessage(
        QStringLiteral("거래처의 최종잔액이 맞지 않는 경우 자동으로 맞춰주는 기능입니다.\r\n"
                       "모든 거래처에 대해서 처리합니다.\r\n\r\n실행하시겠습니까?"),
        AppTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No);
    if (answer != ui::Answer::Yes) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result message names the same database that was checked.
    const DbPtr checked = m_db;
    const BalanceCheckResult result = CheckBalances(checked);
    QApplication::restoreOverrideCursor();
    if (!result.ok || !checked) return;
    // Only corrections are worth the alarm of an error box; a clean ledger is simply reported.
    const QString message = BalanceCheckMessage(result.corrections, checked->path());
    if (result.corrections.isEmpty())
        ui::showMessage(message, AppTitle, ui::Buttons::Ok, ui::Icon::Information);
    else
        ShowError(message);
}

// The list comes from the year the register lists.
void FrmClient::btnPrint_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool supplier = m_mode == 1;
    rptList.setDatabase(m_db);
    // Suppliers print one section; customers print one of two sections, chosen by the section
    // caption, and only customers are asked for a sort order.
    if (supplier) {
        rptList.setReportFileName(AppPath + QStringLiteral("\\Rpt\\PurchList.rpt"));
        rptList.setFormula(0, QStringLiteral("sTitle1 = '미불금'"));
        rptList.setSelectionFormula(QStringLiteral("{Customer.Section} = 1"));
        // An empty sort field leaves the report's own order.
        rptList.setSortField(0, QString());
    } else {
        rptList.setReportFileName(AppPath + QStringLiteral("\\Rpt\\ClientList.rpt"));
        rptList.setFormula(0, QStringLiteral("sTitle1 = '미수금'"));
        rptList.setSelectionFormula(btnGubun->text() == QStringLiteral("도매고객")
                ? QStringLiteral("{Customer.Section} = 2")
                : QStringLiteral("{Customer.Section} = 0"));
        // The question waits for the operator: the normal pointer while it is open.
        QApplication::restoreOverrideCursor();
        const ui::Answer byCode = ui::showMessage(
            QStringLiteral("코드순으로 정렬할까요?\r\n\r\n[   예   ] - 코드순\r\n[아니오] - 상호순"),
            AppTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Yes, the default, sorts by code and No sorts by name.
        rptList.setSortField(0,
            byCode == ui::Answer::Yes ? QStringLiteral("+{customer.code}")
                                      : QStringLiteral("+{customer.c_name}"));
    }
    rptList.run();
    QApplication::restoreOverrideCursor();
}

void FrmClient::SearchByName()
{
    // The typed name is read through asName without apostrophes; an empty search text does
    // nothing.
    const QString text = text::asName(withoutApostrophes(txtInput[client::kName]->text()));
    if (text.isEmpty()) return;
    RsPtr rs;
    // Wrapped in * on both sides, so the text may stand anywhere in the field.
    const QString pattern = QStringLiteral("*") + text + QStringLiteral("*");
    // A double-byte start searches names through seen_name; any other text searches the two
    // address lines joined, or the home phone. Both searches keep to the current section.
    if (startsWithDoubleByte(text)) {
        rs = OpenDBOn(
            QStringLiteral(
                "SELECT * FROM Customer WHERE seen_name(C_Name) LIKE ? AND Section = ? ORDER BY Code"),
            m_db, { pattern, m_section });
    } else {
        // ifnull stops a null address line from making the whole joined text null, so a match on
        // the other line still counts.
        rs = OpenDBOn(
            QStringLiteral("SELECT * FROM Customer WHERE (ifnull(Addr1,'') || ' ' || ifnull(Addr2,'') LIKE ? "
                           "OR Tel_Home LIKE ?) AND Section = ? ORDER BY Code"),
            m_db, { pattern, pattern, m_section });
    }
    if (!rs) return;
    // With no match, a message is shown and the name box is cleared for a new search.
    if (rs->recordCount() == 0) {
        ui::showMessage(QStringLiteral("검색하고자 하는 고객이 존재하지 않습니다."), AppTitle);
        txtInput[client::kName]->clear();
        txtInput[client::kName]->setFocus();
        return;
    }
    // A single match is shown directly; more matches open the list pop-up, which writes the picked
    // code into txtCusCode.
    if (rs->recordCount() == 1) {
        ShowClientByCode(NullToStr(rs->value(QStringLiteral("Code"))));
    } else {
        frmClientList* pop = ui::Forms::get<frmClientList>();
        pop->SetObject(txtCusCode);
        pop->InitForm(txtInput[client::kName]->text(), m_mode == 1 ? 0 : 1, m_section);
        pop->ShowUnder(txtInput[client::kName]);
        if (!txtCusCode->text().isEmpty()) ShowClientByCode(txtCusCode->text());
    }
    grdList->setFocus();
}

void FrmClient::SearchPopUp()
{
    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCusCode);
    // The pop-up answers refused, none, one or more; the mode is passed the other way round, 0 for
    // suppliers and 1 for customers.
    const PickAnswer answer = pop->InitForm(txtInput[client::kName]->text(), m_mode == 1 ? 0 : 1, m_section);
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput[client::kName]->setFocus();
        return;
    }
    // With no match a new record starts that keeps the typed name: every box except index 0 is
    // cleared, and the cursor goes to the business number.
    if (answer == PickNone) {
        SpreadGoCell(grdList, 1, m_listCount + 1);
        for (int i = 1; i < int(txtInput.size()); ++i)
            txtInput[size_t(i)]->clear();
        txtCusCode->clear();
        txtOldBase->setText(QStringLiteral("0"));
        txtInput[client::kSaNumber]->setFocus();
        m_state = StateNew;
        // Save and Modify on, Delete off.
        setButtons(-1, 1, 1, 0);
        return;
    }
    // One match is written to txtCusCode without showing the pop-up; more matches show it for a
    // pick. Focus then goes to the phone, the name or the business number depending on whether a
    // code came back.
    if (answer == PickOne) {
        if (!txtCusCode->text().isEmpty()) txtInput[client::kTel1]->setFocus();
    } else {
        pop->ShowUnder(txtInput[client::kName]);
        (txtCusCode->text().isEmpty() ? txtInput[client::kName] : txtInput[client::kSaNumber])->setFocus();
    }
    m_state = StateBrowse;
    if (!txtCusCode->text().isEmpty()) ShowClientByCode(txtCusCode->text());
}

void FrmClient::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts a new record; later shows keep the current state.
    if (!m_activated) {
        m_activated = true;
        btnNew_Click();
    }
}

void FrmClient::closeWindow()
{
    CloseChildWindow(this);
}

void FrmClient::closeEvent(QCloseEvent* event)
{
    SetStatus(QString());
    event->accept();
}

// Entering a phone box shows only its digits, unmasked, for editing: 010-1234-5678 becomes
// 01012345678.
void FrmClient::phoneFocusIn(int index)
{
    auto* box = static_cast<ui::MaskEdit*>(txtInput[size_t(index)]);
    const QString digits = WithoutDashes(box->text());
    box->setPattern(QString());
    box->setText(digits);
}

void FrmClient::phoneFocusOut(int index)
{
    auto* box = static_cast<ui::MaskEdit*>(txtInput[size_t(index)]);
    // Full-width digits become half-width ones, so a full-width number ends up stored as plain
    // masked digits.
    const QString digits = WithoutDashes(text::halfWidthFigure(box->text()));
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    const QString pattern = phonePattern(int(digits.size()));
    // Text whose digit count has no mask, or that holds anything besides digits, is left exactly
    // as typed.
    if (pattern.isEmpty() || !kDigits.match(digits).hasMatch()) return;
    box->setPattern(pattern);
    box->setText(digits);
}

void FrmClient::inputFocusIn(int index)
{
    // Entering any box turns on the write that fits the state: Save for a new record, and Modify
    // otherwise, browsing included.
    if (m_state == StateNew) {
        if (!btnSave->isEnabled()) btnSave->setEnabled(true);
    } else if (!btnModify->isEnabled()) {
        btnModify->setEnabled(true);
    }
    const bool customer = m_mode == 0;
    QString hint;
    switch (index) {
    case client::kName:
        // In search mode the name box shows the search hint; while browsing it returns early and
        // leaves the hint line as it was.
        if (m_search)
            hint = QStringLiteral("[번지,상호,전화번호 뒤4자리로 검색]");
        else if (m_state == StateBrowse)
            return;
        else
            hint = QStringLiteral("상호명을 입력하십시오.");
        break;
    case client::kSaNumber:
        hint = QStringLiteral("사업자번호를 입력하십시오.");
        break;
    case client::kRegist:
        hint = QStringLiteral("업종을 입력하십시오.");
        break;
    case client::kPost:
        hint = QStringLiteral("찾고자 하는 읍/면/동을 입력후 엔터치십시오.");
        // The postal text at entry, which btnPost_Click restores when a lookup brings back nothing
        // new.
        m_postAtFocus = txtInput[client::kPost]->text();
        break;
    case client::kAddr:
        hint = QStringLiteral("번지를 입력하여 주십시오.");
        break;
    case client::kUName:
        hint = QStringLiteral("성명을 입력하십시오.");
        break;
    case client::kBirthDay:
        hint = QStringLiteral("업태를 입력하십시오.");
        break;
    case client::kBase:
        hint = customer ? QStringLiteral("초기미수금을 입력하십시오.")
                        : QStringLiteral("초기미불금을 입력하십시오.");
        break;
    case client::kNote:
        hint = QStringLiteral("기타 사항을 입력 하십시오.");
        break;
    // Only the phone indices reach this branch.
    default:
        hint = QStringLiteral("전화번호를 '-' 없이 입력하십시오.");
        break;
    }
    pnlFunction->setText(hint);
    // Unmasked after the hint is set, so the operator edits plain digits.
    if (isPhone(index)) phoneFocusIn(index);
}

void FrmClient::inputFocusOut(int index)
{
    QLineEdit* box = txtInput[size_t(index)];
    // Apostrophes are stripped from any box as it is left.
    if (box->text().contains(QLatin1Char('\''))) box->setText(withoutApostrophes(box->text()));
    pnlFunction->clear();
    // Clearing the postal code clears the address too.
    if (index == client::kPost && box->text().trimmed().isEmpty()) txtInput[client::kAddr]->clear();
    if (isPhone(index)) phoneFocusOut(index);
}

// Enter, Up, Down and F12 in an input field; true when the key was used.
bool FrmClient::inputKey(int index, int key)
{
    if (key == Qt::Key_Down) {
        MoveFocus(0);
        return true;
    }
    // Up moves back, except in the name box, where it goes to the grid.
    if (key == Qt::Key_Up) {
        if (index == client::kName)
            grdList->setFocus();
        else
            MoveFocus(1);
        return true;
    }
    // F12 in the name box opens the client pick list.
    if (key == Qt::Key_F12 && index == client::kName) {
        SearchPopUp();
        return true;
    }
    if (!ui::isEnterKey(key)) return false;
    switch (index) {
    case client::kName:
        // Enter on the name searches after F3, and otherwise moves on to the business number.
        if (m_search)
            SearchByName();
        else
            FocusField(txtInput[client::kSaNumber]);
        break;
    case client::kSaNumber:
        // Enter on the business number goes to the first phone.
        FocusField(txtInput[client::kTel1]);
        break;
    case client::kPost:
        // An empty postal code moves on; otherwise Enter runs the postal lookup.
        if (txtInput[client::kPost]->text().trimmed().isEmpty())
            MoveFocus(0);
        else
            btnPost_Click();
        break;
    case client::kBase:
        // Enter on the base balance goes to Save for a new record, to Modify for a change, and
        // otherwise moves on.
        if (m_state == StateNew)
            btnSave->setFocus();
        else if (m_state == StateChange)
            btnModify->setFocus();
        else
            MoveFocus(0);
        break;
    case client::kRegist:
        // Enter here goes to Modify for a change or to Save when it is enabled, and otherwise
        // leaves the focus where it is.
        if (m_state == StateChange)
            btnModify->setFocus();
        else if (btnSave->isEnabled())
            btnSave->setFocus();
        break;
    default:
        // An empty phone skips the remaining phones and goes to the postal code.
        if (isPhone(index) && WithoutDashes(txtInput[size_t(index)]->text()).trimmed().isEmpty())
            FocusField(txtInput[client::kPost]);
        else
            MoveFocus(0);
        break;
    }
    return true;
}

bool FrmClient::eventFilter(QObject* watched, QEvent* event)
{
    // Index of the box within txtInput, or -1 for any other watched widget.
    const auto it = std::find(txtInput.begin(), txtInput.end(), watched);
    const int index = it == txtInput.end() ? -1 : int(it - txtInput.begin());
    // The box's own menu takes the focus only while it shows: a paste from it goes over the text and
    // selection the operator left, so a telephone is neither masked nor unmasked meanwhile.
    const bool ownMenu = (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason && isPhone(index);
    // Focus changes on the input boxes drive the hints, the button states and the phone masking.
    if (event->type() == QEvent::FocusIn && index >= 0 && !ownMenu) inputFocusIn(index);
    if (event->type() == QEvent::FocusOut && index >= 0 && !ownMenu) inputFocusOut(index);
    if (event->type() == QEvent::MouseButtonPress && index == client::kAddr) pnlFunction->clear();
    if (event->type() == QEvent::FocusIn && watched == btnMove)
        pnlFunction->setText(m_mode == 1 ? QStringLiteral("현재 구매소의 장소 이전 상태를 표시합니다.")
                                         : QStringLiteral("고객이 이사간 경우를 표시합니다."));
    // Only key presses go further; every other event passes to the default filter.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    // Window-wide keys, handled whichever widget has focus.
    case Qt::Key_F1:
        txtInput[client::kName]->setFocus();
        return true;
    case Qt::Key_F3:
        txtInput[client::kName]->setFocus();
        // The name shown is the last record's: what the operator types next is a new search text.
        txtInput[client::kName]->selectAll();
        pnlFunction->setText(QStringLiteral("[번지,상호,전화번호 뒤4자리로 검색]"));
        // Search mode stays on until btnNew_Click clears it.
        m_search = true;
        return true;
    case Qt::Key_Insert:
        // Insert starts a new record only when IsNewRecordKey accepts the event; otherwise it goes
        // on like any other key.
        if (!IsNewRecordKey(static_cast<QKeyEvent*>(event))) break;
        btnNew_Click();
        return true;
    case Qt::Key_Escape:
        closeWindow();
        return true;
    default:
        break;
    }
    // Input boxes take their keys through inputKey, and a key it does not use (false) reaches the
    // box.
    if (index >= 0) return inputKey(index, key);
    const bool enter = ui::isEnterKey(key);
    // Enter clicks Save or Delete and the arrows move the focus; any other key goes to the button.
    if (watched == btnSave || watched == btnDel) {
        if (enter)
            static_cast<QPushButton*>(watched)->click();
        else if (key == Qt::Key_Up)
            MoveFocus(1);
        else if (key == Qt::Key_Down)
            MoveFocus(0);
        else
            return false;
        return true;
    }
    if (watched == btnMove) {
        // On the move mark, Up returns to the last field on the right, and Down goes to New while
        // browsing or to Save otherwise.
        if (key == Qt::Key_Up)
            FocusField(txtInput[client::kRegist]);
        else if (key == Qt::Key_Down)
            (m_state == StateBrowse ? btnNew : btnSave)->setFocus();
        else
            return false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmClient::btnMap_Click()
{
    // An empty code in the hidden column means no listed record is highlighted.
    const QString code = GetCellText(grdList, 6, grdList->activeRow());
    if (code.isEmpty()) {
        ui::showMessage(m_section == CuSupplier ? QStringLiteral("구매소를 선택하여 주십시요.")
                                                : QStringLiteral("고객을 선택하여 주십시요."),
            AppTitle);
        return;
    }
    // The register stays usable while the editor runs; the change is stored even when it has closed.
    QPointer<FrmClient> self(this);
    // The caption follows a stored outcome: an empty name means no map.
    mapsketch::start({ m_db, code, std::nullopt, false }, [self](mapsketch::Outcome outcome, const QString& name) {
        if (outcome == mapsketch::Outcome::Stored && self)
            self->btnMap->setText(name.isEmpty() ? QStringLiteral("약도없음") : QStringLiteral("약도있음"));
    });
}
