// The customer and supplier search pop-up: turns a name part, a telephone ending or a street number
// into one counterpart's Code in the caller's field, or a list to choose from.
#pragma once

#include "core/PickWindow.h"

#include <QString>
#include <QVariantList>

class QLabel;

// One search of the pop-up as a query, decided without a window.
struct ClientQuery
{
    QString sql;
    QVariantList params;
    // Empty text or "*": the whole class is listed and never taken as a single pick.
    bool listAll = false;
    // A telephone number: the formatted number the search box shows; otherwise empty.
    QString formattedTel;
};

// The class condition every search ends with, by mode (0 suppliers, 1 customers of the class,
// anything else every counterpart) and customer class (0 or 5 ordinary, 2 wholesale, 3 both).
QString ClientClassCondition(int byMode, int byGubun);
// The query for a search text (apostrophes already removed) with its values as parameters.
ClientQuery BuildClientQuery(const QString& sData, int byMode, int byGubun);

class frmClientList : public PickWindow
{
    Q_OBJECT

public:
    explicit frmClientList(QWidget* parent = nullptr);

    // The caller's field that receives the chosen Code; an empty target keeps the one given before.
    void SetObject(const PickTarget& sCode = {});
    // Searches and answers; on PickOne the target already holds the Code. bSet is not used.
    PickAnswer InitForm(const QString& sData = {}, int byMode = 0, int byGubun = 0, bool bSet = false);

    QLineEdit* txtClient;
    grid::Grid* spClient;
    QLabel* PnlTitle_0;
    QLabel* PnlTitle_1;

protected:
    void ownSearchEntered(const QString& text) override;
    void emptyEnterOnEmptyRow() override;
    bool rowHoldsRecord(int row) const override;
    void writeRow(int row) override;
    void listClicked(int row) override;

private:
    PickAnswer search(const QString& sData);

    int m_mode = 0;
    int m_gubun = 0;
};
