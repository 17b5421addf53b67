// The staff and vehicle quick-add: registers one delivery person or vehicle while another window
// waits, and hands the new Code (and, when asked, the name and mobile number) back to its fields.
#pragma once

#include "core/PickWindow.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmNewCharge : public QDialog
{
    Q_OBJECT

public:
    // The entry boxes by their index in txtInput.
    enum Input {
        InName = 0,
        InTel = 1,
        InPost = 2,
        InAddr = 3,
        InCall = 4,
        InCertificate = 5,
        InCompany = 6,
        InNote = 7
    };

    explicit frmNewCharge(QWidget* parent = nullptr);

    // The caller's fields for the new Code, the name and the mobile number; one not given receives
    // nothing. Always true.
    bool SetObject(
        const PickTarget& scCode = {}, const PickTarget& scName = {}, const PickTarget& scCall = {});
    // Puts sData into the name box under the caption "담당자 등록"; lWnd is not used.
    void InitForm(const QString& sData = {}, qint32 lWnd = 0);

    std::array<QLineEdit*, 8> txtInput {};
    std::array<QLabel*, 8> pnlTitle {};
    QLineEdit* txt2 = nullptr; // the company's Customer.Code, or empty
    QLabel* pnlComment = nullptr;
    QPushButton* btnPost = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void btnSave_Click();
    void btnCancel_Click();
    void btnPost_Click();
    void FindCompany();
    // Esc and the window's close button ask first, as the cancel button does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void resetInputs();

    std::array<PickTarget, 3> m_targets;
    bool m_confirmed = false;
};
