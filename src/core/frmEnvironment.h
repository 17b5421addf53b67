// The shop settings window: stock linked to the ledger, protected reports, wholesale customers, the
// postal range of the lookup and the shop password, kept in the one row of Environment; and the
// folder that takes every print job as a PDF file, kept in the line printer's setting.
#pragma once

#include "core/RowGuard.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class MaskEdit;
}

class frmEnvironment : public QDialog
{
    Q_OBJECT

public:
    // Loading reads the row (OpenDB reports a failure; the window is then not to be shown).
    explicit frmEnvironment(QWidget* parent = nullptr);

    // Whether the table could be read when the window loaded.
    bool readOk() const { return m_readOk; }

    // The window is centred on its owner; set before it is shown.
    void setOwner(QWidget* owner);

    // Asks the operator for a folder, the dialog opening on start; "" when the operator cancels.
    // The system's folder dialog unless another is put in place (tests); an empty one restores it.
    // Returns the chooser in place before.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    static FolderChooser setFolderChooser(FolderChooser chooser);

public slots:
    void optSlip_Click();
    void btnSave_Click();
    void btnPdfFolder_Click();
    void btnPdfClear_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    QWidget* nextField(const QObject* field) const;
    void passwordEdited();

    QCheckBox* optSlip;
    QCheckBox* optPass;
    QCheckBox* optWhole;
    ui::MaskEdit* txtPost_0;
    ui::MaskEdit* txtPost_1;
    QLineEdit* txtPass;
    QLineEdit* txtPdfFolder;
    QPushButton* btnPdfFolder;
    QPushButton* btnPdfClear;
    QPushButton* btnSave;

    QWidget* m_owner = nullptr;
    bool m_readOk = false;
    bool m_rowFound = false;
    RowStamp m_shown; // the row as the window read it
    // The password's stored form as found, kept while the operator leaves the box alone.
    QString m_storedPassword;
    bool m_passChanged = false;
    bool m_enterDown = false;
};

// Loads the window anew, shows it modally over the owner and unloads it; nothing is shown when the
// table cannot be read.
void ShowEnvironment(QWidget* owner);
