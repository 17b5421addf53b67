/*
 * Supplies the shared report-test helpers: texts gathers the Text elements of a laid-out document,
 * each page sorted by top then left, and pdfText runs pdftotext and returns what it prints.
 * SalesFixture pins the shell clock and makes a fresh database file with a Sales table in a
 * temporary folder, plus the Rpt subfolder that writeDefinition fills; TearDown clears the clock
 * again.
 */
#include "ReportTestSupport.h"

#include "platform/shell/Clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>

namespace reporttest {

QStringList texts(const report::ReportDocument& document, int page)
{
    QStringList result;
    for (int p = 0; p < document.pageCount(); ++p) {
        // Any negative page keeps every page, and a page number outside the document yields an
        // empty list.
        if (page >= 0 && p != page) continue;
        std::vector<const report::PageElement*> elements;
        for (const report::PageElement& e : document.pages[size_t(p)].elements)
            if (e.kind == report::PageElement::Kind::Text) elements.push_back(&e);
        // stable_sort keeps the layout order of texts that share both top and left.
        std::stable_sort(elements.begin(), elements.end(), [](auto* a, auto* b) {
            if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        for (const auto* e : elements)
            result << e->text;
    }
    return result;
}

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    // Waits at most 30 seconds; if pdftotext cannot start, times out or exits non-zero, the result
    // is an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void SalesFixture::SetUp()
{
    // A fixed today keeps date-dependent output the same on every run; TearDown resets it with a
    // null date.
    shell::setToday(QDate(2026, 3, 9));
    // Rpt must exist before writeDefinition writes into it.
    QDir(dir.path()).mkpath(QStringLiteral("Rpt"));
    db = dao::Database::create(dir.filePath(QStringLiteral("OIL2026.MDB")));
    ASSERT_TRUE(db);
    ASSERT_GE(
        db->execute(QStringLiteral("CREATE TABLE Sales (Seq INTEGER, Region TEXT(10) COLLATE NOCASE, "
                                   "Name TEXT(20) COLLATE NOCASE, Amount INTEGER, Qty DOUBLE, Day DATE)")),
        0);
}

void SalesFixture::TearDown()
{
    shell::setToday({});
}

void SalesFixture::addRow(const QVariant& seq, const QVariant& region, const QVariant& name,
    const QVariant& amount, const QVariant& qty, const QVariant& day)
{
    // execute reports the number of rows changed, so 1 means the row went in; on failure the
    // database's error text is printed.
    ASSERT_EQ(db->execute(QStringLiteral("INSERT INTO Sales VALUES (?, ?, ?, ?, ?, ?)"),
                  { seq, region, name, amount, qty, day }),
        1)
        << db->lastError().description.toStdString();
}

QString SalesFixture::writeDefinition(const QString& name, const QByteArray& json) const
{
    const QString path = QDir(dir.filePath(QStringLiteral("Rpt"))).filePath(name);
    QFile f(path);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed open still returns the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
    return path;
}

} // namespace reporttest
