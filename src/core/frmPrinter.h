// The printer dialog "프린트 드라이버 설정": shows the default printer and the installed printers, and
// records the one chosen for a document kind.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmPrinter : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrinter(QWidget* parent = nullptr);

    // Chooses the document kind (0 direct mail, 1 statement, 2 tax invoice); any other value keeps
    // the kind chosen before, which lasts until the program ends.
    void InitForm(quint8 byGubun);
    static QString section();

public slots:
    void Command1_Click();

private:
    QLabel* Spn기본프린터;
    QListWidget* List1;
    QPushButton* Command1;
};
