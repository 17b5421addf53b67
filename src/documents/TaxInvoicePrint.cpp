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
    void end() { print::printer().endLine(); }

private:
    int m_left;
};

// 0, and a fraction that rounds to it, stands as "0"; any other amount formatted and fitted to its
// width.
QString itemAmount(double value, const QString& pattern, int width)
{
    const QString shown = text::formatNumber(value, pattern);
    if (value == 0 || shown.isEmpty()) return QStringLiteral("0");
    return FixWidth(shown, width);
}

// A number printed as it stands, with a blank where a sign would be.
QString plainNumber(int n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString registration(const QString& digits)
{
    const auto number = text::parseNumber(digits);
    return number ? text::formatNumber(*number, QStringLiteral("###-##-#####")) : digits;
}

} // namespace

std::optional<TaxBuyer> ReadTaxBuyer(const QString& code, dao::Error* error)
{
    bool isCode = false;
    const qint32 value = code.trimmed().toInt(&isCode);
    RsPtr rs = isCode ? OpenDB(QStringLiteral("SELECT C_Name, U_Name, sa_number, Addr1, BirthDay, Regist "
                                              "FROM Customer WHERE Code = ?"),
                   true, { value })
                      : nullptr;
    if (!rs || rs->eof()) {
        if (error) {
            *error = rs || !isCode || !ActiveDB
                ? dao::Error { dao::ErrNoCurrentRecord, QStringLiteral("No current record."), {} }
                : ActiveDB->lastError();
        }
        return std::nullopt;
    }
    const auto text = [&](int i) { return rs->value(i).toString(); };
    return TaxBuyer { text(0), text(1), text(2), text(3), text(4), text(5) };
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
    Line(left, o + 5, 11, true).at(30, registration(shop.Regist)).at(72, buyer.sa_number).end();
    {
        Line line(left, o + 7, 10, false);
        line.at(25, shop.Company).at(48, shop.Name);
        if (LenAnsi(buyer.C_Name) > kNameBytes) {
            line.font(8, false);
            line.at(89, buyer.C_Name);
            line.font(10, false);
        } else {
            line.at(72, buyer.C_Name);
        }
        line.at(97, buyer.U_Name).end();
    }
    {
        Line line(left, o + 9, 10, false);
        line.at(25, shop.Address);
        if (LenAnsi(buyer.Addr1) > kAddressBytes) {
            line.font(8, false);
            line.at(89, buyer.Addr1);
            line.font(10, false);
        } else {
            line.at(72, buyer.Addr1);
        }
        line.end();
    }
    Line(left, o + 11, 10, false)
        .at(25, shop.Conditions)
        .at(42, shop.Item)
        .at(73, buyer.BirthDay)
        .at(90, buyer.Regist)
        .end();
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
        Line line(left, o + 18, 10, false);
        switch (sheet.grouping) {
        case TaxGrouping::ByUnitPrice:
            line.at(14, dealMonth + QStringLiteral("월")).at(20, sheet.item);
            line.at(51, itemAmount(sheet.quantity, kAmount, 10));
            line.at(61, itemAmount(sheet.cost, QStringLiteral("#,###,###.00"), 14));
            break;
        case TaxGrouping::ByPeriod:
            line.at(14, dealMonth + QLatin1Char('-') + sheet.dealDate.right(2)).at(20, sheet.item);
            break;
        case TaxGrouping::ByMonth:
            line.at(14, dealMonth + QStringLiteral("월")).at(20, sheet.item);
            break;
        }
        line.at(77, itemAmount(sheet.supply, kAmount, 14)).at(96, itemAmount(sheet.vat, kAmount, 11)).end();
    }
    Line(left, o + 20, 10, false).at(22, QStringLiteral("=== 이하 여백 ===")).end();
    Line(left, o + 29, 10, false).at(100, sheet.receiptWord).end();
    Line(left, o + 29, 10, false)
        .at(14, Stars(blanks))
        .at(14 + blanks, text::formatNumber(double(total), QStringLiteral("##,###,###,###")))
        .end();
}
