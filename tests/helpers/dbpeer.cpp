// Another copy of the program on the same data file, for the tests of several copies at once.
//   read <file>            holds a read (a shared lock) until a line arrives on stdin
//   write <file> <ms>      holds the write lock that keeps readers out for ms, or until a line (-1)
//   exclusive <file>       opens the file exclusively until a line arrives
//   save <file> <n> <tag>  saves n customers named <tag><i> through the register's store
//   commit <file> <ms> <sql>...  runs the statements as one transaction, waiting at most ms for the
//                          file, and prints "committed" or "refused"
//   moves <file>           moves 7 from one of the first hundred rows of T to one of the last hundred
//                          (Id 1..20000) again and again, each move a transaction, until a line
//                          arrives; prints "moved <n>" at the end
// Prints "ready" once it holds what it was asked to; "save" prints "refused <k>" at the end.
#include "customers/CustomerStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <thread>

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
    if (mode == QLatin1String("exclusive")) {
        const DbPtr db = dao::Database::open(file, true);
        if (!db) return fail("open", db);
        ready();
        waitForLine();
        return 0;
    }
    const DbPtr db = dao::Database::open(file);
    if (!db) return fail("open", db);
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
