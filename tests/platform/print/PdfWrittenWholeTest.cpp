// A print killed while it writes its PDF, by either writer (the line printer, the report engine), as
// a process of its own: the file under the PDF's name stays the earlier whole one, and the part
// written lies aside, hidden; a job that ends puts its whole file in place.
#include "platform/print/LinePrinter.h"
#include "platform/print/PdfWords.h"
#include "platform/shell/FileErrors.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestPaths.h"

namespace {

// Starts the writer on the file and waits until it stands in the middle of its job.
bool startWriter(QProcess& writer, const char* mode, const QString& pdf)
{
    writer.start(QStringLiteral(ORVANE_DBPEER), { QString::fromLatin1(mode), pdf });
    if (!writer.waitForStarted()) return false;
    QByteArray out;
    while (!out.contains("ready\n")) {
        if (!writer.waitForReadyRead(60000)) return false;
        out += writer.readAllStandardOutput();
    }
    return true;
}

} // namespace

TEST(PdfWrittenWholeTest, AWriterKilledMidJobLeavesTheEarlierFileWhole)
{
    TempAppFolder app;
    for (const char* mode : { "lineprint", "reportpdf" }) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        {
            print::LinePrinter earlier;
            earlier.setOutputFile(pdf);
            earlier.printLine(QStringLiteral("earlier"));
            ASSERT_TRUE(earlier.endDoc());
        }

        QProcess killed;
        ASSERT_TRUE(startWriter(killed, mode, pdf));
        EXPECT_GT(QFileInfo(AsidePath(pdf)).size(), 0) << "pages are written";
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(30000));
        PdfText text = readPdfWords(pdf);
        ASSERT_TRUE(text.ok) << "the file under the name reads whole";
        EXPECT_EQ(1, text.pages);
        EXPECT_EQ(1, text.find(QStringLiteral("earlier")).size());
        EXPECT_EQ(QStringList { QStringLiteral("list.pdf") },
            QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }, QDir::Files));

        QProcess finished;
        ASSERT_TRUE(startWriter(finished, mode, pdf));
        finished.write("\n");
        finished.closeWriteChannel();
        ASSERT_TRUE(finished.waitForFinished(60000));
        EXPECT_EQ(0, finished.exitCode()) << finished.readAllStandardError().toStdString();
        text = readPdfWords(pdf);
        ASSERT_TRUE(text.ok);
        EXPECT_EQ(40, text.pages);
        EXPECT_TRUE(text.find(QStringLiteral("earlier")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(AsidePath(pdf))) << "nothing is left aside";
    }
}
