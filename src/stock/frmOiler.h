// The stock ledger of the fuel dispensers: the dispensers' list with each tank's stock, and the panel
// that registers a dispenser, books a delivery with a meter reading, or resets stock and meter.
#pragma once

#include "core/Global.h"
#include "core/RowGuard.h"

#include <QDateTime>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;

namespace grid {
class Grid;
}

// A whole number typed into a field: a 32-bit signed value with an optional minus sign and nothing
// else around it (blanks at the ends aside); an empty field is not a number.
enum class WholeNumberCheck { Ok, NotANumber, OutOfRange };
WholeNumberCheck ParseWholeNumber(const QString& text, qint32* value);

// A delivery booked with a meter reading. A first reading takes the delivery as the stock and the
// meter as the new base; a later one subtracts what the meter has dispensed since the stored reading
// and refuses a meter below it. The stock must stay in the 32-bit column's range.
struct OilerReadingResult
{
    enum Outcome { Stored, MeterBelow, StockOutOfRange };
    Outcome outcome = Stored;
    qint32 rest = 0;
};
OilerReadingResult OilerReading(
    bool firstReading, qint32 storedRest, qint32 storedMeter, qint32 purchase, qint32 newMeter);

// The time of a reading or a reset as Oiler.EditDate holds it: "yy-MM-dd HH:mm:ss".
QString OilerEditDate(const QDateTime& when);

class frmOiler : public QWidget
{
    Q_OBJECT

public:
    enum PanelMode { PanelNone = 0, PanelRegister = 1, PanelReading = 2, PanelReset = 3 };

    frmOiler();
    ~frmOiler() override;

    void InitForm();
    void LoadDispensers();

    PanelMode panelMode() const { return m_mode; }
    bool panelOpen() const { return m_panelOpen; }
    int dispenserCount() const { return m_count; }

    // Controls, named as the operator's windows name them.
    grid::Grid* grdList = nullptr;
    QLabel* pnlComment = nullptr;
    QPushButton* btnExit = nullptr;
    QFrame* SpnInput = nullptr;
    QLabel* SpnTitle = nullptr;
    QLabel* lblSub1 = nullptr;
    QLabel* lblSub2 = nullptr;
    std::array<QLineEdit*, 2> txtInput {};
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void OpenPanel(frmOiler::PanelMode mode);
    void BtnOk_Click();
    void BtnCancel_Click();
    void DeleteDispenser();
    void closeWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    QString currentCode() const;
    void ClosePanel();
    // Checks both whole-number fields; a refused one gets the focus and the strip says why. With
    // emptyFirstIsZero an empty first field counts as 0.
    bool readNumbers(qint32* first, qint32* second, bool emptyFirstIsZero = false);
    int SaveRegister();
    int SaveReading(bool* refused);
    int SaveReset(bool* refused);
    void moveListCell(int key);
    RowStamp shownAt(int row) const;
    void showStored();

    DbPtr m_db;
    PanelMode m_mode = PanelNone;
    bool m_panelOpen = false;
    bool m_firstReading = false;
    int m_row = -1;
    int m_count = 0;
    QString m_code; // the dispenser the open panel works on
    RowStamp m_shown; // that dispenser as the list showed it
    RowCheck m_check = RowCheck::Same; // what the last write found of that dispenser
    std::array<QValidator*, 2> m_numbers {};
    bool m_placed = false;
};
