// What the tax-invoice tests share: the small ledger year file and a register in the layout the
// start-up leaves (fifteen columns and the remembered rows), with sale rows added as the entry
// window makes them and both files read back as text.
#pragma once

#include "core/modDao.h"
#include "documents/TaxDB.h"
#include "documents/TaxRegister.h"
#include "ledger/LedgerFixture.h"
#include "platform/shell/Clock.h"

#include <QDate>

// An invoice as the register list shows it: its serial and its stamp as stored now.
inline RowStamp listedInvoice(TaxRegister& reg, const QString& serial)
{
    return { serial, TaxRegister::InvoiceShape().read(*reg.db(), serial) };
}

class TaxFixture : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        shell::setToday(QDate(2026, 3, 20));
        taxPath = JoinPath(DBFolder, QStringLiteral("dbTax.mdb"));
        ASSERT_TRUE(CreateTaxDB());
        upgradeRegister();
        dao::Error e;
        reg = TaxRegister::open(&e);
        ASSERT_TRUE(reg) << e.description.toStdString();
    }
    void TearDown() override
    {
        reg.reset();
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    // The five columns the start-up upgrade adds to a new register.
    void upgradeRegister()
    {
        DbPtr tax = dao::Database::open(taxPath);
        ASSERT_TRUE(tax);
        const QString t = QStringLiteral("세금계산서");
        DAO_AddField(tax, t, QStringLiteral("Cost"), dao::TypeSingle, 0, false, QStringLiteral("UPDATE 세금계산서 SET Cost = 0"));
        DAO_AddField(tax, t, QStringLiteral("Quant"), dao::TypeSingle, 0, false, QStringLiteral("UPDATE 세금계산서 SET Quant = 0"));
        DAO_AddField(tax, t, QStringLiteral("OCode"), dao::TypeLong, 0, false, {});
        DAO_AddField(tax, t, QStringLiteral("StartDate"), dao::TypeText, 10, false, {});
        DAO_AddField(tax, t, QStringLiteral("EndDate"), dao::TypeText, 10, false, {});
    }

    // A sale line of the entry window (gross amount = quantity x price), its Code the next free one.
    int addSale(int cuCode, const QString& cuComp, int oCode, const QString& oilName, double quantity, double cost,
        const QString& date, bool reserve = false)
    {
        const int code = ActiveDB->scalar(QStringLiteral("SELECT ifnull(max(Code), 0) + 1 FROM Trade")).toInt();
        const qint64 amount = qint64(std::llround(quantity * cost));
        EXPECT_EQ(1,
            ActiveDB->execute(QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, "
                                             "Quantity, Cost, SaleUnit, DC, SaleAll, Collect, DealDate, Decision, Reserve, Tax) "
                                             "VALUES (?, 1, 0, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, 0, ?, 0)"),
                { code, cuCode, cuComp, oCode, oilName, quantity, cost, amount, amount, date, reserve ? 1 : 0 }));
        return code;
    }

    QStringList registerRows()
    {
        return rowsOf(taxPath, QStringLiteral("SELECT * FROM 세금계산서 ORDER BY SeqNum"))
            + rowsOf(taxPath, QStringLiteral("SELECT * FROM TaxLink ORDER BY SeqNum, Code"));
    }
    // The codes of the marked ledger rows, in order.
    QString marked()
    {
        return rows(QStringLiteral("SELECT ifnull(group_concat(Code), '') FROM (SELECT Code FROM Trade WHERE Tax = 1 ORDER BY Code)"))
            .value(0);
    }
    void execTax(const QStringList& statements) { execOn(taxPath, statements); }

    static CandidateConditions march(TaxGrouping grouping, int oil = 0)
    {
        return { grouping, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), oil };
    }
    QList<TaxCandidate> candidates(const CandidateConditions& c)
    {
        QList<TaxCandidate> out;
        dao::Error e;
        EXPECT_TRUE(LoadTaxCandidates(ActiveDB, c, &out, &e)) << e.description.toStdString();
        return out;
    }
    const TaxCandidate* find(const QList<TaxCandidate>& list, int cuCode, const QVariant& cost = {})
    {
        for (const TaxCandidate& t : list)
            if (t.cuCode == cuCode && (!cost.isValid() || t.cost.toDouble() == cost.toDouble())) return &t;
        return nullptr;
    }
    // Records the candidate tax included, dated as the grid dates it; false when the register refused.
    bool record(const CandidateConditions& c, const TaxCandidate& t, QString* serial = nullptr)
    {
        TaxInvoice inv;
        inv.IssueDate = QStringLiteral("2026-03-20");
        inv.DealDate = c.grouping == TaxGrouping::ByMonth ? t.month : c.startDate.left(7);
        inv.CuCode = t.cuCode;
        inv.CuName = t.cuComp.toString().isEmpty() ? QStringLiteral("이름없음") : t.cuComp.toString();
        const auto split = SplitVat(t.amount, VatMode::Included);
        EXPECT_TRUE(split);
        inv.SaleKum = split->supply;
        inv.VatKum = split->tax;
        inv.SumKum = split->total;
        inv.DealList = CandidateItemText(t, c.grouping);
        if (inv.DealList.isEmpty()) inv.DealList = QStringLiteral("품목");
        if (c.grouping == TaxGrouping::ByUnitPrice) {
            inv.Cost = t.cost.toDouble();
            inv.Quant = t.quantity;
        }
        const bool ok = reg->RecordTaxInvoice(inv, TaxSource { ActiveDB->path(), c, t });
        if (serial) *serial = inv.SeqNum;
        return ok;
    }

    QString taxPath;
    std::unique_ptr<TaxRegister> reg;
};
