/*
 * Parses a report definition from JSON into ReportDefinition, checking every key, type and range
 * as it goes and turning the first problem into a message that names where in the file it sits.
 * The helpers throw a local Failure through fail(), and fromJson catches it, so the reading code
 * never passes errors back by hand. read() takes the top level in a fixed order: table, order,
 * closing row and formulas first, then title, page and margins, then bands through a Reader that
 * knows the base font and the declared formulas. compileText splits a text into literal and
 * placeholder parts, and the two const members list the formulas and columns a loaded definition
 * names.
 */
#include "platform/report/ReportDefinition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSizeF>

namespace report {

namespace {

// Where in the file a value sits, for messages: "group.footer.items[2].field".
QString at(const QString& path, const QString& key)
{
    // Builds the dotted location used in messages; at("", "table") gives "table" and at("page",
    // "size") gives "page.size".
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// Thrown by fail() and caught only in fromJson, which hands its message to the caller.
struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString& message)
{
    throw Failure { message };
}

// Rejects any key not in allowed, so a misspelt key fails with its location instead of being
// silently ignored; each key is compared against every allowed name.
void checkKeys(const QJsonObject& object, const QString& path, std::initializer_list<const char*> allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == QLatin1String(key);
        if (!known) fail(QStringLiteral("%1: 알 수 없는 항목입니다.").arg(at(path, it.key())));
    }
}

// Fails unless the key holds a JSON object; an absent key fails the same way.
QJsonObject objectAt(const QJsonObject& parent, const QString& path, const char* key)
{
    const QJsonValue v = parent.value(QLatin1String(key));
    if (!v.isObject()) fail(QStringLiteral("%1: 개체가 필요합니다.").arg(at(path, QLatin1String(key))));
    return v.toObject();
}

// An absent key gives def when not required; a present value that is not a string fails even when
// the key is optional, so a JSON null is an error rather than the default.
QString stringAt(
    const QJsonObject& parent, const QString& path, const char* key, bool required, const QString& def = {})
{
    const QJsonValue v = parent.value(QLatin1String(key));
    if (v.isUndefined()) {
        if (required) fail(QStringLiteral("%1: 값이 없습니다.").arg(at(path, QLatin1String(key))));
        return def;
    }
    if (!v.isString()) fail(QStringLiteral("%1: 문자열이 필요합니다.").arg(at(path, QLatin1String(key))));
    return v.toString();
}

// An empty def makes the key required. A present value must be a number no less than minimum, 0
// unless given, so negatives fail by default; the default itself is returned without that check.
double numberAt(const QJsonObject& parent, const QString& path, const char* key, std::optional<double> def,
    double minimum = 0)
{
    const QJsonValue v = parent.value(QLatin1String(key));
    if (v.isUndefined()) {
        if (!def) fail(QStringLiteral("%1: 값이 없습니다.").arg(at(path, QLatin1String(key))));
        return *def;
    }
    if (!v.isDouble() || v.toDouble() < minimum)
        fail(QStringLiteral("%1: %2 이상의 숫자가 필요합니다.")
                 .arg(at(path, QLatin1String(key)))
                 .arg(minimum));
    return v.toDouble();
}

// Starts from base and overrides only the attributes given, so a font with just "bold" keeps the
// base family and size. Without "font" the base comes back unchanged.
QFont readFont(const QJsonObject& parent, const QString& path, const QFont& base)
{
    if (!parent.contains(QLatin1String("font"))) return base;
    const QString fpath = at(path, QStringLiteral("font"));
    const QJsonObject o = objectAt(parent, path, "font");
    checkKeys(o, fpath, { "family", "size", "bold", "italic" });
    QFont font = base;
    if (o.contains(QLatin1String("family"))) font.setFamily(stringAt(o, fpath, "family", true));
    if (o.contains(QLatin1String("size"))) {
        // Sizes below 1 point fail.
        const double size = numberAt(o, fpath, "size", std::nullopt, 1);
        font.setPointSizeF(size);
    }
    for (const char* flag : { "bold", "italic" }) {
        const QJsonValue v = o.value(QLatin1String(flag));
        if (v.isUndefined()) continue;
        if (!v.isBool())
            fail(QStringLiteral("%1: true 또는 false가 필요합니다.").arg(at(fpath, QLatin1String(flag))));
        if (qstrcmp(flag, "bold") == 0)
            font.setBold(v.toBool());
        else
            font.setItalic(v.toBool());
    }
    return font;
}

// Which band an item sits in; item() uses it only to decide where fields, sums and counts may go.
enum class BandKind { ReportHeader, PageHeader, Detail, GroupHeader, GroupFooter, PageFooter, ReportFooter };

// Reads bands and their items with the report's font as every item's base and the declared
// formulas to check text placeholders against; formulas must point at a map filled before band()
// is called.
struct Reader
{
    QFont baseFont;
    const QMap<QString, QString>* formulas = nullptr;

    ReportItem item(const QJsonObject& o, const QString& path, BandKind band)
    {
        checkKeys(o, path,
            { "type", "x", "y", "width", "height", "text", "field", "font", "align", "number", "date",
                "lineWidth", "shrinkTo" });
        static const QMap<QString, ReportItem::Type> types {
            { QStringLiteral("text"), ReportItem::Type::Text },
            { QStringLiteral("field"), ReportItem::Type::Field },
            { QStringLiteral("sum"), ReportItem::Type::Sum },
            { QStringLiteral("count"), ReportItem::Type::Count },
            { QStringLiteral("line"), ReportItem::Type::Line },
            { QStringLiteral("box"), ReportItem::Type::Box },
        };
        const QString typeName = stringAt(o, path, "type", true);
        if (!types.contains(typeName))
            fail(QStringLiteral("%1: 알 수 없는 종류 \"%2\"입니다.")
                     .arg(at(path, QStringLiteral("type")), typeName));

        ReportItem it;
        it.type = types.value(typeName);
        // Lines and boxes may leave width and height out (0 each); other items must give a width
        // and default to a height of 5 mm. x is always required and y defaults to 0.
        const bool drawn = it.type == ReportItem::Type::Line || it.type == ReportItem::Type::Box;
        it.x = numberAt(o, path, "x", std::nullopt);
        it.y = numberAt(o, path, "y", 0.0);
        it.width = numberAt(o, path, "width", drawn ? std::optional<double>(0.0) : std::nullopt);
        it.height = numberAt(o, path, "height", drawn ? 0.0 : 5.0);
        it.font = readFont(o, path, baseFont);
        it.lineWidth = numberAt(o, path, "lineWidth", 0.5);
        it.shrinkTo = numberAt(o, path, "shrinkTo", 0.0);
        // shrinkTo 0 means off. Otherwise it must not exceed the item's own font size and is
        // refused on lines and boxes; with a 9.75 pt font, 7 passes and 12 fails.
        if (it.shrinkTo > 0 && (drawn || it.shrinkTo > it.font.pointSizeF()))
            fail(QStringLiteral("%1: 글자 크기보다 작은 글자 크기(pt)여야 하며 선과 상자에는 쓸 수 없습니다.")
                     .arg(at(path, QStringLiteral("shrinkTo"))));

        const QString align = stringAt(o, path, "align", false, QStringLiteral("left"));
        if (align == QLatin1String("left"))
            it.align = Qt::AlignLeft;
        else if (align == QLatin1String("center"))
            it.align = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            it.align = Qt::AlignRight;
        else
            fail(QStringLiteral("%1: left, center, right 중 하나여야 합니다.")
                     .arg(at(path, QStringLiteral("align"))));

        // Both formats are optional and empty when absent, and an item may carry at most one of
        // them.
        it.numberFormat = stringAt(o, path, "number", false);
        it.dateFormat = stringAt(o, path, "date", false);
        if (!it.numberFormat.isEmpty() && !it.dateFormat.isEmpty())
            fail(QStringLiteral("%1: number와 date를 함께 쓸 수 없습니다.").arg(path));

        // Only text items take text, and every formula placeholder in it must be declared under
        // "formulas"; "{@title}" fails unless formulas has a "title" key.
        if (it.type == ReportItem::Type::Text) {
            QString error;
            auto compiled = compileText(stringAt(o, path, "text", true), &error);
            if (!compiled) fail(QStringLiteral("%1: %2").arg(at(path, QStringLiteral("text")), error));
            for (const TextPart& part : *compiled) {
                if (part.kind == TextPart::Kind::Formula && !formulas->contains(part.text))
                    fail(QStringLiteral("%1: 선언되지 않은 수식 \"%2\"입니다.")
                             .arg(at(path, QStringLiteral("text")), part.text));
            }
            it.text = std::move(*compiled);
        } else if (o.contains(QLatin1String("text"))) {
            fail(QStringLiteral("%1: 이 종류에는 text를 쓸 수 없습니다.")
                     .arg(at(path, QStringLiteral("text"))));
        }

        // Fields and sums need a column name, trimmed so that one made only of blanks fails; other
        // item types may not name one.
        const bool needsField = it.type == ReportItem::Type::Field || it.type == ReportItem::Type::Sum;
        if (needsField) {
            it.field = stringAt(o, path, "field", true).trimmed();
            if (it.field.isEmpty())
                fail(QStringLiteral("%1: 열 이름이 없습니다.").arg(at(path, QStringLiteral("field"))));
        } else if (o.contains(QLatin1String("field"))) {
            fail(QStringLiteral("%1: 이 종류에는 field를 쓸 수 없습니다.")
                     .arg(at(path, QStringLiteral("field"))));
        }

        // Column values read a row, so they go only in bands flowed with one; sums and counts go
        // only in the bands that close a group or the report.
        const bool rowBand
            = band == BandKind::Detail || band == BandKind::GroupHeader || band == BandKind::GroupFooter;
        if (it.type == ReportItem::Type::Field && !rowBand)
            fail(QStringLiteral("%1: 열 값은 detail과 group 구역에만 둘 수 있습니다.").arg(path));
        const bool totalBand = band == BandKind::GroupFooter || band == BandKind::ReportFooter;
        if ((it.type == ReportItem::Type::Sum || it.type == ReportItem::Type::Count) && !totalBand)
            fail(QStringLiteral("%1: 합계와 건수는 group.footer와 reportFooter에만 둘 수 있습니다.")
                     .arg(path));
        return it;
    }

    // An absent band comes back with present false, height 0 and no items; a present band needs a
    // height, and its "items" may be left out for an empty band.
    ReportBand band(const QJsonObject& parent, const QString& parentPath, const char* key, BandKind kind)
    {
        ReportBand b;
        if (!parent.contains(QLatin1String(key))) return b;
        const QString path = at(parentPath, QLatin1String(key));
        const QJsonObject o = objectAt(parent, parentPath, key);
        checkKeys(o, path, { "height", "items" });
        b.present = true;
        b.height = numberAt(o, path, "height", std::nullopt);
        const QJsonValue items = o.value(QLatin1String("items"));
        if (!items.isUndefined() && !items.isArray())
            fail(QStringLiteral("%1: 배열이 필요합니다.").arg(at(path, QStringLiteral("items"))));
        const QJsonArray array = items.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Item paths read like "group.footer.items[2]".
            const QString ipath = QStringLiteral("%1.items[%2]").arg(path).arg(i);
            if (!array.at(i).isObject()) fail(QStringLiteral("%1: 개체가 필요합니다.").arg(ipath));
            b.items.push_back(item(array.at(i).toObject(), ipath, kind));
        }
        return b;
    }
};

// B4 and B5 mean the JIS sizes; any other name, compared with its case, gives nothing.
std::optional<QPageSize> pageSizeNamed(const QString& name)
{
    static const QMap<QString, QPageSize::PageSizeId> sizes {
        { QStringLiteral("A3"), QPageSize::A3 },
        { QStringLiteral("A4"), QPageSize::A4 },
        { QStringLiteral("A5"), QPageSize::A5 },
        { QStringLiteral("B4"), QPageSize::JisB4 },
        { QStringLiteral("B5"), QPageSize::JisB5 },
        { QStringLiteral("Letter"), QPageSize::Letter },
        { QStringLiteral("Legal"), QPageSize::Legal },
    };
    if (!sizes.contains(name)) return std::nullopt;
    return QPageSize(sizes.value(name));
}

// Without "page" the definition keeps its declared defaults; with it, size defaults to A4 and
// orientation to portrait.
void readPage(const QJsonObject& root, ReportDefinition& def)
{
    if (!root.contains(QLatin1String("page"))) return;
    const QString path = QStringLiteral("page");
    const QJsonObject o = objectAt(root, QString(), "page");
    checkKeys(o, path, { "size", "orientation", "margins" });
    const QString size = stringAt(o, path, "size", false, QStringLiteral("A4"));
    const auto pageSize = pageSizeNamed(size);
    if (!pageSize) fail(QStringLiteral("page.size: 알 수 없는 용지 \"%1\"입니다.").arg(size));
    def.pageSize = *pageSize;

    const QString orientation = stringAt(o, path, "orientation", false, QStringLiteral("portrait"));
    if (orientation == QLatin1String("portrait"))
        def.orientation = QPageLayout::Portrait;
    else if (orientation == QLatin1String("landscape"))
        def.orientation = QPageLayout::Landscape;
    else
        fail(QStringLiteral("page.orientation: portrait 또는 landscape여야 합니다."));

    // Margins are all or nothing: exactly four non-negative numbers in millimetres, left, top,
    // right, bottom. A value that is not an array gives an empty array, so it fails the size test.
    if (o.contains(QLatin1String("margins"))) {
        const QJsonValue m = o.value(QLatin1String("margins"));
        const QJsonArray a = m.toArray();
        bool ok = m.isArray() && a.size() == 4;
        for (const QJsonValue& v : a)
            ok = ok && v.isDouble() && v.toDouble() >= 0;
        if (!ok)
            fail(QStringLiteral("page.margins: [왼쪽, 위, 오른쪽, 아래] 네 개의 숫자(mm)가 필요합니다."));
        def.marginLeft = a.at(0).toDouble();
        def.marginTop = a.at(1).toDouble();
        def.marginRight = a.at(2).toDouble();
        def.marginBottom = a.at(3).toDouble();
    }
}

// Formulas are read before the title and bands because both check placeholders against them, and
// the page before the bands because band heights are checked against the page body.
ReportDefinition read(const QJsonObject& root)
{
    checkKeys(root, QString(),
        { "title", "table", "orderBy", "closingRow", "formulas", "page", "font", "reportHeader", "pageHeader",
            "detail", "group", "pageFooter", "reportFooter" });
    ReportDefinition def;
    // The table name is required and trimmed; blanks alone fail.
    def.table = stringAt(root, QString(), "table", true).trimmed();
    if (def.table.isEmpty()) fail(QStringLiteral("table: 테이블 이름이 없습니다."));

    if (root.contains(QLatin1String("orderBy"))) {
        const QJsonValue v = root.value(QLatin1String("orderBy"));
        // A value that is not an array gives an empty loop here and fails at the check after it.
        for (const QJsonValue& c : v.toArray()) {
            if (!c.isString() || c.toString().trimmed().isEmpty())
                fail(QStringLiteral("orderBy: 열 이름의 배열이 필요합니다."));
            def.orderBy << c.toString().trimmed();
        }
        if (!v.isArray()) fail(QStringLiteral("orderBy: 열 이름의 배열이 필요합니다."));
    }

    // The key column is required; "at" defaults to last, so closingLast is true unless "first" is
    // given.
    if (root.contains(QLatin1String("closingRow"))) {
        const QString path = QStringLiteral("closingRow");
        const QJsonObject o = objectAt(root, QString(), "closingRow");
        checkKeys(o, path, { "key", "at" });
        def.closingKey = stringAt(o, path, "key", true).trimmed();
        if (def.closingKey.isEmpty()) fail(QStringLiteral("closingRow.key: 열 이름이 없습니다."));
        const QString where = stringAt(o, path, "at", false, QStringLiteral("last"));
        if (where != QLatin1String("last") && where != QLatin1String("first"))
            fail(QStringLiteral("closingRow.at: first 또는 last여야 합니다."));
        def.closingLast = where == QLatin1String("last");
    }

    // Any formula name is accepted; each value must be a string and is kept as its text.
    if (root.contains(QLatin1String("formulas"))) {
        const QJsonObject o = objectAt(root, QString(), "formulas");
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isString())
                fail(
                    QStringLiteral("%1: 문자열이 필요합니다.").arg(at(QStringLiteral("formulas"), it.key())));
            def.formulas.insert(it.key(), it.value().toString());
        }
    }

    if (root.contains(QLatin1String("title"))) {
        QString error;
        auto compiled = compileText(stringAt(root, QString(), "title", true), &error);
        if (!compiled) fail(QStringLiteral("title: %1").arg(error));
        for (const TextPart& part : *compiled) {
            if (part.kind == TextPart::Kind::Formula && !def.formulas.contains(part.text))
                fail(QStringLiteral("title: 선언되지 않은 수식 \"%1\"입니다.").arg(part.text));
        }
        def.title = *compiled;
    }

    readPage(root, def);
    const QSizeF paper = def.pageSize.size(QPageSize::Millimeter);
    // Paper sizes are in portrait measure, so landscape swaps them; A4 is 210 by 297 mm upright
    // and 297 by 210 mm on its side. The margin test also runs when "page" was absent, with the
    // default margins.
    const QSizeF page = def.orientation == QPageLayout::Portrait ? paper : paper.transposed();
    if (def.marginLeft + def.marginRight >= page.width() || def.marginTop + def.marginBottom >= page.height())
        fail(QStringLiteral("page.margins: 여백이 용지보다 큽니다."));

    // Every item's font starts from this one, changed by the top-level "font" if there is one.
    QFont base(QStringLiteral("굴림체"));
    base.setPointSizeF(9.75);
    Reader reader { readFont(root, QString(), base), &def.formulas };
    def.reportHeader = reader.band(root, QString(), "reportHeader", BandKind::ReportHeader);
    def.pageHeader = reader.band(root, QString(), "pageHeader", BandKind::PageHeader);
    def.detail = reader.band(root, QString(), "detail", BandKind::Detail);
    // detail is the only band the file must have.
    if (!def.detail.present) fail(QStringLiteral("detail: 값이 없습니다."));
    def.pageFooter = reader.band(root, QString(), "pageFooter", BandKind::PageFooter);
    def.reportFooter = reader.band(root, QString(), "reportFooter", BandKind::ReportFooter);
    // Group header and footer are read only inside "group", whose field is required and trimmed.
    if (root.contains(QLatin1String("group"))) {
        const QString path = QStringLiteral("group");
        const QJsonObject o = objectAt(root, QString(), "group");
        checkKeys(o, path, { "field", "header", "footer" });
        def.groupField = stringAt(o, path, "field", true).trimmed();
        if (def.groupField.isEmpty()) fail(QStringLiteral("group.field: 열 이름이 없습니다."));
        def.groupHeader = reader.band(o, path, "header", BandKind::GroupHeader);
        def.groupFooter = reader.band(o, path, "footer", BandKind::GroupFooter);
    }

    // The body is what is left between the margins, page header and page footer; absent bands
    // count as 0. For A4 portrait with 10 mm margins, a 20 mm header and a 15 mm footer it is 297
    // - 10 - 10 - 20 - 15 = 242 mm, and any checked band taller than that fails.
    const double body
        = page.height() - def.marginTop - def.marginBottom - def.pageHeader.height - def.pageFooter.height;
    for (const ReportBand* b :
        { &def.reportHeader, &def.detail, &def.groupHeader, &def.groupFooter, &def.reportFooter }) {
        if (b->height > body)
            fail(QStringLiteral("구역의 높이(%1mm)가 쪽의 본문(%2mm)보다 큽니다.").arg(b->height).arg(body));
    }
    // detail must also be taller than 0, which the body check alone does not ensure.
    if (def.detail.height <= 0) fail(QStringLiteral("detail.height: 0보다 커야 합니다."));
    return def;
}

} // namespace

// Walks the text once, gathering literal characters and flushing them as one Literal part before
// each placeholder. "Page {page} of {pages}" gives Literal "Page ", Page, Literal " of ", Pages;
// an empty text gives no parts.
std::optional<TextTemplate> compileText(const QString& text, QString* error)
{
    TextTemplate parts;
    QString literal;
    auto flush = [&]() {
        if (literal.isEmpty()) return;
        parts.push_back({ TextPart::Kind::Literal, literal });
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'{') {
            literal += c;
            continue;
        }
        // "{{" adds one brace and skips the second; a lone "}" needs no escape and stays literal.
        if (i + 1 < text.size() && text.at(i + 1) == u'{') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i);
        if (close < 0) {
            if (error) *error = QStringLiteral("닫히지 않은 \"{\"가 있습니다.");
            return std::nullopt;
        }
        // Blanks around the token are dropped, so "{ page }" is {page}; "{@}" has no name and
        // fails as unknown.
        const QString token = text.mid(i + 1, close - i - 1).trimmed();
        flush();
        if (token.startsWith(u'@') && token.size() > 1)
            parts.push_back({ TextPart::Kind::Formula, token.mid(1).trimmed() });
        else if (token == QLatin1String("page"))
            parts.push_back({ TextPart::Kind::Page, {} });
        else if (token == QLatin1String("pages"))
            parts.push_back({ TextPart::Kind::Pages, {} });
        else if (token == QLatin1String("printDate"))
            parts.push_back({ TextPart::Kind::PrintDate, {} });
        else {
            if (error) *error = QStringLiteral("알 수 없는 자리표시 \"{%1}\"입니다.").arg(token);
            return std::nullopt;
        }
        // The loop's increment then steps past the closing brace.
        i = close;
    }
    flush();
    return parts;
}

// Each name once, in the order first met: title, then the bands in the listed order.
QStringList ReportDefinition::formulasUsed() const
{
    QStringList names;
    for (const TextPart& p : title)
        if (p.kind == TextPart::Kind::Formula && !names.contains(p.text)) names << p.text;
    for (const ReportBand* b :
        { &reportHeader, &pageHeader, &detail, &groupHeader, &groupFooter, &pageFooter, &reportFooter }) {
        for (const ReportItem& it : b->items) {
            for (const TextPart& p : it.text)
                if (p.kind == TextPart::Kind::Formula && !names.contains(p.text)) names << p.text;
        }
    }
    return names;
}

// orderBy first, then the closing key, the group field and item fields; removeDuplicates keeps the
// first of identical names, matched with case. Only the bands where fields may sit are searched.
QStringList ReportDefinition::columnsUsed() const
{
    QStringList names = orderBy;
    if (!closingKey.isEmpty()) names << closingKey;
    if (!groupField.isEmpty()) names << groupField;
    for (const ReportBand* b : { &detail, &groupHeader, &groupFooter, &reportFooter }) {
        for (const ReportItem& it : b->items)
            if (!it.field.isEmpty()) names << it.field;
    }
    names.removeDuplicates();
    return names;
}

std::optional<ReportDefinition> ReportDefinition::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The offset is in bytes; a line number is what a person editing the file looks for.
        const int line = int(json.left(parseError.offset).count('\n')) + 1;
        if (error) *error = QStringLiteral("%1번째 줄: %2").arg(line).arg(parseError.errorString());
        return std::nullopt;
    }
    // A well-formed document whose top level is an array is refused.
    if (!doc.isObject()) {
        if (error) *error = QStringLiteral("JSON 개체가 아닙니다.");
        return std::nullopt;
    }
    // Any fail() inside read() unwinds to here; its message already names the location.
    try {
        return read(doc.object());
    } catch (const Failure& f) {
        if (error) *error = f.message;
        return std::nullopt;
    }
}

// An open failure reports the file's own error text; otherwise the bytes go to fromJson as read.
std::optional<ReportDefinition> ReportDefinition::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return fromJson(file.readAll(), error);
}

} // namespace report
