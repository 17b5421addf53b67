// The choice dialog that asks how to print (which layout, on which paper) or how to go on; its
// answer is left in MsgChoice and PrintOption. Every ending discards it, so each use starts afresh.
#pragma once

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmMsg : public QDialog
{
    Q_OBJECT

public:
    explicit FrmMsg(QWidget* parent = nullptr);

    // Three buttons; the paper options show unless byGubun is 0 (all three for 1, options 0 and 1
    // for any other value).
    void InitForm(quint8 byGubun, const QString& sTitle, const QString& sMsg, const QString& ButtonStr1,
        const QString& ButtonStr2, const QString& ButtonStr3);
    // The first and the cancel button only, the window narrower; option 1 is never offered (options
    // 2 and 0 for 1; option 0, checked, for 2).
    void InitForm2(quint8 byGubun, const QString& sTitle, const QString& sMsg, const QString& ButtonStr1,
        const QString& ButtonStr3);

public slots:
    void btnEnvel_Click();
    void btnLabel_Click();
    void BtnCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setTexts(
        const QString& sTitle, const QString& sMsg, const QString& ButtonStr1, const QString& ButtonStr3);

    QLabel* imgIcon;
    QLabel* lblPrompt;
    QPushButton* btnEnvel;
    QPushButton* btnLabel;
    QPushButton* BtnCancel;
    QGroupBox* fraPrint;
    QRadioButton* OptPrint[3];
    QPointer<QWidget> m_owner;
};
