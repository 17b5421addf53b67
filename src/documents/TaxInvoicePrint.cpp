#include "documents/TaxInvoicePrint.h"

#include "core/PrintOptions.h"
#include "core/TextHelpers.h"
#include "platform/print/LinePrinter.h"
#include "platform/text/Format.h"

namespace {

// The lower copy stands 35 lines below the upper one; its digit boxes, measured on the form,
// 5.813 inches (not 35/6).
constexpr int kCopyLines = 35;
constexpr double kCopyBoxes = 5.813;
constexpr double kBoxTop = 0.16 + 2.34;
constexpr double kBoxLeft = 0.75 + 1.6;
constexpr double kBoxPitch = 0.167;
constexpr int kSupplyBoxes = 11;
constexpr int kVatBoxes = 10;
// Longer names and addresses print smaller, further right.
constexpr int kNameBytes = 18;
constexpr int kAddressBytes = 44;

const QString kAmount = QStringLiteral("#,###,###");

// A form's text goes down to the smallest size, then takes a second line: the form's rows are two
// lines high.
constexpr int kFormTextLines = 2;
constexpr double kItemPoints = 10;
constexpr double kRightMargin = 0.25; // inches
// The blank a box keeps before the next one, so that two texts never read as one.
constexpr double kBoxGap = 0.05; // inches

// The items of one printed line, each at column left + c of the font in effect.
class Line
{
public:
    Line(int left, int n, double points, bool bold)
        : m_left(left)
    {
        PrintAtLine(qint16(n));
        font(points, bold);
    }
    void font(double points, bool bold)
    {
        print::LinePrinter& p = print::printer();
        p.setFontSize(points);
        p.setFontBold(bold);
    }
    Line& at(int column, const QString& text)
    {
        print::LinePrinter& p = print::printer();
        p.tab(m_left + column);
        p.print(text);
        return *this;
    }
    // Column c set as a box: the text stays left of `right` (a position; 0: the paper's edge).
    Line& within(int column, const QString& text, double right = 0)
    {
        print::printer().tab(m_left + column);
        PrintFormText(text, right);
        return *this;
    }
    // A figure right-aligned in the field of `width` columns from column c, set smaller when it is
    // wider; the single "0" of nothing stands at the column itself.
    Line& figure(int column, int width, const QString& text)
    {
        print::LinePrinter& p = print::printer();
        p.tab(m_left + column);
        if (text == QStringLiteral("0"))
            p.print(text);
        else
            p.printFigure(text, width * p.columnWidth(), FormSmallestPoints);
        return *this;
    }
    // Where column c of the font in effect begins.
    double x(int column) const { return (m_left + column - 1) * print::printer().columnWidth(); }
    void end() { print::printer().endLine(); }

private:
    int m_left;
};

// 0, and a fraction that rounds to it, stands as "0"; any other amount formatted.
QString itemAmount(double value, const QString& pattern)
{
    const QString shown = text::formatNumber(value, pattern);
    if (value == 0 || shown.isEmpty()) return QStringLiteral("0");
    return shown;
}

// The figures of the item line, each in its field of the 10-pt line.
struct ItemFigure
{
    const char* name;
    int column;
    int width;
    QString shown;
};

QList<ItemFigure> itemFigures(const TaxInvoiceSheet& sheet)
{
    QList<ItemFigure> figures;
    if (sheet.grouping == TaxGrouping::ByUnitPrice) {
        figures.append({ "수량", 51, 10, itemAmount(sheet.quantity, kAmount) });
        figures.append({ "단가", 61, 14, itemAmount(sheet.cost, QStringLiteral("#,###,###.00")) });
    }
    figures.append({ "공급가액", 77, 14, itemAmount(sheet.supply, kAmount) });
    figures.append({ "세액", 96, 11, itemAmount(sheet.vat, kAmount) });
    return figures;
}

// A number printed as it stands, with a blank where a sign would be.
QString plainNumber(int n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

} // namespace

std::optional<TaxBuyer> ReadTaxBuyer(const QString& code, dao::Error* error, const DbPtr& db)
{
    const DbPtr& on = db ? db : ActiveDB;
    bool isCode = false;
    const qint32 value = code.trimmed().toInt(&isCode);
    RsPtr rs = isCode && on ? OpenDBOn(QStringLiteral("SELECT C_Name, U_Name, sa_number, Addr1, BirthDay, Regist "
                                                      "FROM Customer WHERE Code = ?"),
                                  on, { value })
                            : nullptr;
    if (!rs || rs->eof()) {
        if (error) {
            *error = rs || !isCode || !on
                ? dao::Error { dao::ErrNoCurrentRecord, QStringLiteral("No current record."), {} }
                : on->lastError();
        }
        return std::nullopt;
    }
    const auto text = [&](int i) { return rs->value(i).toString(); };
    return TaxBuyer { text(0), text(1), text(2), text(3), text(4), text(5) };
}

void PrintFormText(const QString& text, double right)
{
    print::LinePrinter& p = print::printer();
    if (right <= 0) right = p.pageWidth() - p.fromInches(kRightMargin);
    p.printWithin(text, right - p.fromInches(kBoxGap) - p.currentX(), FormSmallestPoints, kFormTextLines);
}

QString TaxInvoiceUnfit(const TaxInvoiceSheet& sheet)
{
    const QString supply = QString::number(sheet.supply);
    const QString vat = QString::number(sheet.vat);
    if (supply.size() > kSupplyBoxes) return QStringLiteral("공급가액 : ") + supply;
    if (sheet.vat != 0 && vat.size() > kVatBoxes) return QStringLiteral("세액 : ") + vat;
    print::LinePrinter& p = print::printer();
    const double points = p.fontSize();
    const bool bold = p.fontBold();
    p.setFontSize(kItemPoints);
    p.setFontBold(false);
    QString unfit;
    for (const ItemFigure& f : itemFigures(sheet)) {
        if (f.shown == QStringLiteral("0") || p.figureFits(f.shown, f.width * p.columnWidth(), FormSmallestPoints))
            continue;
        unfit = QString::fromUtf8(f.name) + QStringLiteral(" : ") + f.shown;
        break;
    }
    p.setFontSize(points);
    p.setFontBold(bold);
    return unfit;
}

void DrawTaxText(double x, double y, const QString& text, const QColor& color, int points, bool bold)
{
    print::LinePrinter& p = print::printer();
    p.setForeColor(color);
    p.setFontSize(points);
    p.setFontBold(bold);
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.printLine(text);
}

void PrintTaxInvoiceCopy(const TaxInvoiceSheet& sheet, int copy, int left)
{
    const int o = copy * kCopyLines;
    const TaxBuyer& buyer = sheet.buyer;
    const TaxSupplier& shop = sheet.supplier;
    const QString supply = QString::number(sheet.supply);
    const QString vat = QString::number(sheet.vat);
    const int blanks = kSupplyBoxes - int(supply.size());
    const int vatBlanks = kVatBoxes - int(vat.size());
    const qint64 total = qint64(sheet.supply) + sheet.vat;

    {
        Line line(left, o + 3, 11, true);
        // The book number, then the serial within the book.
        for (int i = 0; i < 3; ++i)
            line.at(84 + 2 * i, sheet.serial.mid(1 + i, 1));
        for (int i = 0; i < 3; ++i)
            line.at(90 + 2 * i, sheet.serial.mid(5 + i, 1));
        line.end();
    }
    {
        Line line(left, o + 5, 11, true);
        line.within(30, RegistrationText(shop.Regist), line.x(72)).within(72, buyer.sa_number).end();
    }
    {
        Line line(left, o + 7, 10, false);
        const double representative = line.x(97);
        line.within(25, shop.Company, line.x(48)).within(48, shop.Name, line.x(72));
        // A long name keeps its smaller size and further place, and is set smaller still when even
        // that runs into the representative's box.
        if (LenAnsi(buyer.C_Name) > kNameBytes) {
            line.font(8, false);
            line.within(89, buyer.C_Name, representative);
            line.font(10, false);
        } else {
            line.within(72, buyer.C_Name, representative);
        }
        line.within(97, buyer.U_Name).end();
    }
    {
        Line line(left, o + 9, 10, false);
        line.within(25, shop.Address, line.x(72));
        if (LenAnsi(buyer.Addr1) > kAddressBytes) {
            line.font(8, false);
            line.within(89, buyer.Addr1);
            line.font(10, false);
        } else {
            line.within(72, buyer.Addr1);
        }
        line.end();
    }
    {
        Line line(left, o + 11, 10, false);
        line.within(25, shop.Conditions, line.x(42))
            .within(42, shop.Item, line.x(73))
            .within(73, buyer.BirthDay, line.x(90))
            .within(90, buyer.Regist)
            .end();
    }
    // The date line ends without a line end: the digit boxes are placed by position.
    Line(left, o + 15, 11, true)
        .at(11, sheet.issueDate.left(4))
        .at(17, sheet.issueDate.mid(5, 2))
        .at(21, sheet.issueDate.right(2))
        .at(26, plainNumber(blanks));

    const double boxY = TopLines / 6.0 + kBoxTop + copy * kCopyBoxes;
    const auto box = [&](int p, QChar ch) {
        DrawTaxText(left / 12.0 + kBoxLeft + p * kBoxPitch, boxY, QString(ch), Qt::black, 11, true);
    };
    for (int i = 0; i < supply.size(); ++i)
        box(blanks + i, supply[i]);
    if (sheet.vat != 0) {
        for (int j = 0; j < vat.size(); ++j)
            box(kSupplyBoxes + vatBlanks + j, vat[j]);
    }

    const QString dealMonth = sheet.dealDate.mid(5, 2);
    {
        Line line(left, o + 18, kItemPoints, false);
        switch (sheet.grouping) {
        case TaxGrouping::ByUnitPrice:
            line.at(14, dealMonth + QStringLiteral("월")).at(20, sheet.item);
            break;
        case TaxGrouping::ByPeriod:
            line.at(14, dealMonth + QLatin1Char('-') + sheet.dealDate.right(2)).at(20, sheet.item);
            break;
        case TaxGrouping::ByMonth:
            line.at(14, dealMonth + QStringLiteral("월")).at(20, sheet.item);
            break;
        }
        for (const ItemFigure& f : itemFigures(sheet))
            line.figure(f.column, f.width, f.shown);
        line.end();
    }
    Line(left, o + 20, 10, false).at(22, QStringLiteral("=== 이하 여백 ===")).end();
    Line(left, o + 29, 10, false).at(100, sheet.receiptWord).end();
    Line(left, o + 29, 10, false)
        .at(14, Stars(blanks))
        .at(14 + blanks, text::formatNumber(double(total), QStringLiteral("##,###,###,###")))
        .end();
}
