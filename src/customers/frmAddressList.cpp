/*
 * Lists the customers of the open year file (rows whose Section is not 1) and prints the ones the
 * operator marks, either on continuous forms or on label sheets. BuildAddressQuery turns the
 * chosen search kind and the two condition boxes into SQL and parameters; Search loads the result
 * into the grid and records the row count in m_found, which bounds every later walk over the rows.
 * Space and F5 set the Sel column, and isSelected reads it back when PrintLabels or PrintEnvelopes
 * walk rows 1 to m_found. InitForm must run before Search finds anything, since it binds m_db to
 * ActiveDB.
 */
#include "customers/frmAddressList.h"

#include "core/DateBoxes.h"
#include "core/FrmMargin.h"
#include "core/FrmMsg.h"
#include "core/GridHelpers.h"
#include "core/PrintOptions.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPrinter.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The designed grid has this many rows; a longer list makes it longer.
constexpr int kDesignedRows = 499;

// Background of a marked row; MarkRow switches between this and PlainRowColor.
const QColor kSelectedRow(230, 210, 255);

// Shown in the status line while the window is shown or any of its controls gets the focus, and
// cleared on close.
const QString kStatus = QStringLiteral("[항목선택:SPACE]    [선택취소:SPACE]    [항목 이동:↑.↓]");
const QString kPostMask = QStringLiteral("###-###");

// Postal codes are kept as six digits and shown as "###-###"; anything else is shown as stored.
namespace addresslist {
// Sel starts as 'x' on every row, so a fresh list has nothing marked: isSelected counts only "O",
// and ToggleRow takes x or X as unmarked. The column order is the grid's, from ColCName to the
// hidden ColCode.
const QString kSelect
    = QStringLiteral("SELECT C_Name, U_Name, Addr1, "
                     "iif(length(Post) = 6, substr(Post, 1, 3) || '-' || substr(Post, 4), Post) AS PostCode, "
                     "'x' AS Sel, Code FROM Customer WHERE Section <> 1");
} // namespace addresslist

// BirthDay holds either the business condition or a date (the quick-add writes "#yyyy-MM-dd#"); the
// date is taken out of its marks, and a text that is no valid date never meets a bound.
const QString kBirthDate = QStringLiteral("replace(replace(trim(BirthDay, '# '), '/', '-'), '.', '-')");
// GLOB checks the shape and date(x) = x keeps only a text SQLite reads back unchanged, so an
// impossible day such as 2023-02-30 fails. Worked through kBirthDate: "#2001/03/04#" loses its
// marks and becomes "2001-03-04".
const QString kBirthDateValid = QStringLiteral("(%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                                               "AND date(%1) = %1)")
                                    .arg(kBirthDate);

// Label sheets, in twips: label lines 225 apart, eight lines to a label row, eight rows to a sheet.
constexpr int kLabelLine = 225;
constexpr int kLabelRows = 8;
// Two labels to a label row, so a sheet has 16 slots; slot 0 starts a new sheet in PrintLabels.
constexpr int kLabelsPerSheet = 2 * kLabelRows;
// Indexed by the slot's side, 0 for the left label and 1 for the right; the post and address start
// at kLabelLeft, the addressee further right at kNameLeft.
constexpr int kLabelLeft[2] = { 600, 6100 };
constexpr int kNameLeft[2] = { 3800, 9200 };
// The guide's cut line between the two labels of a row stands after 52 columns of its font. A text
// keeps this far from a label's edge; the right label's edge lies as far from the paper's as the left
// label's text does.
constexpr int kCutColumns = 52;
// The left label's texts end this far before the cut line; the right label's end kLabelLeft[0]
// short of the page's width.
constexpr int kLabelGap = 100;
// A text too long for its label is set smaller down to this size, then broken onto a second line:
// the address has two label lines to itself, the name the space down to the cut line.
constexpr double kSmallestPoints = 6;
// Passed both to fitsWithin and to printWithin, so the test and the printing allow the same number
// of lines.
constexpr int kTextLines = 2;
const QString kDear = QStringLiteral("귀하");
// Continuous forms: the lines of the addressee, and the column the text starts at before the margin.
constexpr int kEnvelopeName = 14, kEnvelopeAddr = 16, kEnvelopePost = 18;
// Added to the DM left margin and rounded; a margin of 1.4 gives column 52.4, rounded to 52.
constexpr double kEnvelopeColumn = 51;
constexpr double kEnvelopeRightMargin = 0.25; // inches

// The name with its "귀하", fitted into the room the printer gives it: a name too long even at the
// smallest size loses its end, never the "귀하".
QString addressee(const QString& name, const QString& gap, double width)
{
    // The texts are measured on the shared printer, so the result depends on the font set when
    // this is called.
    const print::LinePrinter& printer = print::printer();
    QString shown = name + gap + kDear;
    // Each failed test shortens the name by one more character behind "…": for "ABCDE" the tries
    // run "ABCDE", "ABCD…", "ABC…" and so on down to "…" with gap and kDear, which is kept without
    // a further test. An empty name yields just the gap and kDear.
    for (qsizetype keep = name.size(); keep > 0
         && !printer.fitsWithin(shown, width, kSmallestPoints, kTextLines);
         --keep)
        shown = name.left(keep - 1) + QStringLiteral("…") + gap + kDear;
    return shown;
}

std::optional<QDate> boxDate(const QString& text)
{
    // Only a complete yyyy-MM-dd parses; a blank or half-typed box gives no date, so
    // BuildAddressQuery sets no bound for it.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// The hourglass and the printer's unit for the length of one print run, put back however it ends.
class PrintRun
{
public:
    // Takes the unit before btnPrint_Click changes it to twips or inches, so every return path
    // puts it back.
    PrintRun()
        : m_unit(print::printer().unit())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~PrintRun()
    {
        print::printer().setUnit(m_unit);
        QApplication::restoreOverrideCursor();
    }
    // Not copyable, so the unit and the cursor are restored exactly once.
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

private:
    print::Unit m_unit;
};

// Where the guide's cut line between the labels stands, in the printer's unit.
double cutLineX()
{
    // The guide is printed in this font at 10 points; the cut line's position is measured in it,
    // and the caller's font is put back afterwards.
    print::LinePrinter& printer = print::printer();
    const QString family = printer.fontName();
    const double points = printer.fontSize();
    const bool bold = printer.fontBold();
    printer.setFontName(QStringLiteral("굴림체"));
    printer.setFontSize(10);
    printer.setFontBold(false);
    // columnWidth belongs to the current font, which is why the font is switched before this line.
    const double x = kCutColumns * printer.columnWidth();
    printer.setFontName(family);
    printer.setFontSize(points);
    printer.setFontBold(bold);
    return x;
}

} // namespace

AddressQuery BuildAddressQuery(int kind, const QString& from, const QString& to)
{
    // Starts from the base list with no parameters; a kind that adds no condition lists every row.
    AddressQuery q { addresslist::kSelect, {} };
    switch (kind) {
    case SearchPost: {
        // The stored codes have no dash, so "120-000" becomes "120000"; as both sides are digit
        // texts of equal length, text order is number order.
        const QString start = WithoutDashes(from).trimmed();
        const QString end = WithoutDashes(to).trimmed();
        if (!start.isEmpty()) {
            q.sql += QStringLiteral(" AND Post >= ?");
            q.params << start;
        }
        if (!end.isEmpty()) {
            q.sql += QStringLiteral(" AND Post <= ?");
            q.params << end;
        }
        break;
    }
    case SearchDistrict:
        if (!from.trimmed().isEmpty()) {
            // Typed wildcards keep their meaning, as the old engine's patterns had them.
            q.sql += QStringLiteral(" AND Addr2 LIKE ?");
            q.params << QString(QLatin1Char('*') + from.trimmed() + QLatin1Char('*'));
        }
        break;
    case SearchBirthday: {
        const auto start = boxDate(from);
        const auto end = boxDate(to);
        // The validity test is added once when either bound is set; with no bound, rows whose
        // BirthDay holds no date are listed too.
        if (start || end) q.sql += QStringLiteral(" AND ") + kBirthDateValid;
        if (start) {
            q.sql += QStringLiteral(" AND %1 >= ?").arg(kBirthDate);
            // ISO dates sort as text in date order, so plain text comparison gives the range.
            q.params << start->toString(Qt::ISODate);
        }
        if (end) {
            q.sql += QStringLiteral(" AND %1 <= ?").arg(kBirthDate);
            q.params << end->toString(Qt::ISODate);
        }
        break;
    }
    default:
        break;
    }
    return q;
}

frmAddressList::frmAddressList()
{
    setWindowTitle(QStringLiteral("DM 출력"));
    // Once listed, it follows the year list to the year it moves to.
    connect(&YearNews::hub(), &YearNews::opened, this, [this] {
        // m_db is null until InitForm has run, so a window never listed ignores the news; one
        // already on the newly opened file is not reloaded.
        if (m_db && m_db != ActiveDB) InitForm();
    });
    // Closing the window leaves the object alive for the next opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    // Every control's keys come here first, as the window previews them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmAddressList::~frmAddressList() = default;

void frmAddressList::buildControls()
{
    setFont(ui::formFont());

    const QString options[]
        = { QStringLiteral("우편번호별 검색"), QStringLiteral("동별 검색"), QStringLiteral("생일별 검색") };
    auto* kinds = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optSel[size_t(i)] = new QRadioButton(options[i], this);
        optSel[size_t(i)]->setObjectName(QStringLiteral("optSel_%1").arg(i));
        kinds->addWidget(optSel[size_t(i)]);
    }
    kinds->addStretch(1);
    // Checked before the toggled connections exist, so optSel_Click does not run here; the hidden
    // second box and the unmasked inputs are set by hand to match the district search.
    optSel[SearchDistrict]->setChecked(true);

    const QString titles[] = { QStringLiteral("검색조건"), QStringLiteral("끝 조 건") };
    auto* conditions = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        pnlTitle[size_t(i)] = new QLabel(titles[i], this);
        pnlTitle[size_t(i)]->setObjectName(QStringLiteral("pnlTitle_%1").arg(i));
        pnlTitle[size_t(i)]->setFrameShape(QFrame::Panel);
        pnlTitle[size_t(i)]->setAlignment(Qt::AlignCenter);
        txtInput[size_t(i)] = new ui::MaskEdit(this);
        txtInput[size_t(i)]->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        conditions->addWidget(pnlTitle[size_t(i)]);
        conditions->addWidget(txtInput[size_t(i)], 1);
    }
    // The district search needs one condition, so the end title and box start hidden.
    pnlTitle[1]->hide();
    txtInput[1]->hide();
    btnSearch = ui::makeButton(this, "btnSearch", QStringLiteral("검색(&S)"));
    btnPrint = ui::makeButton(this, "btnPrint", QStringLiteral("인쇄(&P)"));
    btnSetting = ui::makeButton(this, "btnSetting", QStringLiteral("설정(&T)"));
    btnMargin = ui::makeButton(this, "btnMargin", QStringLiteral("여백설정(&M)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnSearch, btnPrint, btnSetting, btnMargin, btnExit })
        buttons->addWidget(b);
    buttons->addStretch(1);

    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    pnlFunction->setFrameShape(QFrame::Panel);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    // Columns are numbered from 1 with headers in row 0, and ColCode is the last one.
    grdList->setMaxCols(ColCode);
    grdList->setMaxRows(kDesignedRows);
    const char* const headers[] = { "상 호 명", "사업자NO", "주               소", "우편번호", "", "" };
    // The code column has no width and is hidden; it is what Space checks to know a row holds a
    // counterpart.
    const double widths[] = { 16, 10, 40, 8, 2.5, 0 };
    for (int c = ColCName; c <= ColCode; ++c) {
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
        grdList->setColWidth(c, widths[c - 1]);
    }
    grdList->setColHidden(ColCode, true);
    grdList->fitColWidth(ColCName, widest::firmName());
    grdList->fitColWidth(ColAddr, widest::address());
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* main = new QVBoxLayout(this);
    main->addLayout(kinds);
    main->addLayout(conditions);
    main->addLayout(buttons);
    main->addWidget(pnlFunction);
    main->addWidget(grdList, 1);
    resize(760, 520);

    const QList<QWidget*> order { optSel[0], optSel[1], optSel[2], txtInput[0], txtInput[1], btnSearch,
        btnPrint, btnSetting, btnMargin, btnExit, grdList };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (int i = 0; i < 3; ++i) {
        // toggled fires for the button turned off as well; only the one turned on runs
        // optSel_Click.
        connect(optSel[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optSel_Click(i);
        });
    }
    connect(btnSearch, &QPushButton::clicked, this, &frmAddressList::btnSearch_Click);
    connect(btnPrint, &QPushButton::clicked, this, &frmAddressList::btnPrint_Click);
    connect(btnSetting, &QPushButton::clicked, this, &frmAddressList::btnSetting_Click);
    connect(btnMargin, &QPushButton::clicked, this, &frmAddressList::btnMargin_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmAddressList::closeWindow);
    // Space is taken from the grid even on the header or an empty row; a row with a code is
    // toggled and the cursor moves one row down.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key != Qt::Key_Space) return;
        *consume = true;
        const int row = grdList->activeRow();
        if (row < 1 || grdList->cellText(ColCode, row).isEmpty()) return;
        ToggleRow(row);
        grdList->setActiveCell(ColCName, row + 1);
    });
    connect(grdList, &grid::Grid::focusEntered, this, [this] { ShowHint(grdList); });
}

void frmAddressList::InitForm()
{
    // The year the sales entry's list shows, as the register beside it.
    m_db = ActiveDB;
    // The caption names the year of the file just bound.
    setWindowTitle(CaptionWithYear(QStringLiteral("DM 출력"), m_db));
    Search();
}

void frmAddressList::Search()
{
    // The second box is read even when hidden; the district search uses only the first.
    const AddressQuery q = BuildAddressQuery(m_kind, txtInput[0]->displayText(), txtInput[1]->displayText());
    // The colours are set before the load and again after it, since a list longer than
    // kDesignedRows grows maxRows and the added rows need the plain colour too.
    ClearSheet(grdList);
    SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(), PlainRowColor);
    // The engine's refusal has been shown by OpenDBOn; the list then stays empty.
    RsPtr rs = m_db ? OpenDBOn(q.sql, m_db, q.params) : nullptr;
    // A failed query leaves m_found at 0, so SelectAll and both print paths do nothing.
    m_found = rs ? rs->recordCount() : 0;
    if (rs) {
        grdList->loadRecordset(*rs, kDesignedRows);
        SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(), PlainRowColor);
    }
    grdList->setColHidden(ColCode, true);
}

void frmAddressList::btnSearch_Click()
{
    Search();
    grdList->setFocus();
}

void frmAddressList::optSel_Click(int index)
{
    // Indexes outside the three search kinds are ignored.
    if (index < SearchPost || index > SearchBirthday) return;
    m_kind = index;
    const bool range = index != SearchDistrict;
    pnlTitle[0]->setText(range ? QStringLiteral("시작 조건") : QStringLiteral("검색 조건"));
    pnlTitle[1]->setVisible(range);
    txtInput[1]->setVisible(range);
    // Postal and birthday searches get their masks, the district search none; both boxes are
    // emptied so no text from the previous kind stays as a condition.
    const QString pattern = index == SearchPost ? kPostMask : index == SearchBirthday ? DateBoxMask : QString();
    for (ui::MaskEdit* box : txtInput) {
        box->setPattern(pattern);
        box->clear();
    }
}

bool frmAddressList::isSelected(int row) const
{
    return grdList->cellText(ColSel, row).toUpper() == QLatin1String("O");
}

void frmAddressList::MarkRow(int row, bool selected)
{
    grdList->setCellText(ColSel, row, selected ? QStringLiteral("O") : QStringLiteral("X"));
    SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row, selected ? kSelectedRow : PlainRowColor);
}

void frmAddressList::ToggleRow(int row)
{
    const QString mark = grdList->cellText(ColSel, row);
    // x or X marks the row; any other mark, in practice "O", clears it.
    MarkRow(row, mark == QLatin1String("x") || mark == QLatin1String("X"));
}

void frmAddressList::SelectAll()
{
    // Every listed row gets the opposite of m_selectAll whatever its own mark, then the flag
    // flips, so F5 alternates between marking and clearing all rows.
    for (int row = 1; row <= m_found; ++row)
        MarkRow(row, !m_selectAll);
    m_selectAll = !m_selectAll;
}

// A partly typed postal code is widened: a start fills its blanks with 0, an end with 9. A box with
// nothing typed stays empty, so it sets no bound.
void frmAddressList::FillPartialPost(int index)
{
    ui::MaskEdit* box = txtInput[size_t(index)];
    if (m_kind != SearchPost || box->isBlank()) return;
    QString text = box->displayText();
    // A start box showing "12" with blanks becomes "120-000" and an end box "129-999", so the
    // search covers 120000 to 129999.
    text.replace(QLatin1Char(' '), index == 0 ? QLatin1Char('0') : QLatin1Char('9'));
    box->setText(text);
}

void frmAddressList::ShowHint(QObject* watched)
{
    QString hint;
    // A control not listed here leaves the current hint in place.
    if (watched == optSel[SearchPost])
        hint = QStringLiteral("검색 조건을 우편번호로 설정합니다.");
    else if (watched == optSel[SearchDistrict])
        hint = QStringLiteral("검색 조건을 동명으로 설정합니다.");
    else if (watched == optSel[SearchBirthday])
        hint = QStringLiteral("검색 조건을 생일로 설정합니다.");
    else if (watched == txtInput[0])
        hint = m_kind == SearchDistrict ? QStringLiteral("동명을 입력하십시오.")
                                        : QStringLiteral("시작 조건을 입력하십시오.");
    else if (watched == txtInput[1])
        hint = QStringLiteral("끝 조건을 입력하십시오.");
    else if (watched == grdList)
        hint = QStringLiteral(
            "인쇄할 항목을 선택하십시오. [항목선택:SPACE] [선택취소:SPACE] [F5:전체선택 및 해제]");
    else
        return;
    pnlFunction->setText(hint);
}

void frmAddressList::btnPrint_Click()
{
    // The hourglass stays on through the choice dialog and the whole run.
    const PrintRun run;
    FrmMsg* question = ui::Forms::get<FrmMsg>();
    question->InitForm(0, QStringLiteral("DM출력"), QStringLiteral("출력할 방법을 선택하세요."),
        QStringLiteral("연속용지(&D)"), QStringLiteral("라벨지(&L)"), QStringLiteral("인쇄취소(&C)"));
    ui::runModal(question);

    print::LinePrinter& printer = print::printer();
    // The second button runs the label sheets, the first the continuous forms; any other answer,
    // including cancel, prints nothing.
    switch (MsgChoice) {
    case 2:
        printer.setUnit(print::Unit::Twips);
        // PrintLabels has already shown its own failure, so only the success message is skipped.
        if (!PrintLabels()) return;
        break;
    case 1: {
        SelectDmPrinter();
        SetDmFont();
        LoadDmMargins();
        bool done = PrintEnvelopes();
        // endDoc is called only when every page went out; the error is read before killDoc so the
        // message names the failure that stopped the run.
        if (done) done = printer.endDoc();
        const print::Error error = printer.lastError();
        if (!done) printer.killDoc();
        // The saved printer is put back whether the run succeeded or not.
        RestorePrinter();
        if (!done) {
            ShowPrintError(error);
            return;
        }
        break;
    }
    default:
        ShowTimedMessage(QStringLiteral("인쇄를 취소하셨습니다."), 500);
        return;
    }
    ShowTimedMessage(QStringLiteral("인쇄를 완료하였습니다."), 2000);
}

// A sheet's guide is printed with its first label, so no run starts a job or a sheet that no label
// fills: nothing selected prints nothing, and a full last sheet is the last one.
bool frmAddressList::PrintLabels()
{
    print::LinePrinter& printer = print::printer();
    // slot runs 0 to 15 across a sheet; started tells whether a page exists, so newPage comes
    // before every sheet but the first.
    int slot = 0;
    bool started = false;
    double cutLine = 0;
    for (int row = 1; row <= m_found; ++row) {
        if (!isSelected(row)) continue;
        if (slot == 0) {
            if (started) printer.newPage();
            printer.setCurrentX(0);
            printer.setCurrentY(0);
            // A guide that fails ends the job at once and stops the run.
            if (!PrintLabelGuide()) {
                printer.killDoc();
                ui::showMessage(QStringLiteral("프린터가 제대로 설정되어 있지않습니다."), AppTitle);
                return false;
            }
            started = true;
            // Measured once per sheet, after the guide has left the label font set.
            cutLine = cutLineX();
        }
        const int side = slot % 2;
        const int labelRow = slot / 2;
        QString name = grdList->cellText(ColCName, row);
        // Labels fall back to the second column when the firm name is blank.
        if (name.trimmed().isEmpty()) name = grdList->cellText(ColUName, row);
        const double right = side == 0 ? cutLine - kLabelGap : printer.pageWidth() - kLabelLeft[0];
        const auto place = [&](int line, int left, const QString& text) {
            printer.setCurrentY(line * kLabelLine);
            printer.setCurrentX(left);
            printer.printWithin(text, right - left, kSmallestPoints, kTextLines);
        };
        place(kLabelRows * labelRow + 3, kLabelLeft[side], grdList->cellText(ColPost, row));
        place(kLabelRows * labelRow + 5, kLabelLeft[side], grdList->cellText(ColAddr, row));
        place(kLabelRows * labelRow + 7, kNameLeft[side],
            addressee(name, QStringLiteral("  "), right - kNameLeft[side]));
        // The first printer error ends the walk; endDoc below then decides the outcome.
        if (printer.lastError().isSet()) break;
        slot = (slot + 1) % kLabelsPerSheet;
    }
    if (!started) return true;
    if (printer.endDoc()) return true;
    const print::Error error = printer.lastError();
    printer.killDoc();
    ShowPrintError(error);
    return false;
}

bool frmAddressList::PrintLabelGuide()
{
    print::LinePrinter& printer = print::printer();
    printer.setFontName(QStringLiteral("굴림체"));
    printer.setFontSize(10);
    printer.setFontBold(false);
    QStringList dashes;
    // 53 dashes joined by blanks make the cut line; the side line's bar stands in column 53, just
    // past kCutColumns, where cutLineX places the cut.
    for (int i = 0; i < 53; ++i)
        dashes << QStringLiteral("-");
    const QString cutLine = dashes.join(QLatin1Char(' '));
    const QString sideLine = QString(52, QLatin1Char(' ')) + QLatin1Char('|');
    printer.printLine(QStringLiteral(" "));
    printer.printLine(cutLine);
    // A blank line and a cut line, then eight label rows of eight side lines each closed by a cut
    // line: 74 guide lines in all.
    for (int labelRow = 0; labelRow < kLabelRows; ++labelRow) {
        for (int line = 0; line < 8; ++line)
            printer.printLine(sideLine);
        printer.printLine(cutLine);
    }
    // Leaves the labels' own font set for the texts that follow.
    printer.setFontName(QStringLiteral("굴림"));
    printer.setFontSize(10);
    printer.setFontBold(true);
    return !printer.lastError().isSet();
}

void frmAddressList::SelectDmPrinter()
{
    SelectPrinterFor(PrintKindSection(PrintKindDM));
}

void frmAddressList::SetDmFont()
{
    print::LinePrinter& printer = print::printer();
    printer.setUnit(print::Unit::Inches);
    printer.setFontName(QStringLiteral("굴림체"));
    printer.setFontSize(12);
    printer.setFontBold(true);
}

void frmAddressList::LoadDmMargins()
{
    const PrintOffsets offsets = DocumentOffsets(PrintKindDM);
    m_leftMargin = offsets.left;
    m_topMargin = offsets.top;
}

void frmAddressList::SetDmLine(int n)
{
    print::LinePrinter& printer = print::printer();
    printer.setCurrentY(printer.fromInches((n + m_topMargin) / 6.0));
}

void frmAddressList::RestorePrinter()
{
    RestoreSavedPrinter();
}

bool frmAddressList::PrintEnvelopes()
{
    print::LinePrinter& printer = print::printer();
    const int column = int(std::nearbyint(m_leftMargin + kEnvelopeColumn));
    // The form's texts end short of the paper's edge.
    const auto right = [&] { return printer.pageWidth() - printer.fromInches(kEnvelopeRightMargin); };
    // Where the column starts, one column width per column before it, which bounds the addressee's
    // room.
    const double from = (column - 1) * printer.columnWidth();
    for (int row = 1; row <= m_found; ++row) {
        if (!isSelected(row)) continue;
        // Envelopes prefer the second column and fall back to the firm name only when it is empty;
        // labels do the opposite.
        QString name = grdList->cellText(ColUName, row);
        if (name.isEmpty()) name = grdList->cellText(ColCName, row);
        const auto line = [&](int n, const QString& text) {
            SetDmLine(n);
            printer.tab(column);
            printer.printWithin(text, right() - printer.currentX(), kSmallestPoints, kTextLines);
            printer.endLine();
        };
        line(kEnvelopeName, addressee(name, QStringLiteral(" "), right() - from));
        line(kEnvelopeAddr, grdList->cellText(ColAddr, row));
        line(kEnvelopePost, grdList->cellText(ColPost, row));
        // One page per addressee; a printer error stops the run after that page.
        printer.newPage();
        if (printer.lastError().isSet()) return false;
    }
    return true;
}

void frmAddressList::ShowPrintError(const print::Error& error)
{
    // With no PDF folder, no output file and no current printer, or with an empty error text, the
    // driver message is shown instead of the engine's words.
    const bool noPrinter = print::pdfFolder().isEmpty() && print::printer().outputFile().isEmpty()
        && print::currentPrinter().isEmpty();
    const QString text = noPrinter || error.description.isEmpty()
        ? QStringLiteral("프린터 드라이브가 없습니다.\r\n프린터 드라이버를 설치하여 주십시요.")
        : error.description;
    ui::showMessage(text, QStringLiteral("프린터 오류"), ui::Buttons::Ok, ui::Icon::Critical);
}

void frmAddressList::btnSetting_Click()
{
    frmPrinter* dialog = ui::Forms::get<frmPrinter>();
    dialog->InitForm(PrintKindDM);
    ui::runModal(dialog);
}

void frmAddressList::btnMargin_Click()
{
    FrmMargin* dialog = ui::Forms::get<FrmMargin>();
    dialog->InitForm(PrintKindDM);
    ui::runModal(dialog);
}

void frmAddressList::closeWindow()
{
    CloseChildWindow(this);
}

void frmAddressList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moved to the top left of the frame's area only on the first showing; later showings keep
    // where the operator left it.
    if (!m_placed) {
        m_placed = true;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->move(0, 0);
    }
    SetStatus(kStatus);
}

void frmAddressList::closeEvent(QCloseEvent* event)
{
    // Takes back the status line set when the window was shown.
    SetStatus(QString());
    event->accept();
}

bool frmAddressList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The focus comes back into the window whenever it becomes active again.
        SetStatus(kStatus);
        ShowHint(watched);
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving a postal box widens a partly typed code before the next search reads it.
        if (watched == txtInput[0]) FillPartialPost(0);
        if (watched == txtInput[1]) FillPartialPost(1);
    }
    // Everything that is not a key press goes its usual way.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = ui::isEnterKey(key);
    // F5 and Escape act from any control and are not passed on.
    if (key == Qt::Key_F5) {
        SelectAll();
        return true;
    }
    if (key == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    // Enter on a search kind moves straight to the first condition box.
    if (enter && (watched == optSel[0] || watched == optSel[1] || watched == optSel[2])) {
        txtInput[0]->setFocus();
        return true;
    }
    if (watched == txtInput[0] || watched == txtInput[1]) {
        if (enter || key == Qt::Key_Down) {
            MoveFocus(0);
            return true;
        }
        if (key == Qt::Key_Up) {
            MoveFocus(1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
