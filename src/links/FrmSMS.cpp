/*
 * Builds a window that lists ordinary customers (Section CuGeneral) by one of three options (name,
 * minimum unpaid balance, or no trade since a date) and lets the operator tick rows and hand them
 * to TransFromSpread for text or fax/voice sending. The constructor lays out the widgets, wires
 * the signals and calls Form_Load, and the first show starts a search through a zero-delay timer.
 * SearchCustomers fills the grid's name, phone and note columns; for the date option it also
 * merges last-trade dates read from the neighbouring year files. m_count holds the ticked-row
 * figure in lblCountRec, is adjusted by grdList_ButtonClicked and is reset on every search and
 * option change, while eventFilter validates boxes on focus loss and turns keys into navigation.
 */
#include "links/FrmSMS.h"

#include "core/DateBoxes.h"
#include "core/EntryLimits.h"
#include "core/FrmProgress.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "links/modSMSLink.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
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
#include <QButtonGroup>
#include <QHash>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// Grid columns count from 1 and row 0 holds the headers, so the columns are 1 to 4 and ColNote
// doubles as the column count given to setMaxCols.
enum Col { ColTick = 1, ColName, ColTel, ColNote };

const QColor kWhite(255, 255, 255);

QString todayText()
{
    // Today's date as yyyy-MM-dd text, the form Form_Load writes into the date box.
    return shell::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The date the box holds, or an invalid date.
QDate boxDate(const ui::MaskEdit* box)
{
    // The box's clipped text must read as eight yyyyMMdd digits; anything else gives an invalid
    // QDate, which txtDate_Validate reports.
    return QDate::fromString(box->clipText(), QStringLiteral("yyyyMMdd"));
}

} // namespace

FrmSMS::FrmSMS()
{
    setWindowTitle(QStringLiteral("문자 전송(SMS)"));

    Frame1 = new QGroupBox(QStringLiteral("전송조건 검색"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QButtonGroup(this);
    // Button ids 0 to 2 match the optFilter indexes and what option() returns: 0 by name, 1 by
    // balance, 2 by last trade date.
    const QString optionTexts[] = { QStringLiteral("전  체:"), QStringLiteral("미수금:"), QStringLiteral("거래일:") };
    for (int i = 0; i < 3; ++i) {
        optFilter[size_t(i)] = new QRadioButton(optionTexts[i], Frame1);
        optFilter[size_t(i)]->setObjectName(QStringLiteral("optFilter_%1").arg(i));
        options->addButton(optFilter[size_t(i)], i);
    }
    const QString labelTexts[] = { QStringLiteral("선택수:"), QStringLiteral("이상"), QString(),
        QStringLiteral("이후 무거래"),
        QStringLiteral("- 전송시 자동으로 휴대폰번호만 걸러줍니다. 일반전화번호는 제외됩니다.") };
    for (int i = 0; i < 5; ++i) {
        // Labels 1 and 3 sit in the group box's grid; the rest belong to the window: 0 beside the
        // count, 4 under the grid, and 2 is hidden and never laid out.
        Label1[size_t(i)] = new QLabel(labelTexts[i], i == 1 || i == 3 ? static_cast<QWidget*>(Frame1) : this);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    Label1[2]->hide();

    txtName = new QLineEdit(Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setToolTip(QStringLiteral("거래처명"));
    ui::fitLineEditTo(txtName, widest::firmName());
    txtBalance = new QLineEdit(Frame1);
    txtBalance->setObjectName(QStringLiteral("txtBalance"));
    txtBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::readDigitsAsDigits(txtBalance);
    // Digits only, also when pasted; the group separators are the window's own.
    txtBalance->setValidator(new ui::NumberValidator(QStringLiteral("[0-9,]{0,13}"), txtBalance));
    // Sized for the widest int text, so any balance the box can hold stays visible.
    ui::fitLineEditTo(txtBalance, QStringLiteral("-2,147,483,648"));
    txtDate_2 = new ui::MaskEdit(DateBoxMask, Frame1);
    txtDate_2->setObjectName(QStringLiteral("txtDate_2"));
    chkNoTrade = new QCheckBox(QStringLiteral("미거래"), Frame1);
    chkNoTrade->setObjectName(QStringLiteral("chkNoTrade"));

    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(optFilter[0], 0, 0);
    frame->addWidget(txtName, 0, 1, 1, 2);
    frame->addWidget(optFilter[1], 1, 0);
    frame->addWidget(txtBalance, 1, 1);
    frame->addWidget(Label1[1], 1, 2);
    frame->addWidget(optFilter[2], 2, 0);
    frame->addWidget(txtDate_2, 2, 1);
    frame->addWidget(Label1[3], 2, 2);
    frame->addWidget(chkNoTrade, 2, 3);
    frame->setColumnStretch(4, 1);

    ChkAll = new QCheckBox(QStringLiteral("전체 선택"), this);
    ChkAll->setObjectName(QStringLiteral("ChkAll"));
    QFont bold(QStringLiteral("굴림"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    ChkAll->setFont(bold);
    lblCountRec = new QLabel(QStringLiteral("0"), this);
    lblCountRec->setObjectName(QStringLiteral("lblCountRec"));
    lblCountRec->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for a six-digit count with its separator, plus a little padding for the panel
    // frame.
    lblCountRec->setMinimumWidth(lblCountRec->fontMetrics().horizontalAdvance(QStringLiteral("999,999")) + 8);
    lblCountRec->setFrameShape(QFrame::Panel);

    btnSearch = ui::makeButton(this, "btnSearch", QStringLiteral("검색(&S)"));
    btnTrans[0] = ui::makeButton(this, "btnTrans_0", QStringLiteral("문자전송"));
    btnTrans[1] = ui::makeButton(this, "btnTrans_1", QStringLiteral("팩스/음성"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("종료(&X)"));

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setMaxCols(ColNote);
    grdList->setMaxRows(0);
    // The tick column is a check cell whose text "1" means ticked, which is how toggleRow and
    // ChkAll_Click read it.
    grdList->setColumnType(ColTick, grid::CellType::Check);
    const char* const headers[] = { "선택", "거래처명", "전화 번호", "비 고 " };
    for (int c = ColTick; c <= ColNote; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setEditable(true);
    // Only the tick column stays editable; the data columns are locked, so clicking a row can only
    // tick it.
    for (int c = ColName; c <= ColNote; ++c)
        grdList->setColumnLocked(c, true);
    grdList->fitColWidth(ColTick, QStringLiteral("선택"));
    grdList->fitColWidth(ColName, widest::firmName());
    grdList->fitColWidth(ColTel, widest::phone());
    grdList->fitColWidth(ColNote, QStringLiteral("-2,147,483,648"));
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(btnSearch);
    side->addWidget(btnTrans[0]);
    side->addWidget(btnTrans[1]);
    side->addWidget(btnExit);
    top->addLayout(side);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(ChkAll);
    ticks->addStretch(1);
    ticks->addWidget(Label1[0]);
    ticks->addWidget(lblCountRec);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(ticks);
    main->addWidget(grdList, 1);
    main->addWidget(Label1[4]);
    // A fixed frame that may be minimised, never maximised; wider when the contents need it.
    SetFormSize(this, 560 * 15, 520 * 15, true);

    const QList<QWidget*> order { optFilter[0], txtName, optFilter[1], txtBalance, optFilter[2], txtDate_2, chkNoTrade,
        btnSearch, btnTrans[0], btnTrans[1], btnExit, ChkAll, grdList };
    // Each widget's tab successor is the next one in the list, from the name option down to the
    // grid.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The window sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    for (int i = 0; i < 3; ++i)
        connect(optFilter[size_t(i)], &QRadioButton::clicked, this, [this, i] { optFilter_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(btnTrans[size_t(i)], &QPushButton::clicked, this, [this, i] { btnTrans_Click(i); });
    connect(btnSearch, &QPushButton::clicked, this, &FrmSMS::btnSearch_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmSMS::btnExit_Click);
    connect(ChkAll, &QCheckBox::clicked, this, &FrmSMS::ChkAll_Click);
    connect(chkNoTrade, &QCheckBox::clicked, this, &FrmSMS::chkNoTrade_Click);
    connect(grdList, &grid::Grid::buttonClicked, this, &FrmSMS::grdList_ButtonClicked);
    connect(grdList, &grid::Grid::cellDoubleClicked, this, &FrmSMS::grdList_DblClick);
    connect(grdList, &grid::Grid::blockSelected, this, &FrmSMS::grdList_BlockSelected);
    // Space or Enter on the grid is consumed and toggles the active row instead; row 0 is the
    // header and is never toggled.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key != Qt::Key_Space && !ui::isEnterKey(key)) return;
        *consume = true;
        if (grdList->activeRow() >= 1) toggleRow(grdList->activeRow());
    });

    Form_Load();
}

void FrmSMS::Form_Load()
{
    // Resets the window to the name option with an empty list, a zero balance and today's date;
    // the balance, date and no-trade controls start disabled to match.
    grdList->setMaxRows(0);
    txtBalance->setText(QStringLiteral("0"));
    txtDate_2->setText(todayText());
    optFilter[0]->setChecked(true);
    txtBalance->setEnabled(false);
    txtDate_2->setEnabled(false);
    chkNoTrade->setEnabled(false);
    // Makes the next show focus the name box and run a search.
    m_firstActivation = true;
    setCount(0);
}

void FrmSMS::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_placed is set only once the parent is an MDI subwindow inside an area, so placement is
    // retried on later shows until then.
    if (!m_placed) {
        // At the top of the main window's client area, centred across it.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && sub->mdiArea()) {
            m_placed = true;
            const int width = sub->mdiArea()->viewport()->width();
            // For example, a viewport 1000 wide and a subwindow 560 wide give x = 220; a subwindow
            // wider than the viewport is clamped to 0.
            sub->move(std::max(0, (width - sub->width()) / 2), 0);
        }
    }
    if (m_firstActivation) {
        m_firstActivation = false;
        txtName->setFocus();
        // Deferred, so the window finishes showing before the search opens its progress window.
        QTimer::singleShot(0, this, &FrmSMS::btnSearch_Click);
    }
}

int FrmSMS::option() const
{
    for (int i = 0; i < 3; ++i)
        if (optFilter[size_t(i)]->isChecked()) return i;
    // Falls back to the name option when no button is checked.
    return 0;
}

void FrmSMS::setCount(int count)
{
    m_count = count;
    lblCountRec->setText(QString::number(count));
}

void FrmSMS::btnSearch_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every early return in SearchCustomers still comes back here, so the wait cursor is always
    // restored.
    SearchCustomers();
    QApplication::restoreOverrideCursor();
}

void FrmSMS::chkNoTrade_Click()
{
    // Ticking or unticking "no trade" changes which rows are listed, so the search is rerun at
    // once.
    btnSearch_Click();
}

QString FrmSMS::LastTradeDate(qint64 code)
{
    RsPtr rs;
    // The first ten characters of DealDate are the day; yyyy-MM-dd text sorts in date order, so
    // max gives the latest day.
    if (!OpenRecordsetChecked(ActiveDB, rs,
            QStringLiteral("SELECT max(substr(DealDate, 1, 10)) AS LastDate FROM Trade WHERE CuCode = ?"), { code }))
        return {};
    // An aggregate returns one row even when there are no trades, with a null value that reads as
    // empty text; a failed query also gives empty text.
    return rs->eof() ? QString() : rs->value(QStringLiteral("LastDate")).toString();
}

QString FrmSMS::CustomerListSql(int opt, bool narrowed)
{
    // The last trade date comes with each customer from the same statement: one query per customer
    // took seconds on a big year. The expression is LastTradeDate's, so both give the same text.
    QString sql = QStringLiteral("SELECT C_Name, Tel_Home, Tel_Home2, Tel_Home3, Tel_Home4, Code, TotNoPay");
    // Only the date option carries LastDate. It never adds a WHERE condition, because the date
    // filtering happens in SearchCustomers.
    if (opt == 2)
        sql += QStringLiteral(", (SELECT max(substr(DealDate, 1, 10)) FROM Trade WHERE Trade.CuCode = Customer.Code) AS LastDate");
    sql += QStringLiteral(" FROM Customer WHERE Section = ?");
    if (opt == 0 && narrowed) sql += QStringLiteral(" AND seen_name(C_Name) LIKE ?");
    // For example, option 1 narrowed gives "... FROM Customer WHERE Section = ? AND TotNoPay >= ?
    // ORDER BY C_Name", with parameters Section then the balance.
    if (opt == 1 && narrowed) sql += QStringLiteral(" AND TotNoPay >= ?");
    return sql + QStringLiteral(" ORDER BY C_Name");
}

void FrmSMS::SearchCustomers()
{
    // The list, the all-tick box and the count are cleared first, so every early return below
    // leaves an empty list.
    grdList->setMaxRows(0);
    ChkAll->setChecked(false);
    setCount(0);

    const int opt = option();
    // The first parameter fills the Section placeholder; a name or balance, when given, fills the
    // second.
    QVariantList params { int(CuGeneral) };
    bool narrowed = false;
    // A name is looked up as the name it is, also one stored with a blank at an end by an earlier build.
    const QString name = text::asName(txtName->text());
    if (opt == 0 && !name.isEmpty()) {
        narrowed = true;
        // The name goes in between asterisks as the pattern for the seen_name LIKE condition.
        params << QStringLiteral("*") + name + QStringLiteral("*");
    } else if (opt == 1 && !txtBalance->text().isEmpty()) {
        const std::optional<double> balance = text::readTypedFigure(txtBalance->text());
        if (!balance) {
            ui::showMessage(MsgNotANumber, AppTitle);
            txtBalance->setFocus();
            return;
        }
        narrowed = true;
        // Rounded to a whole number for the comparison with TotNoPay.
        params << qint64(std::llround(*balance));
    }
    // A customer's last trade may lie in the year file before or after this one (in January most
    // customers last bought in December): each is read too, as the start-up's pass leaves it.
    QHash<qint64, QString> elsewhere;
    if (opt == 2) {
        const std::optional<int> year = YearOf(ActiveDB);
        // With no known year for the active file, no neighbour files are read and only this file's
        // dates count.
        const std::vector<int> others = year ? std::vector<int> { *year - 1, *year + 1 } : std::vector<int> {};
        for (const int other : others) {
            QString refusal;
            const DbPtr db = OpenNeighbourYear(YearFilePath(other), &refusal);
            // A refusal text stops the whole search with a warning; a null connection without one
            // is simply skipped.
            if (!refusal.isEmpty()) {
                ui::showMessage(refusal, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
                return;
            }
            if (!db) continue;
            // A customer the re-carry joined to its record of the next year traded under the other
            // record's code in the other file.
            QHash<qint64, qint64> codeHere;
            // Either way codeHere ends up keyed by the other file's code, with this file's code as
            // the value, which is how the lookup below uses it; the later file's map is inverted
            // to get that direction.
            if (other < *year) {
                codeHere = JoinedCounterparts(*ActiveDB, YearFileName(other));
            } else {
                const QHash<qint64, qint64> joined = JoinedCounterparts(*db, YearFileName(*year));
                for (auto at = joined.cbegin(); at != joined.cend(); ++at)
                    codeHere.insert(*at, at.key());
            }
            const bool read = db->forEachRow(QStringLiteral("SELECT CuCode, max(substr(DealDate, 1, 10)) FROM Trade "
                                                            "WHERE CuCode IS NOT NULL AND DealDate IS NOT NULL GROUP BY CuCode"),
                {}, [&elsewhere, &codeHere](const dao::RowView& row) {
                    // A code with no entry maps to itself. An entry starts as empty text, which is
                    // below any date, so max keeps the latest day per customer across both
                    // neighbour files.
                    QString& last = elsewhere[codeHere.value(row.integer(0), row.integer(0))];
                    last = std::max(last, row.text(1));
                });
            // A failed read also stops the search, with the neighbour file's own error.
            if (!read) {
                ui::showMessage(NeighbourYearRefusal(YearFilePath(other), db->lastError()), AppTitle, ui::Buttons::Ok,
                    ui::Icon::Warning);
                return;
            }
        }
    }
    const QString sql = CustomerListSql(opt, narrowed);
    RsPtr rs;
    // If the customer query fails, the search ends here with the grid already empty.
    if (!OpenRecordsetChecked(ActiveDB, rs, sql, params)) return;

    auto* progress = new FrmProgress;
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowTitle(QStringLiteral("자료 검색중..."));
    // The bar counts every record read, listed or not, so it ends at recordCount.
    progress->setMax(rs->recordCount());
    progress->setValue(0);
    progress->showNow();

    // The box's digits are turned into the dashed form of the stored dates so the text comparison
    // below orders them; an invalid box date gives empty text, which no note is less than, so
    // nothing is listed.
    const QString before = QDate::fromString(txtDate_2->clipText(), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd"));
    std::vector<QString> names, tels, notes;
    // Looked up once: by name each row and field cost as much as the reading itself.
    const int nameField = rs->fieldIndex(QStringLiteral("C_Name"));
    const int balanceField = rs->fieldIndex(QStringLiteral("TotNoPay"));
    const int dateField = rs->fieldIndex(QStringLiteral("LastDate"));
    const int codeField = rs->fieldIndex(QStringLiteral("Code"));
    const int telFields[] = { rs->fieldIndex(QStringLiteral("Tel_Home")), rs->fieldIndex(QStringLiteral("Tel_Home2")),
        rs->fieldIndex(QStringLiteral("Tel_Home3")), rs->fieldIndex(QStringLiteral("Tel_Home4")) };
    int read = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QString note;
        bool listed = true;
        if (opt == 1) {
            note = text::formatNumber(rs->value(balanceField).toDouble(), QStringLiteral("#,##0"));
        } else if (opt == 2) {
            // The later of this file's last date and the neighbours' last date for the same
            // customer.
            note = std::max(rs->value(dateField).toString(), elsewhere.value(rs->value(codeField).toLongLong()));
            // A customer last trading the day before the box date is listed, one trading on or
            // after it is not. A customer with no trade anywhere has empty text, which is always
            // below the box date, and is listed only when "no trade" is ticked.
            listed = note < before && (!note.isEmpty() || chkNoTrade->isChecked());
        }
        if (listed) {
            // The first phone field is the fallback shown when none of the four holds a mobile
            // number; otherwise the first mobile one wins.
            QString tel = rs->value(telFields[0]).toString();
            for (const int field : telFields) {
                const QString candidate = rs->value(field).toString();
                if (IsMobileNumber(candidate)) {
                    tel = candidate;
                    break;
                }
            }
            names.push_back(rs->value(nameField).toString());
            tels.push_back(tel);
            notes.push_back(note);
        }
        progress->setValue(++read);
    }
    const int rows = int(names.size());
    // The grid is sized first, then each column is filled in bulk from row 1.
    grdList->setMaxRows(rows);
    grdList->setColumnTexts(ColName, 1, std::move(names));
    grdList->setColumnTexts(ColTel, 1, std::move(tels));
    grdList->setColumnTexts(ColNote, 1, std::move(notes));
    // Rows start white; ticking one paints it SelectedRowColor and unticking paints it white
    // again.
    if (rows > 0) SetBlockBackColor(grdList, ColTick, 1, ColNote, rows, kWhite);

    progress->close();
    // The progress window had the activation; the list is where the operator works on.
    if (isVisible()) activateWindow();
    // The new list starts with nothing ticked.
    setCount(0);
}

void FrmSMS::optFilter_Click(int index)
{
    // A different option needs a fresh search, so the old list and its count are dropped.
    grdList->setMaxRows(0);
    setCount(0);
    txtName->setEnabled(index == 0);
    txtBalance->setEnabled(index == 1);
    txtDate_2->setEnabled(index == 2);
    chkNoTrade->setEnabled(index == 2);
    const char* const headers[] = { "비 고", "미수금", "최종거래일" };
    // The clamp keeps the header lookup within the three texts for any index.
    grdList->setCellText(ColNote, 0, QString::fromUtf8(headers[std::clamp(index, 0, 2)]));
    // Balances are right-aligned as figures and dates centred.
    if (index == 1) grdList->setColumnAlignment(ColNote, Qt::AlignRight | Qt::AlignVCenter);
    if (index == 2) grdList->setColumnAlignment(ColNote, Qt::AlignCenter);
}

void FrmSMS::toggleRow(int row)
{
    // "1" means ticked and any other text means unticked, so ChkAll_Click's "0" and the empty text
    // written here both read as unticked.
    const bool ticked = grdList->cellText(ColTick, row) == QLatin1String("1");
    grdList->setCellText(ColTick, row, ticked ? QString() : QStringLiteral("1"));
}

void FrmSMS::grdList_ButtonClicked(int col, int row, bool ticked)
{
    if (col != ColTick) return;
    // The count moves by one for each tick change the grid reports, and the row is repainted to
    // match.
    setCount(m_count + (ticked ? 1 : -1));
    SetBlockBackColor(grdList, ColTick, row, ColNote, row, ticked ? SelectedRowColor() : kWhite);
}

void FrmSMS::grdList_DblClick(int, int row)
{
    // Double-clicks on the header row or past the last row are ignored.
    if (row >= 1 && row <= grdList->maxRows()) toggleRow(row);
}

void FrmSMS::grdList_BlockSelected(int col, int row, int col2, int row2)
{
    // For example, a drag from row 5 up to row 2 toggles rows 2 to 5, clamped to 1 through
    // maxRows; each row is flipped, so ticked rows in the block become unticked.
    for (int r = std::max(1, std::min(row, row2)); r <= std::min(grdList->maxRows(), std::max(row, row2)); ++r)
        toggleRow(r);
    // The cursor ends on the block's bottom-right cell whichever way it was dragged.
    SpreadGoCell(grdList, std::max(col, col2), std::max(row, row2));
}

void FrmSMS::ChkAll_Click()
{
    const int value = ChkAll->isChecked() ? 1 : 0;
    const QString text = QString::number(value);
    for (int row = 1; row <= grdList->maxRows(); ++row) {
        // Only rows whose tick differs from the box are written: "1" when ticking all, "0" when
        // unticking.
        if (grdList->cellText(ColTick, row).toInt() != value) grdList->setCellText(ColTick, row, text);
    }
}

void FrmSMS::btnTrans_Click(int index)
{
    // Index 0 is the text-message button and 1 the fax/voice button; the grid goes along with its
    // tick, name and phone column numbers.
    TransFromSpread(grdList, ColTick, ColName, ColTel, index);
}

void FrmSMS::btnExit_Click()
{
    ui::Forms::unload<FrmSMS>();
}

bool FrmSMS::txtBalance_Validate()
{
    if (txtBalance->text().trimmed().isEmpty()) {
        // An empty box counts as a valid zero and is shown as "0".
        txtBalance->setText(QStringLiteral("0"));
        return true;
    }
    // "1,2" is no 12: separators stand between groups of three.
    const std::optional<double> value = text::readTypedFigure(txtBalance->text());
    if (!value) {
        ui::showMessage(MsgNotANumber, AppTitle);
        return false;
    }
    // Reformatted with group separators, for example "1234567" becomes "1,234,567".
    txtBalance->setText(text::formatNumber(*value, QStringLiteral("#,##0")));
    return true;
}

bool FrmSMS::txtDate_Validate()
{
    if (boxDate(txtDate_2).isValid()) return true;
    ui::showMessage(MsgNotADate, AppTitle);
    return false;
}

bool FrmSMS::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus leaving for another window or a popup is not validated, so switching away never
        // pulls the focus back.
        const bool leftWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (watched == txtBalance && !leftWindow && QApplication::focusWidget() != btnExit && !txtBalance_Validate())
            QTimer::singleShot(0, txtBalance, [box = txtBalance] { box->setFocus(); });
        // The exit button closes without looking at the date.
        if (watched == txtDate_2 && !leftWindow && QApplication::focusWidget() != btnExit && txtDate_2->isEnabled()
            && !txtDate_Validate())
            QTimer::singleShot(0, txtDate_2, [box = txtDate_2] { box->setFocus(); });
        return false;
    }
    if (event->type() == QEvent::FocusIn && (watched == txtName || watched == txtBalance || watched == txtDate_2)) {
        // selectAll is deferred so that a click's cursor placement does not undo the selection.
        QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+A from any control flips the all-tick box and applies it to every row.
    if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
        ChkAll->setChecked(!ChkAll->isChecked());
        ChkAll_Click();
        return true;
    }
    const bool enter = ui::isEnterKey(key->key());
    if (watched == txtName || watched == txtDate_2) {
        if (enter || key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // Enter, Down and Up move between controls as Tab does, with every Enter key passed on
            // as Return.
            KeyToTab(enter ? Qt::Key_Return : key->key());
            return true;
        }
    }
    if (watched == txtBalance) {
        if (enter) {
            MoveFocus(0);
            return true;
        }
        const QString typed = key->text();
        // Printable non-digits, commas included, are dropped as typed; the separators come only
        // from reformatting on validation. Backspace and control keys pass through.
        if (key->key() != Qt::Key_Backspace && !typed.isEmpty() && typed.at(0).isPrint()
            && !(typed.at(0) >= u'0' && typed.at(0) <= u'9'))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
