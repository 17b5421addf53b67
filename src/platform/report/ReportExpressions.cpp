/*
 * Splits three kinds of caller text into parts with anchored regular expressions, never evaluating
 * them. A formula is a name, "=" and a quoted value; a selection is a {Table.Column} reference, a
 * comparison and a number or quoted text; a sort field is an optional sign and a reference. Text
 * that does not match whole gives nothing.
 */
#include "platform/report/ReportExpressions.h"

#include <QRegularExpression>

namespace report {

namespace {

// "{Table.Column}" with blanks allowed around the parts; names are plain identifiers (Korean
// letters included), so nothing but a name can ever reach the column check.
const QString kField = QStringLiteral(R"(\{\s*(\w+)\s*\.\s*(\w+)\s*\})");

// Needs the same ' or " at both ends: "'a'" gives a, "''" an empty text, "'a\"" nothing.
std::optional<QString> quoted(const QString& text)
{
    if (text.size() < 2) return std::nullopt;
    const QChar q = text.front();
    if ((q != u'\'' && q != u'"') || text.back() != q) return std::nullopt;
    return text.mid(1, text.size() - 2);
}

} // namespace

std::optional<Formula> parseFormula(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\s*=\s*(.*?)\s*$)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const auto value = quoted(m.captured(2));
    if (!value) return std::nullopt;
    return Formula { m.captured(1), *value };
}

std::optional<Selection> parseSelection(const QString& text)
{
    // The two-character operators come first in the alternation so "<=" is not taken as "<"
    // followed by a value "=5".
    static const QRegularExpression re(QStringLiteral(R"(^\s*%1\s*(<>|<=|>=|=|<|>)\s*(.*?)\s*$)").arg(kField),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    Selection s { m.captured(1), m.captured(2), m.captured(3), {} };
    const QString value = m.captured(4);
    // Whole numbers of up to 18 digits become qint64; a longer run without a point matches neither
    // pattern and, being unquoted, fails.
    static const QRegularExpression integer(QStringLiteral(R"(^[-+]?\d{1,18}$)"));
    static const QRegularExpression decimal(QStringLiteral(R"(^[-+]?(\d+\.\d*|\.\d+)$)"));
    if (integer.match(value).hasMatch())
        s.value = value.toLongLong();
    else if (decimal.match(value).hasMatch())
        s.value = value.toDouble();
    else if (const auto t = quoted(value))
        s.value = *t;
    else
        return std::nullopt;
    return s;
}

std::optional<SortField> parseSortField(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([-+]?)\s*%1\s*$)").arg(kField),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return SortField { m.captured(2), m.captured(3), m.captured(1) == QLatin1String("-") };
}

} // namespace report
