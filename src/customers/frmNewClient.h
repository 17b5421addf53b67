// The customer quick-add: registers a customer or supplier with the essentials and its opening
// balance while another window waits, and hands the new Code back to that window's field.
#pragma once

#include "core/PickWindow.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmNewClient : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewClient(QWidget* parent = nullptr);

    // The caller's field that receives the new Code; remembered when given. Always true.
    bool SetObject(const PickTarget& scCuCode = {});
    // sName prefills the name box; nMode 0 supplier, 1 customer; nGubun the class, 0 or 2.
    void InitForm(const QString& sName = {}, quint8 nMode = 0, quint8 nGubun = 0);

    std::array<QLineEdit*, 9> txtInput {};
    std::array<QLabel*, 9> lblTitle {};
    QLineEdit* txtAddr = nullptr;
    QLabel* pnlFunction = nullptr;
    QPushButton* btnGubun = nullptr;
    QPushButton* btnMove = nullptr;
    QPushButton* btnPost = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdSave_Click();
    void cmdCancel_Click();
    void btnPost_Click();
    // Esc and the window's close button ask first, as the cancel button does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void setMoveCaption();
    void focusIn(int index);

    PickTarget m_target;
    bool m_supplier = true;
    int m_class = 0;
    bool m_confirmed = false;
};
