// The line printer read back from the PDF it wrote: text at its lines and character columns (Hangul
// two columns wide), a passed column on the next line, pages only where text follows, no job when
// nothing was printed, the PDF folder, and a missing printer as an error instead of a crash.
#include "platform/print/LinePrinter.h"

#include "platform/print/PdfWords.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace line_printer_test {

namespace {

// One character column of "굴림체" (NanumGothicCoding): half an em.
double column(double points)
{
    return points / 72.0 / 2.0;
}

// Fonts are sized in whole device pixels, so far columns drift a little from the ideal half em;
// a third of a column still tells every column from its neighbour.
constexpr double kColumnTolerance = 0.3;
constexpr double kLineTolerance = 0.01; // inches

class LinePrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        m_file = m_out.filePath(QStringLiteral("job.pdf"));
        m_printer.setOutputFile(m_file);
        m_printer.setUnit(print::Unit::Inches);
    }
    void TearDown() override
    {
        m_printer.killDoc();
        print::setPrinterList(std::nullopt);
        print::setCurrentPrinter({});
    }

    PdfText printed()
    {
        EXPECT_TRUE(m_printer.endDoc()) << m_printer.lastError().description.toStdString();
        PdfText text = readPdfWords(m_file);
        EXPECT_TRUE(text.ok) << "pdftotext could not read " << m_file.toStdString();
        return text;
    }

    static PdfWord only(const PdfText& text, const QString& word)
    {
        const QList<PdfWord> found = text.find(word);
        EXPECT_EQ(found.size(), 1) << word.toStdString();
        return found.value(0);
    }

    TempAppFolder m_app; // no PDF folder setting leaks in from the user's own settings
    QTemporaryDir m_out;
    QString m_file;
    print::LinePrinter m_printer;
};

TEST_F(LinePrinterTest, TextStandsAtItsLineAndColumn)
{
    struct Item
    {
        int line;
        int column;
        double points;
        bool bold;
        const char* text;
    };
    // Line 40 lies on the second half of the page; "가나다" fills columns 10 to 15, so the item at
    // column 17 stays on the same line.
    const Item items[] = {
        { 0, 1, 9.75, false, "TOP" },
        { 3, 5, 9.75, false, "Alpha" },
        { 3, 20, 9.75, false, "2026-03-05" },
        { 6, 10, 9.75, false, "가나다" },
        { 6, 17, 9.75, false, "end" },
        { 9, 41, 10, false, "ten" },
        { 12, 41, 11, true, "eleven" },
        { 40, 70, 9.75, false, "far" },
    };
    int line = 0;
    for (const Item& item : items) {
        // Each line ends with a line end, as the documents print them, so its column count starts anew.
        if (item.line != line) m_printer.endLine();
        line = item.line;
        m_printer.setFontSize(item.points);
        m_printer.setFontBold(item.bold);
        m_printer.setCurrentY(item.line / 6.0);
        m_printer.tab(item.column);
        m_printer.print(QString::fromUtf8(item.text));
    }
    const PdfText text = printed();
    ASSERT_EQ(text.pages, 1);
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        const PdfWord word = only(text, QString::fromUtf8(item.text));
        EXPECT_NEAR(word.top, item.line / 6.0, kLineTolerance);
        EXPECT_NEAR(
            word.left, (item.column - 1) * column(item.points), kColumnTolerance * column(item.points));
    }
    // A Hangul syllable takes two columns, as its two CP949 bytes do.
    const PdfWord hangul = only(text, QStringLiteral("가나다"));
    EXPECT_NEAR(hangul.right - hangul.left, 6 * column(9.75), 0.1 * column(9.75));
}

TEST_F(LinePrinterTest, AColumnAlreadyPassedMovesToTheNextLine)
{
    m_printer.setCurrentY(3 / 6.0);
    m_printer.tab(1);
    m_printer.print(QStringLiteral("ABCDEFGHIJKL")); // ends where column 13 begins
    m_printer.tab(13);
    m_printer.print(QStringLiteral("adjacent"));
    m_printer.tab(5);
    m_printer.print(QStringLiteral("wrapped"));
    m_printer.endLine();
    m_printer.tab(2);
    m_printer.print(QStringLiteral("after"));
    const PdfText text = printed();

    const double lineHeight = 9.75 / 72.0;
    // A column just reached is not passed: the two texts touch and read back as one word.
    const PdfWord adjacent = only(text, QStringLiteral("ABCDEFGHIJKLadjacent"));
    EXPECT_NEAR(adjacent.top, 0.5, kLineTolerance);
    EXPECT_NEAR(adjacent.right - adjacent.left, 20 * column(9.75), kColumnTolerance * column(9.75));
    const PdfWord wrapped = only(text, QStringLiteral("wrapped"));
    EXPECT_NEAR(wrapped.top, 0.5 + lineHeight, kLineTolerance);
    EXPECT_NEAR(wrapped.left, 4 * column(9.75), kColumnTolerance * column(9.75));
    const PdfWord after = only(text, QStringLiteral("after"));
    EXPECT_NEAR(after.top, 0.5 + 2 * lineHeight, kLineTolerance);
    EXPECT_NEAR(after.left, column(9.75), kColumnTolerance * column(9.75));
}

// A figure stands right-aligned in its field: one that fits at the size in effect as it is, a wider
// one set smaller on the same baseline down to the smallest size, whole, never cut; one that not even
// the smallest size holds is not printed at all and the printer says so. The position ends at the
// field's end either way it prints.
TEST_F(LinePrinterTest, AFigureIsSetSmallerInItsFieldAndNeverCut)
{
    struct Case
    {
        const char* figure;
        int columns;
        bool prints;
        bool smaller;
    };
    const Case cases[] = { { "12", 7, true, false }, { "1,379,311", 9, true, false }, { "1,379,311", 7, true, true },
        { "-2,147,483,648,000,000", 15, true, true }, { "-100,000,000,000,000,000", 7, false, false } };
    m_printer.setFontSize(10);
    int line = 2;
    for (const Case& c : cases) {
        m_printer.setCurrentY(line / 6.0);
        m_printer.tab(5);
        const double width = c.columns * m_printer.columnWidth();
        EXPECT_EQ(c.prints, m_printer.figureFits(QString::fromUtf8(c.figure), width, 6)) << c.figure;
        EXPECT_EQ(c.prints, m_printer.printFigure(QString::fromUtf8(c.figure), width, 6)) << c.figure;
        if (c.prints) {
            EXPECT_NEAR(m_printer.currentX(), (4 + c.columns) * m_printer.columnWidth(), 1e-9) << c.figure;
        }
        EXPECT_EQ(10, m_printer.fontSize()) << "the font in effect stays";
        m_printer.endLine();
        line += 2;
    }
    m_printer.setCurrentY(0);
    m_printer.print(QStringLiteral("10pt"));
    const PdfText text = printed();
    const PdfWord reference = only(text, QStringLiteral("10pt"));
    line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        line += 2;
        QList<PdfWord> found = text.find(QString::fromUtf8(c.figure));
        found.removeIf([&](const PdfWord& w) { return std::abs(w.top - line / 6.0) > 0.1; });
        if (!c.prints) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        ASSERT_EQ(1, found.size());
        const PdfWord& w = found[0];
        EXPECT_NEAR(w.right, (4 + c.columns) * column(10), kColumnTolerance * column(10));
        EXPECT_GE(w.left, 4 * column(10) - 0.01);
        const double height = (w.bottom - w.top) / (reference.bottom - reference.top);
        if (c.smaller) {
            EXPECT_LT(height, 0.99);
            EXPECT_GE(height, 0.6 - 0.01);
        } else {
            EXPECT_NEAR(height, 1.0, 0.01);
            EXPECT_NEAR(w.top, line / 6.0, kLineTolerance);
        }
        // Within the line a full-size figure takes.
        EXPECT_GE(w.top, line / 6.0 - kLineTolerance);
        EXPECT_LE(w.bottom, line / 6.0 + reference.bottom - reference.top + kLineTolerance);
    }
}

TEST_F(LinePrinterTest, BlanksMoveThePositionAndNeverReachThePage)
{
    m_printer.setCurrentY(1.0);
    m_printer.print(QStringLiteral("A  B C"));
    m_printer.print(QStringLiteral("   "));
    m_printer.print(QStringLiteral("D"));
    m_printer.setUnit(print::Unit::Twips);
    m_printer.setCurrentX(1440);
    m_printer.setCurrentY(2880);
    m_printer.print(QStringLiteral("twips"));
    const PdfText text = printed();

    const int columns[] = { 1, 4, 6, 10 };
    const char* words[] = { "A", "B", "C", "D" };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(words[i]);
        const PdfWord word = only(text, QString::fromLatin1(words[i]));
        EXPECT_NEAR(word.left, (columns[i] - 1) * column(9.75), kColumnTolerance * column(9.75));
        EXPECT_NEAR(word.top, 1.0, kLineTolerance);
    }
    const PdfWord twips = only(text, QStringLiteral("twips"));
    EXPECT_NEAR(twips.left, 1.0, kLineTolerance);
    EXPECT_NEAR(twips.top, 2.0, kLineTolerance);
    for (const PdfWord& word : text.words)
        EXPECT_FALSE(word.text.contains(QChar(1))) << "a blank drawn as text reads back as U+0001";
}

TEST_F(LinePrinterTest, APageBreakOnlyWhenSomethingFollows)
{
    m_printer.setCurrentY(2.0);
    m_printer.print(QStringLiteral("first"));
    m_printer.newPage();
    EXPECT_EQ(m_printer.page(), 2);
    m_printer.print(QStringLiteral("second"));
    m_printer.newPage();
    m_printer.printLine(QStringLiteral("    ")); // blanks are nothing to print
    const PdfText text = printed();

    EXPECT_EQ(text.pages, 2) << "no empty page after the last one";
    EXPECT_EQ(only(text, QStringLiteral("first")).page, 1);
    const PdfWord second = only(text, QStringLiteral("second"));
    EXPECT_EQ(second.page, 2);
    EXPECT_NEAR(second.top, 0.0, kLineTolerance) << "a new page starts at the top left corner";
    EXPECT_NEAR(second.left, 0.0, kLineTolerance);
    EXPECT_EQ(m_printer.page(), 1) << "the next job starts on its first page";
}

TEST_F(LinePrinterTest, NothingPrintedMakesNoJob)
{
    const QString folder = m_out.filePath(QStringLiteral("pdf"));
    print::setPdfFolder(folder);
    for (const QString& output : { m_file, QString() }) {
        SCOPED_TRACE(output.isEmpty() ? "PDF folder" : "PDF file");
        m_printer.setOutputFile(output);
        m_printer.tab(30);
        m_printer.print(QStringLiteral(" \t "));
        m_printer.endLine();
        m_printer.newPage();
        m_printer.newPage();
        EXPECT_FALSE(m_printer.isPrinting());
        EXPECT_TRUE(m_printer.endDoc());
        EXPECT_FALSE(QFileInfo::exists(m_file));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

        // A job begun ahead of its text and ended empty leaves nothing either.
        ASSERT_TRUE(m_printer.startDoc()) << m_printer.lastError().description.toStdString();
        EXPECT_TRUE(m_printer.isPrinting());
        m_printer.print(QStringLiteral("   "));
        m_printer.newPage();
        EXPECT_TRUE(m_printer.endDoc());
        EXPECT_FALSE(m_printer.isPrinting());
        EXPECT_FALSE(QFileInfo::exists(m_file));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(LinePrinterTest, ThePdfFolderTakesEveryJobUnderANameOfItsOwn)
{
    const QString folder = m_out.filePath(QStringLiteral("pdf"));
    print::setPdfFolder(folder);
    m_printer.setOutputFile({});
    print::setPrinterList(QStringList {}); // no printer needed while the folder is set
    QStringList files;
    for (const QString& word : { QStringLiteral("one"), QStringLiteral("two") }) {
        m_printer.print(word);
        ASSERT_TRUE(m_printer.endDoc()) << m_printer.lastError().description.toStdString();
        files << m_printer.lastFile();
        EXPECT_EQ(QFileInfo(files.last()).absolutePath(), QFileInfo(folder).absoluteFilePath());
        const PdfText text = readPdfWords(files.last());
        ASSERT_EQ(text.words.size(), 1);
        EXPECT_EQ(text.words.first().text, word);
    }
    EXPECT_NE(files[0], files[1]);
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), names.value(0)) << "the names sort in the order printed";
}

TEST_F(LinePrinterTest, NoUsablePrinterIsAnErrorNotACrash)
{
    m_printer.setOutputFile({});
    struct Case
    {
        QStringList installed;
        QString message;
    };
    // "Ghost" is listed but cannot be reached: Qt would quietly make it a PDF without a file.
    const Case cases[] = {
        { {}, QStringLiteral("설치된 프린터가 없습니다.") },
        { { QStringLiteral("Ghost") }, QStringLiteral("프린터를 사용할 수 없습니다: Ghost") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        print::setPrinterList(c.installed);
        EXPECT_FALSE(m_printer.startDoc()) << "known before anything is printed";
        EXPECT_EQ(m_printer.lastError().description, c.message);
        m_printer.killDoc();
        m_printer.printLine(QStringLiteral("lost"));
        m_printer.print(QStringLiteral("also lost"));
        EXPECT_FALSE(m_printer.isPrinting());
        EXPECT_EQ(m_printer.lastError().number, print::ErrPrinter);
        EXPECT_EQ(m_printer.lastError().description, c.message);
        EXPECT_FALSE(m_printer.endDoc());
        EXPECT_EQ(m_printer.lastError().description, c.message) << "the caller can still read why";
    }
    // The failure does not stick to the next job.
    m_printer.setOutputFile(m_file);
    m_printer.print(QStringLiteral("found"));
    const PdfText text = printed();
    EXPECT_FALSE(m_printer.lastError().isSet());
    EXPECT_EQ(text.find(QStringLiteral("found")).size(), 1);
}

TEST_F(LinePrinterTest, ADroppedJobLeavesNoFile)
{
    m_printer.print(QStringLiteral("half a document"));
    EXPECT_TRUE(m_printer.isPrinting());
    m_printer.killDoc();
    EXPECT_FALSE(m_printer.isPrinting());
    EXPECT_FALSE(QFileInfo::exists(m_file));
}

TEST(LinePrinterChoice, TheCurrentPrinterIsAlwaysAnInstalledOne)
{
    struct Case
    {
        QStringList installed;
        QString defaultName;
        QString selected;
        QString current;
    };
    const QString a = QStringLiteral("LBP-2900"), b = QStringLiteral("EPSON LQ-2180");
    const Case cases[] = {
        { { a, b }, b, QString(), b },
        { { a, b }, b, a, a },
        { { a, b }, b, QStringLiteral("Removed"), b },
        { { a, b }, QStringLiteral("Removed"), QString(), a },
        { { a, b }, QString(), QStringLiteral("lbp-2900"), a }, // names compare exactly
        { {}, QString(), a, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.selected + QStringLiteral(" / ") + c.defaultName).toStdString());
        print::setPrinterList(c.installed, c.defaultName);
        print::setCurrentPrinter(c.selected);
        EXPECT_EQ(print::currentPrinter(), c.current);
    }
    print::setPrinterList(std::nullopt);
    print::setCurrentPrinter({});
}

} // namespace

} // namespace line_printer_test
