// Another copy of the program on the same data file, for the tests of several copies at once.
//   read <file>            holds a read (a shared lock) until a line arrives on stdin
//   longread <file> <ms>   reads as a year's list does, in one view of the file, for ms
//   yearread <file> <ms>   the same, until a line arrives or ms pass
//   readafter <file> <ms>  prints "ready", reads the customers ms later as a list window does and
//                          prints "read <count> in <ms> ms" or "refused <message>"
//   write <file> <ms>      holds the write lock that keeps readers out for ms, or until a line (-1)
//   reserve <file>         holds the write lock that keeps other writers out (readers still read)
//                          until a line arrives
//   exclusive <file>       opens the file exclusively until a line arrives
//   open <file>            keeps the file open, reading and writing nothing, until a line arrives
//   save <file> <n> <tag>  saves n customers named <tag><i> through the register's store
//   register <file> <n> <tag>  registers n customers and n staff members by the registers' stores,
//                          printing each code it got ("c<code>", "s<code>")
//   registering <file> <tag>  registers a customer, then a staff member, by the registers' stores, a
//                          moment apart as a clerk does, until a line arrives; prints each code as
//                          "register" does and "refused <k>" at the end
//   holdwrite <file>       a write of the program's own kind (its transaction, one row changed) held
//                          open until a line arrives, then committed: "committed" or "refused"
//   oils <file> <n> <tag>  registers n oils named <tag><i> by the oil register's store ("o<code>")
//   stopped <file> <register|sale> <name> <tag>  registers a customer named <tag> by the register's
//                          store, or enters a sale line as "enter" does, and stops for good where the
//                          engine is about to delete the journal of the file <name> (that file's
//                          commit not yet done, every earlier one done): "ready" there, for the test
//                          to kill it; "finished" when the work never came there
//   lineprint <pdf> [n]    prints n pages (40) into the PDF (or a file of its own in a folder)
//                          through the line printer, stopping before the last
//   reportpdf <pdf> [n]    writes a report's n pages (40) into the PDF (or a file of its own in a
//                          folder), stopping before the last
//   enter <file> [n]       enters n sale lines (1) for customer 1 as the entry window does and keeps
//                          the file open; after a line on stdin enters another: "saved <code>" or
//                          "refused <message>" for each
//   carryover <from> <to>  carries <from> over into <to>, stopping with its statements made but not
//                          committed until a line arrives: "done <kept file>" or "failed <message>"
//   commit <file> <ms> <sql>...  runs the statements as one transaction, waiting at most ms for the
//                          file, and prints "committed" or "refused"
//   owing <file> <name> <amount>  registers a customer of that name and opening balance by the
//                          register's store and ends: "c<code>" or "refused <message>"
//   recarry <from> <to> <asked|held> <yes|no>  re-carries <from>'s final balances into <to>,
//                          answering each question whether two rows are one record as told; stops
//                          until a line arrives at its first question ("asked") or once it holds the
//                          folder ("held"), printing "ready" there. Then "done", "busy <text>" or
//                          "failed <text>", and "clash <line>" for each row it left
//   taxdb <folder>         after a line on stdin, makes the tax-invoice register in the data folder
//                          as the start does when it lacks one, then opens it: "made" or
//                          "failed", after "said <text>" for each message the making gave
//   retype <file> <code> <litres>  reads the sale line <code> as the entry window lists it and has the
//                          litres typed over its quantity; after a line on stdin writes them as the
//                          window does: "stored" or "refused <message>"
//   invoice <file> <first> <last>  loads the year file's tax-invoice candidates of the period by month,
//                          then after a line on stdin issues each as the window does: "issued
//                          <serial>" or "refused <message>" for each
//   moves <file>           moves 7 from one of the first hundred rows of T to one of the last hundred
//                          (Id 1..20000) again and again, each move a transaction, until a line
//                          arrives; prints "moved <n>" at the end
// Prints "ready" once it holds what it was asked to (the printing modes: once pages are written and
// the job is not yet whole, then they wait for a line to end); "save", "register" and "oils" print
// "refused <k>" at the end.
#include "core/FileBuild.h"
#include "core/Global.h"
#include "customers/CustomerStore.h"
#include "documents/TaxDB.h"
#include "documents/TaxCandidates.h"
#include "documents/TaxRegister.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/YearEnd.h"
#include "platform/print/LinePrinter.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "support/FaultVfs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QThread>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <utility>

namespace {

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

void waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
}

// A sale line for customer 1 on 01-05 of the file's year, written as the entry window writes it.
QString enterLine(dao::Database& db, const QString& year)
{
    const std::optional<qint32> next = NextTradeCode(db);
    TradeLine line;
    line.Year = year;
    line.cell(TradeLine::CellCode) = next ? QString::number(*next) : QString();
    line.cell(TradeLine::CellDate) = QStringLiteral("01-05");
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    const QVariant name = db.scalar(QStringLiteral("SELECT C_Name FROM Customer WHERE Code = 1"));
    line.cell(TradeLine::CellCustomer) = name.isValid() ? name.toString() : QStringLiteral("가나상회");
    const LedgerOutcome out = InsertTradeRow(db, line, {});
    return out.done() ? QStringLiteral("saved ") + line.cell(TradeLine::CellCode)
                      : QStringLiteral("refused ") + out.message();
}

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Prints the code each registration got ("<kind><code>"), or its refusal on stderr, counting the
// refusals.
void printCodes(std::initializer_list<std::pair<char, StoreResult>> results, int* refused)
{
    for (const auto& [kind, r] : results) {
        if (r.ok) {
            std::printf("%c%d\n", kind, r.code);
        } else {
            ++*refused;
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
        }
    }
    std::fflush(stdout);
}

int fail(const char* what, const DbPtr& db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? qPrintable(db->lastError().description) : "no connection");
    return 2;
}

// Enough pages that the writer has put some of them into the file when the job stops half-written,
// unless the caller asks for fewer.
int stopAt = 40;

// Pages of text; the last one stops the job.
class StoppingPages : public report::PageSource
{
public:
    void writePage(int page, report::ReportPage& out) override
    {
        if (page == stopAt - 1) {
            ready();
            waitForLine();
        }
        for (int line = 0; line < 40; ++line) {
            report::PageElement e;
            e.rect = QRectF(40, 40 + 18 * line, 500, 16);
            e.text = QStringLiteral("page %1 line %2").arg(page + 1).arg(line + 1);
            e.font = QFont(QStringLiteral("굴림"), 10);
            out.elements.push_back(e);
        }
    }
};

int printing(const QString& mode, const QString& target)
{
    // A folder: the job takes a name of its own there, as prints into the PDF folder do.
    const QString file = QFileInfo(target).isDir() ? print::claimPdfPath(target) : target;
    if (file.isEmpty()) return 2;
    if (mode == QLatin1String("lineprint")) {
        print::LinePrinter printer;
        printer.setOutputFile(file);
        for (int page = 1; page < stopAt; ++page) {
            if (page > 1) printer.newPage();
            for (int line = 1; line <= 40; ++line)
                printer.printLine(QStringLiteral("page %1 line %2").arg(page).arg(line));
        }
        printer.newPage();
        printer.printLine(QStringLiteral("last"));
        ready();
        waitForLine();
        return printer.endDoc() ? 0 : 2;
    }
    report::ReportDocument document;
    document.pages.resize(stopAt);
    document.source = std::make_shared<StoppingPages>();
    QString error;
    return report::writePdf(document, file, &error) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool prints = argc >= 2
        && (qstrcmp(argv[1], "lineprint") == 0 || qstrcmp(argv[1], "reportpdf") == 0);
    if (prints) {
        QApplication app(argc, argv);
        ui::installFontSubstitutions();
        const QStringList args = app.arguments();
        if (args.size() > 3) stopAt = std::max(2, args.at(3).toInt());
        return args.size() < 3 ? 64 : printing(args.at(1), args.at(2));
    }
    if (argc >= 3 && qstrcmp(argv[1], "taxdb") == 0) {
        QApplication app(argc, argv);
        ui::setResponder([](const ui::MessageRequest& request) {
            say(QStringLiteral("said ") + request.text.simplified());
            return request.defaultAnswer;
        });
        AppTitle = QStringLiteral("Orvane");
        DBFolder = app.arguments().at(2);
        ready();
        waitForLine();
        const bool made = CreateTaxDB();
        dao::Error error;
        const DbPtr db = dao::Database::open(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")), false, &error);
        const bool opened = db && db->findTable(QStringLiteral("세금계산서")).has_value();
        if (!opened) say(QStringLiteral("said ") + error.description);
        say(made && opened ? QStringLiteral("made") : QStringLiteral("failed"));
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 64;
    const QString mode = args.at(1);
    const QString file = args.at(2);

    if (mode == QLatin1String("commit") && args.size() >= 4) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 2;
        sqlite3_busy_timeout(db, args.at(3).toInt());
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 4; ok && i < args.size(); ++i)
            ok = sqlite3_exec(db, args.at(i).toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::printf(ok ? "committed\n" : "refused\n");
        return 0;
    }
    if (mode == QLatin1String("moves")) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 2;
        sqlite3_busy_timeout(db, 5000);
        std::atomic<bool> stop { false };
        std::thread told([&] {
            waitForLine();
            stop = true;
        });
        ready();
        int moves = 0;
        for (int i = 0; !stop; ++i) {
            const std::string sql = "BEGIN IMMEDIATE; UPDATE T SET V = V - 7 WHERE Id = " + std::to_string(1 + i % 100)
                + "; UPDATE T SET V = V + 7 WHERE Id = " + std::to_string(20000 - i % 100) + "; COMMIT;";
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++moves;
            else
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        told.join();
        sqlite3_close(db);
        std::printf("moved %d\n", moves);
        return 0;
    }
    if (mode == QLatin1String("invoice") && args.size() >= 5) {
        DBFolder = QFileInfo(file).absolutePath();
        const DbPtr db = dao::Database::open(file, false);
        if (!db) return fail("open", db);
        const CandidateConditions c { TaxGrouping::ByMonth, args.at(3), args.at(4), 0 };
        QList<TaxCandidate> candidates;
        dao::Error error;
        if (!LoadTaxCandidates(db, c, &candidates, &error)) return fail("candidates", db);
        std::unique_ptr<TaxRegister> reg = TaxRegister::open(&error);
        if (!reg) return fail("register", db);
        ready();
        waitForLine();
        for (const TaxCandidate& t : candidates) {
            TaxInvoice inv;
            inv.IssueDate = args.at(4);
            inv.DealDate = t.month;
            inv.CuCode = t.cuCode;
            inv.CuName = t.cuComp.toString();
            const std::optional<VatSplit> split = SplitVat(t.amount, VatMode::Included);
            if (!split) return fail("vat", db);
            inv.SaleKum = split->supply;
            inv.VatKum = split->tax;
            inv.SumKum = split->total;
            inv.DealList = CandidateItemText(t, c.grouping);
            say(reg->RecordTaxInvoice(inv, TaxSource { file, c, t }) ? QStringLiteral("issued ") + inv.SeqNum
                                                                     : QStringLiteral("refused ") + reg->lastError().description);
        }
        return 0;
    }
    if (mode == QLatin1String("exclusive")) {
        const DbPtr db = dao::Database::open(file, true);
        if (!db) return fail("open", db);
        ready();
        waitForLine();
        return 0;
    }
    if (mode == QLatin1String("carryover") && args.size() >= 4) {
        SetFileBuildFaultForTests([](FileBuildStep step) {
            if (step == FileBuildStep::Statements) {
                ready();
                waitForLine();
            }
            return false;
        });
        const FileBuildResult result = CarryOverYear(file, args.at(3));
        say(result.ok ? QStringLiteral("done ") + result.keptAs : QStringLiteral("failed ") + CarryOverFailureText(result));
        return 0;
    }
    if (mode == QLatin1String("recarry") && args.size() >= 6) {
        const bool stopAsked = args.at(4) == QLatin1String("asked");
        const bool same = args.at(5) == QLatin1String("yes");
        bool stopped = false;
        const auto stop = [&stopped] {
            if (stopped) return;
            stopped = true;
            ready();
            waitForLine();
        };
        const RecarryResult result = RecarryBalances(
            file, args.at(3),
            [&](int) {
                if (!stopAsked) stop();
            },
            {},
            [&](const QString&) {
                if (stopAsked) stop();
                return same;
            });
        switch (result.outcome) {
        case RecarryResult::Done:
            say(QStringLiteral("done"));
            break;
        case RecarryResult::Busy:
            say(QStringLiteral("busy ") + result.error.description);
            break;
        default:
            say(QStringLiteral("failed ") + result.error.description);
            break;
        }
        for (const QString& clash : result.clashes) say(QStringLiteral("clash ") + clash);
        return 0;
    }
    if (mode == QLatin1String("readafter") && args.size() >= 4) {
        ready();
        QThread::msleep(ulong(args.at(3).toInt()));
        QElapsedTimer took;
        took.start();
        dao::Error error;
        const DbPtr reader = dao::Database::open(file, false, &error);
        const auto rs = reader ? reader->openSnapshot(QStringLiteral("SELECT count(*) FROM Customer"))
                               : std::unique_ptr<dao::Recordset>();
        if (reader && !rs) error = reader->lastError();
        say(rs ? QStringLiteral("read %1 in %2 ms").arg(rs->value(0).toString()).arg(took.elapsed())
               : QStringLiteral("refused ") + error.description);
        return 0;
    }
    if (mode == QLatin1String("stopped") && args.size() >= 6) {
        // Under the engine before any file is opened, so the files this work opens beside its own
        // (the other years') are watched too.
        faultvfs::install();
        const DbPtr db = dao::Database::open(file);
        if (!db) return fail("open", db);
        const QString journal = args.at(4) + QStringLiteral("-journal");
        // Only once the work has written its row: a commit before it (marks put right at an open) is
        // not the step asked for.
        static bool rowWritten = false;
        sqlite3_update_hook(
            db->handle(),
            [](void*, int op, const char*, const char* table, sqlite3_int64) {
                if (op == SQLITE_INSERT && (qstrcmp(table, "Customer") == 0 || qstrcmp(table, "Trade") == 0))
                    rowWritten = true;
            },
            nullptr);
        faultvfs::setEventHook([journal](faultvfs::Event event, const QString& name) {
            if (!rowWritten || event != faultvfs::Event::Delete
                || QFileInfo(name).fileName().compare(journal, Qt::CaseInsensitive) != 0)
                return;
            ready();
            for (;;) QThread::sleep(60);
        });
        if (args.at(3) == QLatin1String("sale")) {
            say(enterLine(*db, QFileInfo(file).completeBaseName().right(4)));
        } else {
            CustomerInput in;
            in.cName = args.at(5);
            const StoreResult r = CustomerStore(db).Save(in);
            say(r.ok ? QStringLiteral("c%1").arg(r.code) : QStringLiteral("refused ") + r.error);
        }
        say(QStringLiteral("finished"));
        return 0;
    }
    const DbPtr db = dao::Database::open(file);
    if (!db) return fail("open", db);
    if (mode == QLatin1String("yearread") && args.size() >= 4) {
        const dao::ReadView view(*db);
        if (!view.isHeld()) return fail("read", db);
        std::atomic<bool> told { false };
        std::thread line([&] {
            waitForLine();
            told = true;
        });
        line.detach();
        ready();
        QElapsedTimer held;
        held.start();
        while (!told && held.elapsed() < args.at(3).toInt()) QThread::msleep(5);
        return 0;
    }
    if (mode == QLatin1String("retype") && args.size() >= 5) {
        const std::optional<TradeRow> row = ReadTradeRow(*db, args.at(3));
        if (!row) return fail("read", db);
        TradeLine line;
        line.TradeMode = SectionSale;
        line.CuClass = CuGeneral;
        line.Year = QFileInfo(file).completeBaseName().right(4);
        FillLineFromRow(*row, line);
        line.Stamp = row->Stamp;
        line.cell(TradeLine::CellQuantity) = args.at(4);
        ready();
        waitForLine();
        const LedgerOutcome out = UpdateRowQuantity(*db, line);
        say(out.done() ? QStringLiteral("stored") : QStringLiteral("refused ") + out.message());
        return 0;
    }
    if (mode == QLatin1String("open")) {
        ready();
        waitForLine();
        return 0;
    }
    if (mode == QLatin1String("enter")) {
        // As many lines as asked (one by default) before it says it is ready, one more when told.
        const QString year = QFileInfo(file).completeBaseName().right(4);
        const int first = args.size() >= 4 ? args.at(3).toInt() : 1;
        for (int i = 0; i < first; ++i) say(enterLine(*db, year));
        ready();
        waitForLine();
        say(enterLine(*db, year));
        return 0;
    }
    if (mode == QLatin1String("read")) {
        if (db->execute(QStringLiteral("BEGIN")) < 0) return fail("begin", db);
        if (!db->scalar(QStringLiteral("SELECT count(*) FROM Customer")).isValid()) return fail("read", db);
        ready();
        waitForLine();
        db->execute(QStringLiteral("COMMIT"));
        return 0;
    }
    if (mode == QLatin1String("longread") && args.size() >= 4) {
        const dao::ReadView view(*db);
        if (!view.isHeld()) return fail("read", db);
        ready();
        QThread::msleep(ulong(args.at(3).toInt()));
        return 0;
    }
    if (mode == QLatin1String("write") && args.size() >= 4) {
        if (db->execute(QStringLiteral("BEGIN EXCLUSIVE")) < 0) return fail("begin", db);
        ready();
        const int ms = args.at(3).toInt();
        if (ms < 0)
            waitForLine();
        else
            QThread::msleep(ulong(ms));
        db->execute(QStringLiteral("ROLLBACK"));
        return 0;
    }
    if (mode == QLatin1String("reserve")) {
        if (db->execute(QStringLiteral("BEGIN IMMEDIATE")) < 0) return fail("begin", db);
        ready();
        waitForLine();
        db->execute(QStringLiteral("ROLLBACK"));
        return 0;
    }
    if (mode == QLatin1String("register") && args.size() >= 5) {
        const int n = args.at(3).toInt();
        int refused = 0;
        ready();
        for (int i = 0; i < n; ++i) {
            CustomerInput in;
            in.cName = args.at(4) + QString::number(i);
            ChargeRow staff;
            staff.name = in.cName;
            const StoreResult customer = CustomerStore(db).Save(in);
            const StoreResult charge = ChargeStore(db).Insert(staff);
            printCodes({ { 'c', customer }, { 's', charge } }, &refused);
        }
        std::printf("refused %d\n", refused);
        return 0;
    }
    if (mode == QLatin1String("holdwrite")) {
        dao::Transaction tx(*db);
        if (!tx.isActive() || db->execute(QStringLiteral("UPDATE Customer SET BNote = BNote WHERE Code = 1")) != 1)
            return fail("write", db);
        ready();
        waitForLine();
        say(tx.commit() ? QStringLiteral("committed") : QStringLiteral("refused"));
        return 0;
    }
    if (mode == QLatin1String("registering") && args.size() >= 4) {
        std::atomic<bool> told { false };
        std::thread line([&] {
            waitForLine();
            told = true;
        });
        int refused = 0;
        ready();
        for (int i = 0; !told; ++i) {
            CustomerInput in;
            in.cName = args.at(3) + QString::number(i);
            const StoreResult customer = CustomerStore(db).Save(in);
            QThread::msleep(10);
            ChargeRow staff;
            staff.name = in.cName;
            const StoreResult charge = ChargeStore(db).Insert(staff);
            printCodes({ { 'c', customer }, { 's', charge } }, &refused);
            QThread::msleep(10);
        }
        line.join();
        std::printf("refused %d\n", refused);
        return 0;
    }
    if (mode == QLatin1String("owing") && args.size() >= 5) {
        CustomerInput in;
        in.cName = args.at(3);
        in.baseNoPay = args.at(4);
        const StoreResult r = CustomerStore(db).Save(in);
        say(r.ok ? QStringLiteral("c%1").arg(r.code) : QStringLiteral("refused ") + r.error);
        return 0;
    }
    if (mode == QLatin1String("oils") && args.size() >= 5) {
        const int n = args.at(3).toInt();
        int refused = 0;
        ready();
        for (int i = 0; i < n; ++i) {
            OilInput in;
            in.name = args.at(4) + QString::number(i);
            in.initQty = in.stock = QString::number(10 + i);
            printCodes({ { 'o', OilStore(db).SaveNew(in) } }, &refused);
        }
        std::printf("refused %d\n", refused);
        return 0;
    }
    if (mode == QLatin1String("save") && args.size() >= 5) {
        CustomerStore store(db);
        const int n = args.at(3).toInt();
        int refused = 0;
        ready();
        for (int i = 0; i < n; ++i) {
            CustomerInput in;
            in.cName = args.at(4) + QString::number(i);
            in.baseNoPay = QString::number(i);
            const StoreResult r = store.Save(in);
            if (!r.ok) {
                ++refused;
                std::fprintf(stderr, "%s\n", qPrintable(r.error));
            }
        }
        std::printf("refused %d\n", refused);
        return 0;
    }
    return 64;
}
