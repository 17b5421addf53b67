// The oil quick-add: registers an oil, or revives one under its name, from inside another window and
// hands its code, name and price back to that window's fields.
#pragma once

#include "core/PickWindow.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmNewOil : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewOil(QWidget* parent = nullptr);

    // The caller's fields for the code, the name and the price; each remembered when given. Always true.
    bool SetObject(
        const PickTarget& scCode = {}, const PickTarget& scName = {}, const PickTarget& scCost = {});
    // sData prefills the name; byMode 0 hands back the purchase price, 1 and 2 the sale price.
    void InitForm(const QString& sData = {}, quint8 byMode = 0);

    quint8 mode() const { return m_mode; }

    // Entry fields by their index: 0 name, 1 opening quantity, 2 purchase price, 3 sale price.
    std::array<QLineEdit*, 4> txtInput {};
    std::array<QLabel*, 4> pnlTitle {};
    QFrame* frmeInput = nullptr;
    QLabel* pnlComment = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void btnSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // However the window closes, the next use starts as freshly loaded.
    void done(int result) override;

private:
    void reset();

    std::array<PickTarget, 3> m_targets;
    quint8 m_mode = 0;
};
