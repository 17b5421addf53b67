/*
 * The year-end carry-over window and the two menu commands that reach year-end work.
 * YearCarryOverCommand first looks for work already entered in next year's file; if there is any,
 * it offers the re-carry through recarryInto instead. Otherwise it asks, closes every other window
 * and the shared connection through InitCompact, and runs FrmTransfer modally. btnStart_Click
 * builds next year's file with CarryOverYear under a wait cursor, and done reopens YearDBPath
 * however the window closes. recarryInto hands RecarryBalances three callbacks: one opens the
 * progress window with a row count, one advances it, and one puts a yes/no question to the
 * operator.
 */
#include "ledger/FrmTransfer.h"

#include "core/FrmProgress.h"
#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "ledger/YearEnd.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The hourglass for as long as a year-end step runs, put back however it ends.
class WaitCursor
{
public:
    // The constructor pushes the hourglass on Qt's override-cursor stack and the destructor pops
    // it, so an early return or exception inside the scope still restores the cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted because a copy's destructor would pop one override cursor more than was
    // pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

FrmTransfer::FrmTransfer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("이월작업"));
    setFont(ui::formFont());

    spnprogress = new QProgressBar(this);
    spnprogress->setObjectName(QStringLiteral("spnprogress"));
    spnprogress->setRange(0, 100);
    spnprogress->setValue(0);
    spnprogress->setAlignment(Qt::AlignCenter);
    btnStart = ui::makeButton(this, "btnStart", QStringLiteral("이월시작(&S)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("닫기(&X)"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(spnprogress);
    main->addSpacing(12);
    main->addLayout(buttons);
    // The width is counted in the form font's '0' glyph, so it grows with the font: 48 digits
    // wide.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
    KeepFixedSize(this);

    connect(btnStart, &QPushButton::clicked, this, &FrmTransfer::btnStart_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmTransfer::btnExit_Click);
    btnStart->setFocus();
}

bool FrmTransfer::InitCompact()
{
    UnloadFormsExcept(QStringLiteral("frmMain"));
    // A form that refused to unload is still listed, so the check is made against what is loaded,
    // not against what was asked.
    for (const QString& name : ui::Forms::loaded())
        if (name.compare(QStringLiteral("frmMain"), Qt::CaseInsensitive) != 0) return false;
    // Reached only once no window but the main one is left.
    if (ActiveDB) {
        ActiveDB->close();
        ActiveDB.reset();
    }
    return true;
}

void FrmTransfer::btnStart_Click()
{
    spnprogress->setValue(0);
    // CurYear is text, and toInt gives 0 for text that is not a number, which would make nextYear
    // 1.
    const int nextYear = CurYear.toInt() + 1;
    FileBuildResult result;
    {
        WaitCursor wait;
        result = CarryOverYear(YearDBPath, YearFilePath(nextYear));
    }
    if (!result.ok) {
        ui::showMessage(CarryOverFailureText(result), AppTitle, ui::Buttons::Ok, ui::Icon::Critical);
        // After a failure the start button stays usable for another try; after success (below) it
        // is disabled, so this window cannot carry over twice.
        btnStart->setEnabled(true);
        return;
    }
    spnprogress->setValue(100);
    ui::showMessage(CarryOverDoneText(nextYear, result), AppTitle);
    btnStart->setEnabled(false);
    btnExit->setFocus();
}

void FrmTransfer::btnExit_Click()
{
    reject();
}

void FrmTransfer::done(int result)
{
    // Every way of closing the window comes through done: Esc, the close button, and btnExit's
    // reject.
    if (!OpenYearDB(YearDBPath)) {
        ui::showMessage(QStringLiteral("데이터베이스를 열수 없습니다.") + QLatin1Char(' ') + QDir::toNativeSeparators(YearDBPath),
            AppTitle);
        EndProgram();
    }
    QDialog::done(result);
}

namespace {

// Last year's final balances and stock become `year`'s opening ones, with its progress and its
// closing message.
void recarryInto(int year)
{
    const QString source = YearFilePath(year - 1);
    const QString target = YearFilePath(year);

    // The progress window deletes itself on close, and QPointer becomes null then, so the progress
    // callback and the close below skip a window that is already gone.
    QPointer<FrmProgress> progress;
    RecarryResult result;
    {
        WaitCursor wait;
        result = RecarryBalances(
            source, target,
            [&progress](int rows) {
                // The window is created only when RecarryBalances reports a row count; without
                // that call no progress is shown.
                progress = new FrmProgress;
                progress->setAttribute(Qt::WA_DeleteOnClose);
                progress->setWindowTitle(QStringLiteral("잔액 이월 중..."));
                progress->setMax(rows);
                progress->setValue(0);
                progress->showNow();
            },
            [&progress](int done) {
                if (progress) progress->setValue(done);
            },
            [](const QString& question) {
                // The operator reads and answers: no wait cursor over the box.
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                // The default button is No, so only an explicit Yes returns true.
                const bool same = ui::showMessage(question, AppTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No)
                    == ui::Answer::Yes;
                QApplication::restoreOverrideCursor();
                return same;
            });
        // Closed inside the block, before the cursor is restored and before any result message.
        if (progress) progress->close();
    }
    // Each outcome ends the function. Done can show up to three boxes: the questions answered
    // elsewhere, the clashes, then the closing text.
    switch (result.outcome) {
    case RecarryResult::NoSource:
        ShowError(QStringLiteral("전년도 DB파일을 찾을 수 없습니다.") + QStringLiteral("\r\n") + QDir::toNativeSeparators(source));
        return;
    case RecarryResult::NoTarget:
        ShowError(QStringLiteral("올해 DB파일을 찾을 수 없습니다.") + QStringLiteral("\r\n") + QDir::toNativeSeparators(target));
        return;
    case RecarryResult::Failed:
        ui::showMessage(RecarryFailureText(result.error), AppTitle);
        return;
    case RecarryResult::Busy:
        ui::showMessage(result.error.description, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    case RecarryResult::Done:
        if (!result.answeredElsewhere.isEmpty())
            ui::showMessage(RecarryAnsweredElsewhereText(result.answeredElsewhere), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        if (!result.clashes.isEmpty()) ui::showMessage(RecarryClashText(result.clashes), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        ui::showMessage(RecarryDoneText(year, result), AppTitle);
        return;
    }
}

// The work already entered into the next year's file; none when there is no such file or it
// cannot be read here (the carry-over itself then says why, holding the file).
EnteredLines linesOfNextYear(int nextYear)
{
    QString refusal;
    const DbPtr next = OpenNeighbourYear(YearFilePath(nextYear), &refusal);
    // No file, or one that cannot be opened here, counts as nothing entered.
    if (!next) return {};
    // A failed read also counts as nothing entered.
    return LinesEnteredIn(*next, nextYear, YearDBPath).value_or(EnteredLines {});
}

} // namespace

void YearCarryOverCommand(QWidget*)
{
    const int year = CurYear.toInt();
    // A next year already begun is never started over: what it holds of its own is said, and the
    // re-carry, which keeps it, is offered in place of the carry-over.
    if (const EnteredLines lines = linesOfNextYear(year + 1); lines.any()) {
        if (ui::showMessage(CarryOverLinesText(year + 1, lines) + QStringLiteral("\r\n\r\n")
                    + QStringLiteral("대신 %1년도의 최종 잔액과 재고를 %2년도의 기초로 다시 이월하시겠습니까?\r\n"
                                     "(입력한 %3는 그대로 남습니다.)")
                          .arg(year)
                          .arg(year + 1)
                          .arg(lines.onlyLines() ? QStringLiteral("거래") : QStringLiteral("자료")),
                QStringLiteral("이월 작업"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
            == ui::Answer::Yes)
            recarryInto(year + 1);
        // The command ends here whatever the answer, so the carry-over is never offered once next
        // year holds work.
        return;
    }
    // The default is No; any answer other than Yes leaves everything as it was.
    if (ui::showMessage(CarryOverQuestion(year), QStringLiteral("이월 작업"), ui::Buttons::YesNo, ui::Icon::Question,
            ui::Answer::No)
        != ui::Answer::Yes)
        return;
    // When a window would not close, nothing runs and the connection stays open.
    if (!FrmTransfer::InitCompact()) return;
    ui::runModal(ui::Forms::get<FrmTransfer>());
    // The window is unloaded after the modal run, so the next command builds a fresh one.
    ui::Forms::unload<FrmTransfer>();
}

void BalanceRecarryCommand(QWidget*)
{
    const int year = CurYear.toInt();
    // The question names the previous year, year - 1. The default answer here is Yes.
    if (ui::showMessage(QStringLiteral("전년도(%1) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?").arg(year - 1), AppTitle,
            ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        != ui::Answer::Yes)
        return;
    recarryInto(year);
}
