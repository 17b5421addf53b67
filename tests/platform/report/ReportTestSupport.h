// Helpers the report tests share: a sales table in a real SQLite file, definitions written to an Rpt
// folder, the texts a laid-out page shows, and a PDF's text read back with pdftotext.
#pragma once

#include "platform/dao/Database.h"
#include "platform/report/ReportDocument.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

// The texts of one page (or of every page with page = -1), top to bottom, left to right.
QStringList texts(const report::ReportDocument& document, int page = -1);

// The words pdftotext reads from a PDF file, in reading order; empty when the file cannot be read.
QString pdfText(const QString& path);

class SalesFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sales(Seq, Region, Name, Amount, Qty, Day) with NOCASE text, as the program makes its tables.
    void addRow(const QVariant& seq, const QVariant& region, const QVariant& name, const QVariant& amount,
        const QVariant& qty = 0, const QVariant& day = {});
    // Writes Rpt/<name> and returns its path.
    QString writeDefinition(const QString& name, const QByteArray& json) const;

    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
};

} // namespace reporttest
