// The shop's own business record: trade name, representative, registration number, address and
// business kind, kept in the one row of User and printed as the supplier on statements and invoices.
#pragma once

#include "core/RowGuard.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

class frmUser : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FieldCount = 8;

    // Loading reads the row (OpenDB reports a failure; the window is then not to be shown).
    explicit frmUser(QWidget* parent = nullptr);

    // Whether the table could be read when the window loaded.
    bool readOk() const { return m_readOk; }

    // The window is centred on its owner; set before it is shown.
    void setOwner(QWidget* owner);

public slots:
    void btnSave_Click();
    void btnPost_Click();
    // Esc and the window's frame: closes without saving, saying so unless a save came first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();

    std::array<QLineEdit*, FieldCount> txtInput {};
    QPushButton* btnPost = nullptr;
    QPushButton* btnSave = nullptr;

    QWidget* m_owner = nullptr;
    bool m_readOk = false;
    bool m_rowFound = false;
    RowStamp m_shown; // the record as the window read it
    bool m_saved = false;
};

// Loads the window anew, shows it modally over the owner and unloads it; nothing is shown when the
// table cannot be read.
void ShowUser(QWidget* owner);
