// A print killed while it writes its PDF, by either writer (the line printer, the report engine), as
// a process of its own: the file under the PDF's name stays the earlier whole one, and the part
// written lies aside, hidden; a job that ends puts its whole file in place. What killed prints left
// is removed by the next print or a start, the files of live prints excepted.
#include "core/PrintOptions.h"
#include "platform/print/LinePrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/print/PdfWords.h"
#include "platform/shell/FileErrors.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestPaths.h"

namespace pdf_written_whole_test {

namespace {

// Starts the writer on the file (of pages pages, 40 unless given); waitUntilMidJob waits until it
// stands in the middle of its job. Apart, so that writers on files of their own work at once.
void launchWriter(QProcess& writer, const char* mode, const QString& pdf, int pages = 0)
{
    QStringList args { QString::fromLatin1(mode), pdf };
    if (pages > 0) args << QString::number(pages);
    writer.start(QStringLiteral(ORVANE_DBPEER), args);
}
bool waitUntilMidJob(QProcess& writer)
{
    if (!writer.waitForStarted()) return false;
    QByteArray out;
    while (!out.contains("ready\n")) {
        if (!writer.waitForReadyRead(60000)) return false;
        out += writer.readAllStandardOutput();
    }
    return true;
}
bool startWriter(QProcess& writer, const char* mode, const QString& pdf, int pages = 0)
{
    launchWriter(writer, mode, pdf, pages);
    return waitUntilMidJob(writer);
}

} // namespace

TEST(PdfWrittenWholeTest, AWriterKilledMidJobLeavesTheEarlierFileWhole)
{
    TempAppFolder app;
    // Each writer on a file of its own in a folder of its own, both at once.
    struct Job
    {
        explicit Job(const char* mode) : mode(mode) { }
        const char* mode;
        QTemporaryDir dir;
        QString pdf;
        QProcess killed;
        QProcess finished;
    };
    Job jobs[] = { Job("lineprint"), Job("reportpdf") };
    for (Job& job : jobs) {
        ASSERT_TRUE(job.dir.isValid());
        job.pdf = job.dir.filePath(QStringLiteral("list.pdf"));
        print::LinePrinter earlier;
        earlier.setOutputFile(job.pdf);
        earlier.printLine(QStringLiteral("earlier"));
        ASSERT_TRUE(earlier.endDoc());
    }

    for (Job& job : jobs) launchWriter(job.killed, job.mode, job.pdf);
    for (Job& job : jobs) {
        SCOPED_TRACE(job.mode);
        ASSERT_TRUE(waitUntilMidJob(job.killed));
        EXPECT_GT(QFileInfo(AsidePath(job.pdf)).size(), 0) << "pages are written";
        job.killed.kill();
        ASSERT_TRUE(job.killed.waitForFinished(30000));
        PdfText text = readPdfWords(job.pdf);
        ASSERT_TRUE(text.ok) << "the file under the name reads whole";
        EXPECT_EQ(1, text.pages);
        EXPECT_EQ(1, text.find(QStringLiteral("earlier")).size());
        EXPECT_EQ(QStringList { QStringLiteral("list.pdf") },
            QDir(job.dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files));
    }

    for (Job& job : jobs) launchWriter(job.finished, job.mode, job.pdf);
    for (Job& job : jobs) {
        SCOPED_TRACE(job.mode);
        ASSERT_TRUE(waitUntilMidJob(job.finished));
        job.finished.write("\n");
        job.finished.closeWriteChannel();
    }
    for (Job& job : jobs) {
        SCOPED_TRACE(job.mode);
        ASSERT_TRUE(job.finished.waitForFinished(60000));
        EXPECT_EQ(0, job.finished.exitCode()) << job.finished.readAllStandardError().toStdString();
        const PdfText text = readPdfWords(job.pdf);
        ASSERT_TRUE(text.ok);
        EXPECT_EQ(40, text.pages);
        EXPECT_TRUE(text.find(QStringLiteral("earlier")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(AsidePath(job.pdf))) << "nothing is left aside";
    }
}

namespace {

// The hidden files beside the PDFs of the folder.
QStringList asides(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral(".*.part") }, QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList pdfs(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
}

} // namespace

// Prints killed mid-job in the PDF folder, by either writer, each leave a hidden part behind; the
// next print of any copy, by either writer, removes them, and so does a start: never the file a
// print of another copy or of this one is still writing, nor a hidden file that is not a print's.
TEST(PdfWrittenWholeTest, WhatAKilledPrintLeftIsRemovedByTheNextPrintButNoLivePrintsFile)
{
    TempAppFolder app;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    constexpr int kPages = 3;
    print::setPdfFolder(folder);
    QFile foreign(QDir(folder).filePath(QStringLiteral(".메모.pdf.part")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a print");
    foreign.close();

    for (const char* next : { "lineprint", "reportpdf" }) {
        SCOPED_TRACE(next);
        const bool byThisCopy = qstrcmp(next, "lineprint") == 0;
        // This copy prints, and so does another one, while a print is killed mid-job.
        print::LinePrinter own;
        own.printLine(QStringLiteral("own"));
        QProcess live;
        ASSERT_TRUE(startWriter(live, byThisCopy ? "reportpdf" : "lineprint", folder, kPages));
        QProcess killed;
        ASSERT_TRUE(startWriter(killed, byThisCopy ? "lineprint" : "reportpdf", folder, kPages));
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(30000));
        // Killed between taking its name and its first page.
        QFile empty(QDir(folder).filePath(QStringLiteral(".Orvane-20260101-090000-000-001.pdf.part")));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        ASSERT_EQ(asides(folder).size(), 5) << asides(folder).join(u' ').toStdString();

        // The next print, of this copy or another.
        if (byThisCopy) {
            print::LinePrinter printer;
            printer.printLine(QStringLiteral("next"));
            ASSERT_TRUE(printer.endDoc());
        } else {
            QProcess printer;
            ASSERT_TRUE(startWriter(printer, "reportpdf", folder, kPages));
            printer.write("\n");
            printer.closeWriteChannel();
            ASSERT_TRUE(printer.waitForFinished(60000));
            ASSERT_EQ(0, printer.exitCode()) << printer.readAllStandardError().toStdString();
        }
        QStringList left = asides(folder);
        EXPECT_TRUE(left.contains(QStringLiteral(".메모.pdf.part")));
        left.removeAll(QStringLiteral(".메모.pdf.part"));
        EXPECT_EQ(left.size(), 2) << "the live prints' files only: " << left.join(u' ').toStdString();

        if (!byThisCopy) {
            // A start removes them too, the files of the live prints excepted.
            QProcess killedAgain;
            ASSERT_TRUE(startWriter(killedAgain, "lineprint", folder, kPages));
            killedAgain.kill();
            ASSERT_TRUE(killedAgain.waitForFinished(30000));
            ASSERT_EQ(asides(folder).size(), 4);
            const QString title = report::applicationTitle();
            ConnectReportPrinting();
            report::setPrintTargetHook({});
            report::setApplicationTitle(title);
            EXPECT_EQ(asides(folder).size(), 3) << asides(folder).join(u' ').toStdString();
        }

        live.write("\n");
        live.closeWriteChannel();
        ASSERT_TRUE(live.waitForFinished(60000));
        EXPECT_EQ(0, live.exitCode()) << live.readAllStandardError().toStdString();
        ASSERT_TRUE(own.endDoc());
        EXPECT_EQ(asides(folder), QStringList { QStringLiteral(".메모.pdf.part") });
        for (const QString& name : pdfs(folder))
            EXPECT_TRUE(readPdfWords(QDir(folder).filePath(name)).ok) << name.toStdString();
    }
    EXPECT_EQ(pdfs(folder).size(), 6) << "each finished print stands whole under its own name";
    print::setPdfFolder({});
}

} // namespace pdf_written_whole_test
