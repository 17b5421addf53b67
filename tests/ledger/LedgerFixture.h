// What the ledger tests share: a small year file with customers of each class, a supplier, oils,
// staff, goods lines with fractional quantities and discounts, payments (one with an older file's
// discount), an opening balance, an opening stock and lines whose counterpart or oil is gone; and
// lines made the way the entry window makes them.
#pragma once

#include "customers/CustomerFixture.h"
#include "ledger/LedgerBook.h"

class LedgerFixture : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        if (!HasFatalFailure()) seed();
    }

    // The small ledger written into the open year file.
    void seed()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Tel_Home, Addr1, Post, BNote, MapFile, "
                              "BaseNoPay, TotNoPay) VALUES "
                              "(1, 0, '가나상회', '김가나', '02-123-4567', '서울 중구 1', '100-101', '단골', 'map1.jpg', 1000, 60000),"
                              "(2, 2, '도매상', NULL, NULL, NULL, NULL, NULL, NULL, 0, 14950),"
                              "(3, 1, '정유공급', NULL, NULL, NULL, NULL, NULL, NULL, 0, 500000),"
                              "(4, 0, '잔액없음', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '등유', 900, 1000, 5000, 1, 1), (2, '경유', 1200.5, 1300, 20, 1, 1),"
                           "(3, '휘발유', 1500, 1650.75, NULL, 1, 1), (4, '벙커C유', 700, 800, 1234567.89, 1, 1)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사'), (2, '5톤차')"),
            QStringLiteral(
                "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, SaleUnit, "
                "DC, SaleAll, Collect, CCode, Charge, DealDate, DeciDate, Decision, Reserve) VALUES "
                "(1, 1, 0, 1, '가나상회', 1, '등유', 100, 1000, 100000, 0, 100000, 30000, 1, '김기사', '2026-03-02', NULL, 0, 0),"
                "(2, 1, 0, 1, '가나상회', 1, '등유', 10.5, 1000, 10500, 500, 10000, 0, 0, NULL, '2026-03-05', NULL, 0, 0),"
                "(3, 5, 0, 1, '가나상회', -1, '', 0, 0, 80000, 1000, 80000, 20000, 0, NULL, '2026-03-09', '2026-03-09', 1, 0),"
                "(4, 1, 2, 2, '도매상', 2, '경유', 11.5, 1300, 14950, 0, 14950, 0, 2, '5톤차', '2026-03-03', NULL, 0, 0),"
                "(5, 0, 1, 3, '정유공급', 1, '등유', 2000, 900, 1800000, 0, 1800000, 1000000, 0, NULL, '2026-03-01', NULL, 0, 0),"
                "(6, 5, 1, 3, '정유공급', -1, '', 0, 0, 800000, 0, 800000, 300000, 0, NULL, '2026-03-10', '2026-03-10', 1, 0),"
                "(7, 4, NULL, 1, '가나상회', 0, NULL, 0, 0, 0, 0, 1000, 0, 0, NULL, NULL, NULL, 0, 0),"
                "(8, 2, 9, -1, NULL, 1, '등유', 3000, 0, 0, 0, 0, 0, 0, NULL, '2026-01-01', NULL, 0, 0),"
                "(9, 1, 0, 99, '없는고객', 1, '등유', 5, 1000, 5000, 0, 5000, 0, 0, NULL, '2026-03-04', NULL, 0, 0),"
                "(10, 1, 0, 4, '잔액없음', 77, '없는석유', 3, 1000, 3000, 0, 3000, 0, 0, NULL, '2026-03-06', NULL, 0, 0),"
                "(11, 1, 0, 4, '잔액없음', 0, NULL, 0, 0, 0, 0, 0, 0, 0, NULL, '2026-03-07', NULL, 0, 1)") });
    }

    // Another copy of the template with the small ledger, opened as the shared connection.
    void freshLedger(const QString& name)
    {
        yearPath = app.copyYearFile(name);
        ASSERT_FALSE(yearPath.isEmpty());
        ASSERT_TRUE(OpenYearDB(yearPath));
        seed();
    }

    // A line of the entry window in that mode, year 2026, with its row code (empty: no row yet) and,
    // as the window's listing gives it, the stamp of that row as stored now.
    static TradeLine lineFor(int tradeMode, const QString& code = {}, bool stockLinked = true)
    {
        TradeLine line;
        line.TradeMode = tradeMode;
        line.CuClass = tradeMode == SectionPurchase ? int(CuSupplier) : int(CuGeneral);
        line.Year = QStringLiteral("2026");
        line.StockLinked = stockLinked;
        line.cell(TradeLine::CellCode) = code;
        if (const std::optional<qint32> id = CodeOf(code); id && ActiveDB)
            line.Stamp = TradeRowShape().read(*ActiveDB, *id);
        return line;
    }

    std::string balanceOf(int code)
    {
        return rows(QStringLiteral("SELECT ifnull(TotNoPay, '<null>') FROM Customer WHERE Code = %1").arg(code))
            .value(0)
            .toStdString();
    }
    // A query's rows as one text, one row a line, so a failure shows them readably.
    std::string rowsText(const QString& query) { return rows(query).join(u'\n').toStdString(); }
    double stockOf(int code)
    {
        return ActiveDB->scalar(QStringLiteral("SELECT Stock FROM Oil WHERE Code = ?"), { code }).toDouble();
    }
    // Every row of the tables the ledger writes, to tell that a step left them as they were.
    QStringList everything()
    {
        return rows(QStringLiteral("SELECT * FROM Trade ORDER BY Code"))
            + rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code"))
            + rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code"));
    }
};
