// What is pasted is the operator's meaning, or refused aloud, in every kind of box and cell the
// windows make and by every way a text arrives whole: Ctrl+V, Shift+Insert, the box's menu, the
// middle button (where the desktop has a selection), a drop, an input method's text, and each of
// these in a grid cell's editor. A figure with a blank, a tab or a line break inside is no figure (a
// line break at its end is no part of it); a line break in a text becomes a blank; every script's
// digits are the digits they show; a box takes no more than its column holds.
#include "platform/grid/Grid.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/OneLineText.h"
#include "platform/ui/Widgets.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace pasted_meaning_test {

namespace {

// What the window reads from a box or cell once the operator leaves it: a figure, a text as typed, or
// a telephone number or code, whose digits are the digits they show.
enum class Reads { Figure, Text, Digits };

// One kind of box or cell the windows make, shown and empty, and what the window reads from it after
// a paste: the text it holds (a cell's text once the edit ended by Enter).
struct Kind
{
    const char* name;
    Reads reads;
    std::function<QLineEdit*(QWidget* window)> makeBox; // a box; null for a grid cell
    std::function<void(grid::Grid*)> makeColumn; // a cell of column 1
};

QLineEdit* numberBox(QWidget* window, const char* pattern)
{
    auto* box = new QLineEdit(window);
    box->setValidator(new ui::NumberValidator(QString::fromLatin1(pattern), box));
    return box;
}

QLineEdit* limitedBox(QWidget* window, int chars)
{
    auto* box = new QLineEdit(window);
    ui::setMaxChars(box, chars);
    return box;
}

const Kind kFigureKinds[] = {
    { "figure box", Reads::Figure, [](QWidget* w) { return numberBox(w, "-?[0-9,]{0,13}"); }, nullptr },
    { "decimal figure box", Reads::Figure, [](QWidget* w) { return numberBox(w, "-?[0-9,]*(\\.[0-9]{0,2})?"); },
        nullptr },
    // A plain box the window reads as a figure when it is left (a balance to send).
    { "plain figure box", Reads::Figure, [](QWidget* w) { return limitedBox(w, 20); }, nullptr },
    { "figure cell", Reads::Figure, nullptr,
        [](grid::Grid* g) {
            g->setColumnType(1, grid::CellType::Number);
            g->setNumberFormat(1, grid::NumberFormat { 2, true, -1e9, 1e9 });
        } },
    // A figure cell that takes any text and refuses what is no figure as the edit ends (an amount).
    { "figure cell of any text", Reads::Figure, nullptr,
        [](grid::Grid* g) {
            g->setColumnType(1, grid::CellType::Number);
            grid::NumberFormat any { 0, true, -1e12, 1e12 };
            any.anyText = true;
            g->setNumberFormat(1, any);
        } },
    // A text cell the window reads as a figure (a quantity).
    { "text cell read as a figure", Reads::Figure, nullptr, [](grid::Grid* g) { g->setColumnMaxLength(1, 60); } },
};

const Kind kTextKinds[] = {
    { "name box", Reads::Text, [](QWidget* w) { return limitedBox(w, 50); }, nullptr },
    { "phone box", Reads::Digits,
        [](QWidget* w) {
            QLineEdit* box = limitedBox(w, 13);
            ui::readDigitsAsDigits(box);
            return box;
        },
        nullptr },
    // A telephone box that masks the number once left, plain while it is typed in.
    { "plain masked box", Reads::Digits,
        [](QWidget* w) {
            auto* box = new ui::MaskEdit(QString(), w);
            ui::readDigitsAsDigits(box);
            return box;
        },
        nullptr },
    { "search box", Reads::Text, [](QWidget* w) { return new QLineEdit(w); }, nullptr },
    { "text cell", Reads::Text, nullptr, [](grid::Grid* g) { g->setColumnMaxLength(1, 50); } },
};

struct Outcome
{
    QString text; // what the box or cell holds
    int refusedAloud = 0;
};

// Brings the text into a fresh box or cell of the kind, the cell's edit ended by Enter.
Outcome paste(const Kind& kind, const QString& text, drive::Paste way)
{
    Outcome out;
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler([&](QLineEdit*) { ++out.refusedAloud; });
    QWidget window;
    window.resize(400, 200);
    if (kind.makeBox) {
        QLineEdit* box = kind.makeBox(&window);
        box->setGeometry(10, 10, 300, 24);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        drive::paste(box, text, way);
        out.text = box->text();
    } else {
        auto* g = new grid::Grid(&window);
        g->setGeometry(0, 0, 400, 200);
        g->setMaxCols(2);
        g->setMaxRows(2);
        g->setEditable(true);
        kind.makeColumn(g);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        g->setFocus();
        g->setActiveCell(1, 1);
        QTest::keyClick(g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        if (editor) {
            drive::paste(editor, text, way);
            // The offscreen desktop takes the window's activation away as a menu closes, which ends
            // the edit as a click elsewhere would; otherwise Enter ends it.
            if (QApplication::focusWidget() == editor) QTest::keyClick(editor, Qt::Key_Return);
        }
        out.text = g->cellText(1, 1);
    }
    ui::setEntryRefusalHandler(before);
    return out;
}

// Every paste form into every figure box and cell: a figure with a blank, a tab or a line break inside
// never reads as another figure (it is refused aloud as it arrives, or left to read as no figure, which
// the window refuses aloud as the edit ends); every script's digits read as the figure they show.
TEST(PastedMeaning, AFigureIsTheOneMeantOrNone)
{
    const struct
    {
        QString pasted;
        std::optional<double> meant;
    } payloads[] = {
        { QStringLiteral("1\n2"), std::nullopt },
        { QStringLiteral("3\t4"), std::nullopt },
        { QStringLiteral("2\r\n5"), std::nullopt },
        { QStringLiteral("1\r2"), std::nullopt },
        { QStringLiteral("1 2"), std::nullopt },
        { QString::fromUtf16(u"1\u20282"), std::nullopt },
        { QString::fromUtf16(u"1\u00852"), std::nullopt },
        { QStringLiteral("1\n,200"), std::nullopt },
        { QStringLiteral("1\x1b" "2"), std::nullopt },
        { QStringLiteral("12\n"), 12 }, // a copied cell's line break
        { QStringLiteral("12\r\n"), 12 },
        { QStringLiteral("1,200"), 1200 },
        { QString::fromUtf16(u"\u0661\u0662\u0663"), 123 }, // Arabic-Indic
        { QString::fromUtf16(u"\u06F4\u06F5"), 45 }, // Extended Arabic-Indic
        { QString::fromUtf16(u"\u0967\u0968"), 12 }, // Devanagari
        { QString::fromUtf16(u"\uFF11,\uFF12\uFF10\uFF10"), 1200 }, // full-width
        { QString::fromUtf16(u"\U0001D7CF\U0001D7D0"), 12 }, // mathematical bold, two units each
        { QString::fromUtf16(u"\u0E51\u0E50"), 10 }, // Thai
    };
    for (const Kind& kind : kFigureKinds) {
        for (const drive::Paste way : drive::pasteWays()) {
            for (const auto& p : payloads) {
                SCOPED_TRACE(std::string(kind.name) + ", " + drive::nameOf(way) + ": " + p.pasted.toStdString());
                const Outcome out = paste(kind, p.pasted, way);
                const std::optional<double> read = text::readTypedFigure(out.text);
                if (p.meant) {
                    EXPECT_EQ(out.refusedAloud, 0);
                    EXPECT_EQ(read, p.meant) << "holds \"" << out.text.toStdString() << '"';
                    continue;
                }
                // Refused as it arrived, the box or cell keeps nothing; taken, it reads as no figure.
                if (out.refusedAloud == 0) EXPECT_FALSE(read) << "holds \"" << out.text.toStdString() << '"';
                else EXPECT_TRUE(out.text.isEmpty()) << "holds \"" << out.text.toStdString() << '"';
            }
        }
    }
}

// Every paste form into every one-line text box and cell: a line break or a tab inside becomes a
// blank (never nothing), one at the end goes, and the box takes no more than it holds. A text keeps
// the digits it came in ("제２호기" stays so); a telephone number's or a code's box reads every
// script's digits as 0-9.
TEST(PastedMeaning, ATextKeepsItsWordsApartAndItsDigitsAndFitsItsBox)
{
    const struct
    {
        QString pasted;
        QString kept; // in a box of text
        QString read; // in a box of a telephone number or a code
    } payloads[] = {
        { QStringLiteral("홍길동\r\n010-1234-5678"), QStringLiteral("홍길동 010-1234-5678"), {} },
        { QStringLiteral("가나\n상회"), QStringLiteral("가나 상회"), {} },
        { QStringLiteral("a\tb"), QStringLiteral("a b"), {} },
        { QString::fromUtf16(u"x\u2028y"), QStringLiteral("x y"), {} },
        { QStringLiteral("한빛 주유소\n"), QStringLiteral("한빛 주유소"), {} },
        { QString::fromUtf16(u"\uC81C\uFF12\uD638\uAE30"), QString::fromUtf16(u"\uC81C\uFF12\uD638\uAE30"),
            QString::fromUtf16(u"\uC81C2\uD638\uAE30") },
        { QString::fromUtf16(u"\uFF22-\uFF13\n"), QString::fromUtf16(u"\uFF22-\uFF13"), QString::fromUtf16(u"\uFF22-3") },
        { QString::fromUtf16(u"\u0660\u0663\u0661\u0662\u0662\u0662\u0665\u0666\u0667\u0668"),
            QString::fromUtf16(u"\u0660\u0663\u0661\u0662\u0662\u0662\u0665\u0666\u0667\u0668"),
            QStringLiteral("0312225678") },
        { QString::fromUtf16(u"\uFF10\uFF13\uFF11-\u0968\u0968\u0968"),
            QString::fromUtf16(u"\uFF10\uFF13\uFF11-\u0968\u0968\u0968"), QStringLiteral("031-222") },
        { QString::fromUtf16(u"\U0001D7CE\U0001D7D1"), QString::fromUtf16(u"\U0001D7CE\U0001D7D1"), QStringLiteral("03") },
    };
    for (const Kind& kind : kTextKinds) {
        for (const drive::Paste way : drive::pasteWays()) {
            for (const auto& p : payloads) {
                SCOPED_TRACE(std::string(kind.name) + ", " + drive::nameOf(way) + ": " + p.pasted.toStdString());
                const Outcome out = paste(kind, p.pasted, way);
                EXPECT_EQ(out.refusedAloud, 0);
                const QString& meant = kind.reads == Reads::Digits && !p.read.isEmpty() ? p.read : p.kept;
                // A box shorter than the text keeps its start.
                EXPECT_TRUE(meant.startsWith(out.text) && !out.text.isEmpty())
                    << "holds \"" << out.text.toStdString() << '"';
            }
        }
    }
}

// A box or cell limited to its column's size takes no more of a long paste, by whatever way it comes.
TEST(PastedMeaning, ALongPasteIsCutToTheBox)
{
    const QString longName(10000, u'가');
    const Kind kinds[] = { kTextKinds[0], kTextKinds[1], kTextKinds[4], kFigureKinds[2], kFigureKinds[5] };
    const int limits[] = { 50, 13, 50, 20, 60 };
    for (int k = 0; k < int(std::size(kinds)); ++k) {
        for (const drive::Paste way : drive::pasteWays()) {
            SCOPED_TRACE(std::string(kinds[k].name) + ", " + drive::nameOf(way));
            EXPECT_EQ(paste(kinds[k], longName, way).text, QString(limits[k], u'가'));
        }
    }
}

// A date box and a masked number box take a pasted date or number whole, in any script's digits; one
// with a blank, a tab or a line break inside is refused aloud and the box keeps what it showed.
TEST(PastedMeaning, AMaskedBoxTakesTheDateMeantOrRefusesIt)
{
    const struct
    {
        QString pasted;
        const char* kept; // nullptr: refused aloud
    } payloads[] = {
        { QStringLiteral("2026-03-15\n"), "2026-03-15" },
        { QString::fromUtf16(u"\u0662\u0660\u0662\u0666-\u0660\u0663-\u0661\u0665"), "2026-03-15" },
        { QString::fromUtf16(u"\u0968\u0966\u0968\u096C-\u0966\u0969-\u0967\u096B"), "2026-03-15" },
        { QStringLiteral("2026-03\n-15"), nullptr },
        { QStringLiteral("2026-03\t-15"), nullptr },
        { QStringLiteral("2026\r\n03-15"), nullptr },
        { QStringLiteral("2026 03 15"), nullptr },
    };
    for (const drive::Paste way : drive::pasteWays()) {
        for (const auto& p : payloads) {
            SCOPED_TRACE(std::string(drive::nameOf(way)) + ": " + p.pasted.toStdString());
            const Kind date { "date box", Reads::Text,
                [](QWidget* w) { return new ui::MaskEdit(QStringLiteral("####-##-##"), w); }, nullptr };
            const Outcome out = paste(date, p.pasted, way);
            if (p.kept) {
                EXPECT_EQ(out.refusedAloud, 0);
                EXPECT_EQ(out.text, QString::fromLatin1(p.kept));
            } else {
                EXPECT_EQ(out.refusedAloud, 1);
                EXPECT_EQ(out.text, QStringLiteral("--"));
            }
        }
    }
}

// The one reader of figures: every script's decimal digits, one to a character, whatever their plane.
TEST(PastedMeaning, EveryScriptsDigitsAreTheDigitsTheyShow)
{
    int scripts = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (QChar::category(c) != QChar::Number_DecimalDigit) continue;
        const int value = QChar::digitValue(c);
        if (value == 0) ++scripts;
        const QString one = QString::fromUcs4(&c, 1);
        SCOPED_TRACE(int(c));
        ASSERT_EQ(text::asciiDigits(one), QString(QChar(char16_t(u'0' + value))));
        ASSERT_EQ(text::readTypedFigure(QStringLiteral("1") + one), 10 + value);
    }
    EXPECT_GT(scripts, 40) << "the table of digits is the whole of Unicode's";
    // The cursor moves with what goes before it: after two digits of two units each, it stands at 2.
    int pos = 4;
    EXPECT_EQ(text::asciiDigits(QString::fromUtf16(u"\U0001D7CF\U0001D7D0x"), &pos), QStringLiteral("12x"));
    EXPECT_EQ(pos, 2);
}

} // namespace

} // namespace pasted_meaning_test
