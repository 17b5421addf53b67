// The batch deletion of ledger entries: the purchase lines, sale lines (reservations with them) and
// payments of the shared connection's year file, by kind, optionally within a period and of one
// counterpart. Balances and stock are left as they are.
#pragma once

#include "core/Global.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class MaskEdit;
}

// One deletion as a statement: the kinds (Section values, from the fixed three), the period when
// given (both days included), the counterpart when given.
struct TermDelQuery
{
    QString sql;
    QVariantList params;
    // The lines it would delete, counted (the same parameters).
    QString countSql;
};
TermDelQuery BuildTermDelQuery(const QList<int>& sections, std::optional<std::pair<QDate, QDate>> period,
    std::optional<qint64> cuCode);

class frmTermDel : public QDialog
{
    Q_OBJECT

public:
    explicit frmTermDel(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QCheckBox* chkDelAll = nullptr;
    QLabel* pnlTitle_0 = nullptr;
    QLabel* pnlTitle_2 = nullptr;
    QLabel* pnlTitle_3 = nullptr;
    QLineEdit* txtInput_0 = nullptr;
    ui::MaskEdit* txtInput_1 = nullptr;
    ui::MaskEdit* txtInput_2 = nullptr;
    QCheckBox* Check1_0 = nullptr;
    QCheckBox* Check1_1 = nullptr;
    QCheckBox* Check1_2 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClose = nullptr;
    QLineEdit* txtCusCode = nullptr;

public slots:
    void btnSearch_Click();
    void chkDelAll_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindCounterpart();
    // The question before the deletion, naming the counterpart, the kinds, the period and the number
    // of lines the choice takes now; false on No, or when it takes none (said so).
    bool askBeforeDeleting(const TermDelQuery& q, const QList<int>& sections,
        const std::optional<std::pair<QDate, QDate>>& period, int* lines);
    // A box whose text is no whole date gets today's date.
    static void keepDate(ui::MaskEdit* box);

    bool m_placed = false;
};
