/*
 * Bulk deletion of purchase, sale and collection lines from the Trade table of the worked year
 * file, limited by kind, an optional period and an optional counterpart. BuildTermDelQuery turns
 * the choices into a DELETE and a count query sharing one WHERE clause and its parameters.
 * btnSearch_Click checks the boxes, has askBeforeDeleting count and confirm, and commits the
 * deletion only when it removed exactly the number the operator agreed to. The hidden txtCusCode
 * carries the picked counterpart's code from FindCounterpart to the deletion; after any deletion
 * the statistics are refreshed and Trade is announced as written.
 */
#include "ledger/frmTermDel.h"

#include "core/DateBoxes.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "customers/FindCustomer.h"
#include "customers/frmClientList.h"
#include "platform/dao/Statistics.h"
#include "platform/shell/Clock.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// nullopt for any text that is not a whole day in StoredDateFormat, an empty box included;
// btnSearch_Click dereferences it only after DatesTyped has accepted both boxes.
std::optional<QDate> boxDate(const ui::MaskEdit* box)
{
    const QDate date = QDate::fromString(box->text().trimmed(), StoredDateFormat);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// A raised caption panel sized to its text plus 16 pixels, so a caption is never clipped.
QLabel* panel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    ui::raisePanel(label);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(caption) + 16);
    return label;
}

// Whether the period lies in the year of the file the deletion runs on, said plainly when it does
// not: that file holds only its own year's lines, so a period of another year, or one reaching over
// the year's end, would delete none or only part of the period's lines and report it as done. Across
// the year's end the deletion is refused rather than run in both files: two files cannot change in
// one transaction, so an interruption could leave one year's lines deleted and the other's not.
bool PeriodInWorkedYear(const QDate& from, const QDate& to)
{
    // No open file, or a file name that holds no year, leaves nothing to check against: the period
    // is accepted as typed.
    const std::optional<int> worked = ActiveDB ? YearOfFileName(QFileInfo(ActiveDB->path()).fileName()) : std::nullopt;
    // Working in 2024: 2024-03-01 ~ 2024-03-31 passes; 2023-12-01 ~ 2024-01-31 reaches over the
    // year's end and gets the first message; 2023-05-01 ~ 2023-05-31 lies wholly in another year
    // and gets the second.
    if (!worked || (from.year() == *worked && to.year() == *worked)) return true;
    if (from.year() != to.year())
        ShowError(QStringLiteral("삭제기간이 %1년과 %2년에 걸쳐 있습니다. 전표는 한 해의 자료 파일에서만 삭제하므로 "
                                 "한 해씩 나누어 삭제하십시오.")
                      .arg(from.year())
                      .arg(to.year()));
    else
        ShowError(QStringLiteral("삭제기간은 %1년인데 지금 작업 중인 자료 파일은 %2년입니다. %1년의 전표는 "
                                 "판매 등록 화면의 연도를 %1년으로 바꾼 뒤 삭제하십시오.")
                      .arg(from.year())
                      .arg(*worked));
    return false;
}

} // namespace

TermDelQuery BuildTermDelQuery(const QList<int>& sections, std::optional<std::pair<QDate, QDate>> period,
    std::optional<qint64> cuCode)
{
    TermDelQuery q;
    QStringList kinds;
    for (int section : sections) {
        // Only the three kinds this window deletes; opening rows never go here.
        if (section == SectionPurchase || section == SectionSale || section == SectionCollect)
            kinds << QString::number(section);
    }
    // Callers pass at least one of the three kinds; a kind named twice only repeats in the list,
    // which changes nothing.
    QString where = QStringLiteral("Section IN (%1)").arg(kinds.join(QLatin1Char(',')));
    if (period) {
        where += QStringLiteral(" AND DealDate BETWEEN ? AND ?");
        // Parameters are added in the order their placeholders appear: the period's two days
        // first, then the counterpart, so the sale kind, January 2024 and counterpart 7 bind as
        // from, to, 7.
        q.params << period->first << period->second;
    }
    if (cuCode) {
        where += QStringLiteral(" AND CuCode = ?");
        q.params << *cuCode;
    }
    q.sql = QStringLiteral("DELETE FROM Trade WHERE ") + where;
    // The same WHERE clause and parameters as the deletion, so the count is exactly what the
    // DELETE would remove at that moment.
    q.countSql = QStringLiteral("SELECT count(*) FROM Trade WHERE ") + where;
    return q;
}

// A fixed-size dialog with a title and close button only; KeepFixedSize holds it at the size its
// layout gives.
frmTermDel::frmTermDel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("전표 일괄 삭제 "));
    setFont(ui::formFont());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    chkDelAll = new QCheckBox(QStringLiteral("기간을 입력하지 않고 모든 데이터 삭제"), this);
    chkDelAll->setObjectName(QStringLiteral("chkDelAll"));
    pnlTitle_2 = panel(this, "pnlTitle_2", QStringLiteral("삭제기간"));
    txtInput_1 = new ui::MaskEdit(DateBoxMask, this);
    txtInput_1->setObjectName(QStringLiteral("txtInput_1"));
    pnlTitle_3 = panel(this, "pnlTitle_3", QStringLiteral("~"));
    txtInput_2 = new ui::MaskEdit(DateBoxMask, this);
    txtInput_2->setObjectName(QStringLiteral("txtInput_2"));
    pnlTitle_0 = panel(this, "pnlTitle_0", QStringLiteral("거래처(&A)"));
    txtInput_0 = new QLineEdit(this);
    txtInput_0->setObjectName(QStringLiteral("txtInput_0"));
    pnlTitle_0->setBuddy(txtInput_0);
    // The counterpart box is sized to a sixteen-character sample of wide syllables.
    ui::fitLineEditTo(txtInput_0, QStringLiteral("가나다라마바사아자차카타파하가나다"));
    Check1_0 = new QCheckBox(QStringLiteral("매입"), this);
    Check1_0->setObjectName(QStringLiteral("Check1_0"));
    Check1_1 = new QCheckBox(QStringLiteral("매출"), this);
    Check1_1->setObjectName(QStringLiteral("Check1_1"));
    Check1_2 = new QCheckBox(QStringLiteral("수금,지불"), this);
    Check1_2->setObjectName(QStringLiteral("Check1_2"));
    btnSearch = ui::makeButton(this, "btnSearch", QStringLiteral("삭 제(&D)"));
    btnClose = ui::makeButton(this, "btnClose", QStringLiteral("닫 기(&C)"));
    txtCusCode = new QLineEdit(this);
    txtCusCode->setObjectName(QStringLiteral("txtCusCode"));
    txtCusCode->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(pnlTitle_2, 0, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(txtInput_1);
    period->addWidget(pnlTitle_3);
    period->addWidget(txtInput_2);
    period->addStretch(1);
    fields->addLayout(period, 0, 1);
    fields->addWidget(pnlTitle_0, 1, 0);
    fields->addWidget(txtInput_0, 1, 1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(Check1_0);
    kinds->addWidget(Check1_1);
    kinds->addWidget(Check1_2);
    kinds->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(chkDelAll);
    main->addLayout(fields);
    main->addLayout(kinds);
    main->addLayout(buttons);
    KeepFixedSize(this);

    setTabOrder(txtInput_1, txtInput_2);
    setTabOrder(txtInput_2, txtInput_0);
    setTabOrder(txtInput_0, btnSearch);
    setTabOrder(btnSearch, btnClose);
    // Tab runs through the date boxes, the name and the buttons, then the kind boxes, with
    // chkDelAll between the second and third kind.
    setTabOrder(btnClose, Check1_0);
    setTabOrder(Check1_0, Check1_1);
    setTabOrder(Check1_1, chkDelAll);
    setTabOrder(chkDelAll, Check1_2);

    connect(chkDelAll, &QCheckBox::clicked, this, &frmTermDel::chkDelAll_Click);
    connect(btnSearch, &QPushButton::clicked, this, &frmTermDel::btnSearch_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A counterpart typed over since its pick is no longer the one picked.
    DropPickWhenTypedOver(txtInput_0, txtCusCode);
    // Only the three text boxes are filtered, for the date fill-in, the emptied-name rule and the
    // arrow and Enter keys.
    for (QWidget* box : { static_cast<QWidget*>(txtInput_0), static_cast<QWidget*>(txtInput_1),
             static_cast<QWidget*>(txtInput_2) })
        box->installEventFilter(this);

    // Loading.
    Label1->setText(QStringLiteral("기간내 모든 전표를 삭제합니다.") + QStringLiteral("\r\n")
        + QStringLiteral("삭제된 전표는 복구되지 않습니다.") + QStringLiteral("\r\n") + QStringLiteral("\r\n")
        + QStringLiteral("※미수금,미불금은 변경되지 않습니다."));
    const QString today = shell::today().toString(StoredDateFormat);
    txtInput_1->setText(today);
    txtInput_2->setText(today);
    txtCusCode->clear();
    txtInput_1->setFocus();
}

void frmTermDel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed and focused on the first show only; later shows keep wherever the dialog was moved.
    if (m_placed) return;
    m_placed = true;
    // Centred across the screen, 1500 twips from its top.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred across the screen using the frame's width, title bar included; 1500 / 15 turns
        // twips into pixels at the usual 15 twips per pixel.
        move(area.x() + (area.width() - frameGeometry().width()) / 2, area.y() + 1500 / 15);
    }
    txtInput_1->setFocus();
}

void frmTermDel::chkDelAll_Click()
{
    // With every day to be deleted, both date boxes are disabled and btnSearch_Click does not read
    // them.
    const bool limited = !chkDelAll->isChecked();
    txtInput_1->setEnabled(limited);
    txtInput_2->setEnabled(limited);
}

void frmTermDel::keepDate(ui::MaskEdit* box)
{
    // An emptied date asks for today; any other text stays as typed, for the deletion to refuse.
    if (box->isBlank()) box->setText(shell::today().toString(StoredDateFormat));
}

void frmTermDel::btnSearch_Click()
{
    // Sections are gathered in check box order and decide both the query's kinds and the names the
    // question lists.
    QList<int> sections;
    if (Check1_0->isChecked()) sections << SectionPurchase;
    if (Check1_1->isChecked()) sections << SectionSale;
    if (Check1_2->isChecked()) sections << SectionCollect;
    if (sections.isEmpty()) {
        ShowError(QStringLiteral("매입이나 매출을 선택해 주세요."));
        return;
    }

    std::optional<std::pair<QDate, QDate>> period;
    if (!chkDelAll->isChecked()) {
        // A date still being typed (the button pressed by its letter) counts as it would on leaving.
        keepDate(txtInput_1);
        keepDate(txtInput_2);
        // Only after this check are both boxes known to hold days, which the boxDate dereferences
        // below rely on.
        if (!DatesTyped({ txtInput_1, txtInput_2 }, MsgNotADate)) return;
        const QDate from = *boxDate(txtInput_1);
        const QDate to = *boxDate(txtInput_2);
        if (from > to) {
            ShowError(QStringLiteral("삭제기간의 시작일이 종료일보다 늦습니다."));
            txtInput_1->setFocus();
            return;
        }
        if (!PeriodInWorkedYear(from, to)) return;
        period = std::make_pair(from, to);
    }

    std::optional<qint64> cuCode;
    // An emptied name box drops any earlier pick, so no counterpart limits the deletion.
    if (txtInput_0->text().isEmpty()) txtCusCode->clear();
    const QString code = txtCusCode->text().trimmed();
    // A name typed without a pick (or over one) limits nothing yet: it is searched, as Enter does,
    // and the deletion waits for the button again.
    if (SearchPendingPick(txtInput_0, txtCusCode, [this] { FindCounterpart(); })) return;
    // Only a code left by a pick is checked here: the counterpart must still exist in the worked
    // file, or nothing is deleted and focus returns to the name.
    if (!code.isEmpty()) {
        // A counterpart deleted since it was chosen is no limit any more: nothing is deleted for it.
        if (!ActiveDB
            || ActiveDB->scalar(QStringLiteral("SELECT 1 FROM Customer WHERE Code = ?"), { code.toLongLong() }).isNull()) {
            ui::showMessage(QStringLiteral("검색하고자 하는 거래처가 없습니다. 다시 검색하여 주십시요."), AppTitle);
            txtInput_0->setFocus();
            return;
        }
        cuCode = code.toLongLong();
    }

    const TermDelQuery q = BuildTermDelQuery(sections, period, cuCode);
    // n stays -1 unless a deletion ran, and -1 leads to the error message below.
    int n = -1;
    int asked = 0;
    // What the operator agreed to is what goes: when another desk changed the count meanwhile, the
    // question is asked again with the new one.
    while (ActiveDB) {
        if (!askBeforeDeleting(q, sections, period, &asked)) return;
        // A count that could not be read leaves n at -1, so the error shown is the file's own
        // lastError.
        if (asked < 0) break; // the file could not be read: said below
        dao::Transaction tx(*ActiveDB);
        if (!tx.isActive()) break;
        n = ActiveDB->execute(q.sql, q.params);
        // A different count means another desk changed the lines since the question: with 10
        // agreed and 2 added meanwhile, 12 are removed, nothing is committed, and the question
        // comes back with 12.
        if (n != asked) {
            if (n < 0) break;
            continue;
        }
        // A failed commit counts as a failed deletion, even though the rows were removed inside
        // the transaction.
        if (!tx.commit()) n = -1;
        break;
    }
    // An error left on the connection is reported even when a row count came back.
    if (n < 0 || (ActiveDB && ActiveDB->lastError().isSet())) {
        const dao::Error error = ActiveDB ? ActiveDB->lastError() : dao::Error {};
        ShowError(QStringLiteral("전표를 삭제하는 중 오류가 발생했습니다.") + QStringLiteral("\r\n")
            + QStringLiteral("오류 번호 : ") + QString::number(error.number) + QStringLiteral("\r\n")
            + QStringLiteral("오류 내용 : ") + error.description);
        return;
    }
    // A deletion in bulk changes the ledger's make-up at once: the planner's figures are measured anew.
    if (n > 0) dao::refreshStatistics(*ActiveDB);
    // Windows listening for written rows, such as the reservation list, are told Trade changed so
    // they can read it again.
    if (n > 0) TellTableWritten(*ActiveDB, QStringLiteral("Trade"));
    if (n > 0)
        ShowTimedMessage(QString::number(n) + QStringLiteral("건의 전표를 삭제했습니다."), 2000);
    else
        ShowTimedMessage(QStringLiteral("삭제할 전표가 없습니다."), 2000);
}

bool frmTermDel::askBeforeDeleting(const TermDelQuery& q, const QList<int>& sections,
    const std::optional<std::pair<QDate, QDate>>& period, int* lines)
{
    // The count runs with the same parameters as the deletion, at the moment of asking.
    const QVariant n = ActiveDB->scalar(q.countSql, q.params);
    if (n.isNull()) {
        *lines = -1;
        return true; // the deletion itself tells why the file cannot be read
    }
    *lines = n.toInt();
    // Nothing to delete is said here and ends the deletion, so btnSearch_Click never runs a DELETE
    // that would remove no rows.
    if (*lines == 0) {
        ShowTimedMessage(QStringLiteral("삭제할 전표가 없습니다."), 2000);
        return false;
    }
    QStringList kinds;
    // The kinds are named by their check box captions, in the same order the sections were
    // gathered.
    if (sections.contains(SectionPurchase)) kinds << Check1_0->text();
    if (sections.contains(SectionSale)) kinds << Check1_1->text();
    if (sections.contains(SectionCollect)) kinds << Check1_2->text();
    // Without a picked code the question names every counterpart, whatever text the name box
    // shows.
    const QString counterpart = txtCusCode->text().trimmed().isEmpty() ? QStringLiteral("모든 거래처") : txtInput_0->text();
    const QString days = period ? period->first.toString(StoredDateFormat) + QStringLiteral(" ~ ")
            + period->second.toString(StoredDateFormat)
                                : QStringLiteral("모든 기간");
    const QString question = QStringLiteral("거래처 : ") + counterpart + QStringLiteral("\r\n구분 : ")
        + kinds.join(QStringLiteral(" / ")) + QStringLiteral("\r\n삭제기간 : ") + days + QStringLiteral("\r\n\r\n")
        + QString::number(*lines) + QStringLiteral("건의 전표를 삭제하시겠습니까?");
    // No is the default answer, so an Enter pressed out of habit deletes nothing.
    return ui::showMessage(question, QStringLiteral("전표 일괄 삭제"), ui::Buttons::YesNo, ui::Icon::Question,
               ui::Answer::No)
        == ui::Answer::Yes;
}

void frmTermDel::FindCounterpart()
{
    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCusCode);
    // The 2 and 0 are passed to the pick window as they stand, differing from the reservation
    // view's search.
    const PickAnswer answer = pop->InitForm(txtInput_0->text(), 2, 0);
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput_0->setFocus();
        return;
    }
    // No match here is an error: unlike the reservation view's search, no full list is offered.
    if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        ui::showMessage(QStringLiteral("검색하고자 하는 거래처가 없습니다. 다시 검색하여 주십시요."), AppTitle);
        txtInput_0->setFocus();
        return;
    }
    // A single match is taken at once and the pick window closed; any other answer shows the list
    // under the name box.
    if (answer == PickOne)
        ui::Forms::unload<frmClientList>();
    else
        pop->ShowUnder(txtInput_0);
    const QString code = txtCusCode->text().trimmed();
    // The name box takes the name found for the picked code, so the question and later checks name
    // that counterpart.
    if (!code.isEmpty()) txtInput_0->setText(FindCustomerOn(ActiveDB, code));
    MoveFocus(0);
}

bool frmTermDel::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a date box fills an emptied one with today; leaving an emptied name box drops the
    // picked code, as btnSearch_Click also does.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtInput_1) keepDate(txtInput_1);
        if (watched == txtInput_2) keepDate(txtInput_2);
        if (watched == txtInput_0 && txtInput_0->text().isEmpty()) txtCusCode->clear();
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = ui::isEnterKey(key);
    if (key == Qt::Key_Up) {
        MoveFocus(1);
        return true;
    }
    if (key == Qt::Key_Down) {
        MoveFocus(0);
        return true;
    }
    if (enter) {
        // Enter in the name box searches for a counterpart; in a date box it only moves on to the
        // next field.
        if (watched == txtInput_0)
            FindCounterpart();
        else
            MoveFocus(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
