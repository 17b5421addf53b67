// Another copy of the program on the same data file, for the tests of several copies at once.
//   read <file>            holds a read (a shared lock) until a line arrives on stdin
//   write <file> <ms>      holds the write lock that keeps readers out for ms, or until a line (-1)
//   exclusive <file>       opens the file exclusively until a line arrives
//   open <file>            keeps the file open, reading and writing nothing, until a line arrives
//   save <file> <n> <tag>  saves n customers named <tag><i> through the register's store
//   enter <file>           enters a sale line for customer 1 as the entry window does and keeps the
//                          file open; after a line on stdin enters another: "saved <code>" or
//                          "refused <message>"
//   carryover <from> <to>  carries <from> over into <to>, stopping with its statements made but not
//                          committed until a line arrives: "done <kept file>" or "failed <message>"
// Prints "ready" once it holds what it was asked to; "save" prints "refused <k>" at the end.
#include "core/FileBuild.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/YearEnd.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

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
    line.cell(TradeLine::CellCustomer) = QStringLiteral("가나상회");
    const LedgerOutcome out = InsertTradeRow(db, line, {});
    return out.done() ? QStringLiteral("saved ") + line.cell(TradeLine::CellCode)
                      : QStringLiteral("refused ") + out.message();
}

void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

int fail(const char* what, const DbPtr& db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? qPrintable(db->lastError().description) : "no connection");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 64;
    const QString mode = args.at(1);
    const QString file = args.at(2);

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
    const DbPtr db = dao::Database::open(file);
    if (!db) return fail("open", db);
    if (mode == QLatin1String("open")) {
        ready();
        waitForLine();
        return 0;
    }
    if (mode == QLatin1String("enter")) {
        const QString year = QFileInfo(file).completeBaseName().right(4);
        say(enterLine(*db, year));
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
