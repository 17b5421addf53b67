// Tax invoices reprinted from the register tab of the tax-invoice window on the big dealer's files: a
// register of 50,000 invoices, 100 of them ticked and printed into a PDF file, two copies a page.
// Budget 3 s for the run.
#include "BenchData.h"

#include "core/Global.h"
#include "core/PrintOptions.h"
#include "core/SchemaUpgrade.h"
#include "documents/FrmTax.h"
#include "documents/TaxDB.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// A smoke run lists a tenth of them: the rows cost their time and prove no more.
const int kRegister = bench::smokeRun() ? 5000 : 50000;
constexpr int kPrinted = 100;

// 50,000 invoices over the year's months, 400 a month, for customers of the year file.
void fillRegister()
{
    DbPtr tax = dao::Database::open(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
    const int maxCustomer = ActiveDB->scalar(QStringLiteral("SELECT max(Code) FROM Customer")).toInt();
    const int rows = tax->execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
            "SumKum, "
            "DealList, Cost, Quant, OCode, StartDate, EndDate) "
            "SELECT 0, printf('%02d%02d-%03d', i / 4800 + 1, i / 400 % 12 + 1, i % 400 + 1), '2026-06-15', "
            "printf('2026-%02d-01', i / 400 % 12 + 1), i * 7919 % ? + 1, printf('상호%d', i), 100000 + i, "
            "10000 + i / 10, 110000 + i + i / 10, printf('실내등유외 %d건', i % 9), 1234.5, 81 + i % 50, 0, "
            "'2026-01-01', '2026-12-31' FROM n"),
        { kRegister, maxCustomer });
    if (rows != kRegister) {
        std::fprintf(stderr, "the register holds %d invoices\n", rows);
        std::exit(1);
    }
}

// The files and the window, made once for every repetition.
struct Reprint
{
    bench::AppFolder app;
    QString folder;
    FrmTax* window = nullptr;
};

Reprint& reprint()
{
    static Reprint* made = [] {
        auto* r = new Reprint;
        bench::openBigYearOrExit(r->app);
        AppTitle = QStringLiteral("Orvane"); // the printer settings are kept under it
        DBFolder = r->app.dbFolder();
        shell::setToday(bench::benchToday());
        if (!CreateTaxDB()) {
            std::fprintf(stderr, "dbTax.mdb was not made\n");
            std::exit(1);
        }
        UpgradeSchemas();
        fillRegister();
        ActiveDB->execute(
            QStringLiteral("INSERT INTO User (Company, Name, Regist, Addr1, Addr2, Conditions, Item) "
                           "VALUES ('오르반에너지', '홍길동', '1234567890', '서울시 중구', '세종대로 1', "
                           "'도소매', '유류')"));
        r->folder = QDir(r->app.path()).filePath(QStringLiteral("printed"));
        print::setPdfFolder(r->folder);
        ui::setModalHandler([](QDialog* dialog) {
            if (auto* first = dialog->findChild<QPushButton*>(QStringLiteral("btnEnvel")))
                first->click();
            else
                dialog->reject();
        });
        r->window = ui::Forms::get<FrmTax>();
        r->window->InitForm(0);
        bench::showExposed(r->window);
        r->window->tabSection->setCurrentIndex(1);
        if (r->window->RegisterCount() != kRegister) {
            std::fprintf(stderr, "the register list holds %d invoices\n", r->window->RegisterCount());
            std::exit(1);
        }
        return r;
    }();
    return *made;
}

// The pages of the newest job.
int newestPages(const QString& folder)
{
    const QStringList files = QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
    if (files.isEmpty()) return 0;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { QDir(folder).filePath(files.last()) });
    info.waitForFinished();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? 0 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

void BM_Reprint100InvoicesToPdf(benchmark::State& state)
{
    Reprint& r = reprint();
    for (auto _ : state) {
        state.PauseTiming();
        // Invoices evenly spread over the register and its customers.
        for (int i = 0; i < kPrinted; ++i)
            r.window->grdList->setCellText(
                FrmTax::ColTick, 1 + i * (kRegister / kPrinted), QStringLiteral("1"));
        state.ResumeTiming();
        r.window->btnPrint_Click();
        state.PauseTiming();
        const int pages = newestPages(r.folder);
        if (pages != kPrinted) {
            std::fprintf(stderr, "the job holds %d pages, not %d\n", pages, kPrinted);
            std::abort();
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = kPrinted;
}
BENCHMARK(BM_Reprint100InvoicesToPdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(bench::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv, bench::AppKind::WidgetsWithFonts);
}
