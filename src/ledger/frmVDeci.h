// The payment history of one counterpart: its payments in a grid, the amount of one corrected in
// place or one deleted, each moving the counterpart's balance; another counterpart looked up by a
// search text. Opened modally by the entry window's F8:
//
//     frmVDeci* w = ui::Forms::get<frmVDeci>();
//     w->SetObject(code);
//     w->InitForm(TradeMode);
//     ui::runModal(w);
//
// The window closes itself (Esc, its exit button) and leaves the registry, so each opening starts
// with an empty search box.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <optional>
#include <QString>

class QLineEdit;
class QPushButton;

namespace grid {
class Grid;
}

class frmVDeci : public QDialog
{
    Q_OBJECT

public:
    // The grid's columns.
    enum Col { ColDate = 1, ColSaleAll, ColCollect, ColRemaining, ColCode };
    static constexpr int MinLines = 13;

    explicit frmVDeci(QWidget* parent = nullptr);
    ~frmVDeci() override;

    // The counterpart whose payments the next InitForm lists; sName is accepted and not used.
    void SetObject(const QString& sCode, const QString& sName = {});
    // byMode 0 purchase (suppliers), 1 sale (customers): lists the payments of the counterpart in
    // txtCusCode on the shared connection.
    void InitForm(int byMode = 0);

    int mode() const { return m_mode; }
    // The payment rows the last load read.
    int rowCount() const { return m_rowCount; }

    QLineEdit* txtInput = nullptr;
    grid::Grid* grdList = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExit = nullptr;
    QLineEdit* txtCusCode = nullptr;

public slots:
    void btnDel_Click();
    void btnExit_Click();
    void txtInput_Enter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void grdList_EditMode(int col, int row, bool editing, bool changed);
    void grdList_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool* consume);
    // The amount in column 3 of a line as a whole number; 0 for an empty cell.
    qint64 amountAt(int row) const;
    // The stamp the line's payment was listed with; nothing for a line without one.
    std::optional<qint64> listedStamp(int row) const;

    int m_mode = 0;
    int m_rowCount = 0;
    qint64 m_oldAmount = 0;
    // The listed payments' stamps by row code: a correction or deletion is checked against them.
    QHash<QString, qint64> m_stamps;
    QPointer<QWidget> m_owner;
};
