// The postal-code pop-up: turns part of a village name or of a postal code into the caller's postal
// box ("###-###") and address prefix (city and district, a blank, village), within the shop's range.
#pragma once

#include "core/PickWindow.h"

#include <QString>
#include <QVariantList>

class QLabel;

// The query over PostCode for a search text, restricted to PostFrom..PostTo (a bound that is blank
// does not apply); bMode true searches Village, false Code.
struct PostQuery
{
    QString sql;
    QVariantList params;
};
PostQuery BuildPostQuery(const QString& sData, bool bMode, const QString& postFrom, const QString& postTo);

// A stored six-digit code as the postal box shows it: "123456" -> "123-456".
QString FormatPostCode(const QString& code);

class frmPostCode : public PickWindow
{
    Q_OBJECT

public:
    explicit frmPostCode(QWidget* parent = nullptr);

    // The caller's address and postal boxes; each is remembered when given. Always true.
    bool SetObject(const PickTarget& scAddress = {}, const PickTarget& scPost = {});
    // Searches PostCode through ActiveDB and answers; on PickOne both boxes are already filled.
    PickAnswer InitForm(const QString& sData = {}, bool bMode = true);
    // Closing also empties the list, so a showing after a miss starts empty.
    void done(int result) override;

    QLineEdit* txtAddress;
    grid::Grid* spAddress;
    QLabel* lblTitle;

protected:
    void ownSearchEntered(const QString& text) override;
    void emptyEnterOnEmptyRow() override;
    bool rowHoldsRecord(int row) const override;
    void writeRow(int row) override;
};
