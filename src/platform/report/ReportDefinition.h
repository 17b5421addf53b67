// A report definition as read from an Rpt file: the table it reads, page, bands and their items.
// The file is our own JSON format; loading checks its shape so a bad file fails with its reason.
#pragma once

#include <QFont>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report {

// A static text compiled once: literal runs and the places where a value goes in.
struct TextPart
{
    enum class Kind { Literal, Formula, Page, Pages, PrintDate };
    Kind kind = Kind::Literal;
    QString text; // the literal, or the formula's name
};
using TextTemplate = std::vector<TextPart>;

struct ReportItem
{
    enum class Type { Text, Field, Sum, Count, Line, Box };
    Type type = Type::Text;
    double x = 0, y = 0, width = 0, height = 0; // millimetres from the band's top left
    TextTemplate text; // Text
    QString field; // Field, Sum: a column of the table
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QString numberFormat; // "#,##0", "#,##0.##", ...
    QString dateFormat; // "yyyy-MM-dd", "MM-DD", ...
    double lineWidth = 0.5; // points, Line and Box
    // A text wider than the item is set smaller, down to this size in points, before it is cut;
    // 0 cuts it at the item's size.
    double shrinkTo = 0;
};

struct ReportBand
{
    bool present = false;
    double height = 0; // millimetres
    std::vector<ReportItem> items;
};

struct ReportDefinition
{
    // What the report is called where the operator sees it (the preview's caption); may hold formulas.
    TextTemplate title;
    QString table;
    QStringList orderBy; // the rows' own order; caller sort fields come first
    // Work tables end (or begin) with a blank closing row that is not part of the report.
    QString closingKey;
    bool closingLast = true;
    QMap<QString, QString> formulas; // declared formula names and their texts until the caller sets them

    QPageSize pageSize { QPageSize::A4 };
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // millimetres

    ReportBand reportHeader, pageHeader, detail, pageFooter, reportFooter;
    QString groupField;
    ReportBand groupHeader, groupFooter;

    // The formula names the texts use (declared ones only, as loading checks).
    QStringList formulasUsed() const;
    // Every column the definition names: order, closing key, group field, fields and sums.
    QStringList columnsUsed() const;

    // Reads a definition; on failure returns nothing and says why in *error (without the file name).
    static std::optional<ReportDefinition> fromJson(const QByteArray& json, QString* error);
    static std::optional<ReportDefinition> load(const QString& path, QString* error);
};

// "{@name}" a formula, "{page}", "{pages}", "{printDate}"; "{{" is a literal brace. An unknown or
// unclosed placeholder fails with *error.
std::optional<TextTemplate> compileText(const QString& text, QString* error);

} // namespace report
