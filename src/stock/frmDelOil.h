// The removed oils: every oil taken out of use, with the choice to put one back into use or to
// delete it for good. Loaded and shown modally by the oil register's F5.
#pragma once

#include "core/Global.h"
#include "stock/OilStore.h"

#include <QDialog>

class QPushButton;

namespace grid {
class Grid;
}

class frmDelOil : public QDialog
{
    Q_OBJECT

public:
    explicit frmDelOil(QWidget* parent = nullptr);
    ~frmDelOil() override;

    int listCount() const { return m_listCount; }

    grid::Grid* grdList = nullptr;
    QPushButton* btnReverse = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void LoadRemovedOils();
    void btnReverse_Click();
    void btnDel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The code of the list's current row; 0 when the row holds no oil.
    qint32 currentCode(int* row) const;
    void takeOutRow(int row);
    RowStamp shownAt(int row) const;
    void showStoredAfterRefusal(const StoreResult& result);

    DbPtr m_db;
    OilStore m_store;
    int m_listCount = 0;
};
