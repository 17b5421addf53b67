// The margin dialog "Margin설정": edits the left and top margin of one document kind, as stored under
// Orlune; a margin that is not a number is refused.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmMargin : public QDialog
{
    Q_OBJECT

public:
    explicit FrmMargin(QWidget* parent = nullptr);

    // Chooses the document kind (0 direct mail, 1 statement, 2 tax invoice); any other value keeps
    // the kind chosen before, which lasts until the program ends.
    void InitForm(quint8 byGubun);
    static QString section();

    void LoadMargins();
    void SaveMargins();

    // Plain members, not slots: the meta-object compiler cannot name them.
    void Cmd설정_Click();
    void Cmd취소_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* lblTop;
    QLineEdit* TxtTop;
    QLabel* lblLeft;
    QLineEdit* TxtLeft;
    QPushButton* Cmd설정;
    QPushButton* Cmd취소;
    QPointer<QWidget> m_owner;
};
