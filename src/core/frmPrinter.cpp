/*
 * Builds a fixed-size dialog that shows the default printer and lists the installed printers.
 * InitForm turns a document-kind code into a settings section and keeps it in one function-local
 * static. That static is shared by every instance and by the static section(). Command1_Click
 * records the selected printer name under "Drive" in that section and closes the dialog. InitForm
 * should run before the click, or the section written is the one set earlier, or an empty one.
 */
#include "core/frmPrinter.h"

#include "core/PrintOptions.h"
#include "platform/print/LinePrinter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Widgets.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

namespace printer {
constexpr int kWidth = 330;
constexpr int kHeight = 250;
} // namespace printer

// Starts empty and lasts until the program ends, so a section chosen for one dialog instance
// carries over to later ones.
QString& printerSection()
{
    static QString section;
    return section;
}

} // namespace

frmPrinter::frmPrinter(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Spn기본프린터(new QLabel(this))
    , List1(new QListWidget(this))
    , Command1(new QPushButton(QStringLiteral("프린터선택(&S)"), this))
{
    setWindowTitle(QStringLiteral("프린트 드라이버 설정"));
    setFixedSize(printer::kWidth, printer::kHeight);

    auto* defaultTitle = new QLabel(QStringLiteral("기본프린터"), this);
    ui::raisePanel(defaultTitle);
    defaultTitle->setGeometry(8, 8, 80, 24);

    Spn기본프린터->setObjectName(QStringLiteral("Spn기본프린터"));
    Spn기본프린터->setFrameShape(QFrame::Panel);
    Spn기본프린터->setFrameShadow(QFrame::Sunken);
    Spn기본프린터->setGeometry(92, 8, printer::kWidth - 100, 24);
    Spn기본프린터->setText(QStringLiteral(" ") + GetDefaultPrinter());

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 38, printer::kWidth - 16, 4);

    auto* listTitle = new QLabel(QStringLiteral("프린트 설정"), this);
    QPalette blue = listTitle->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    listTitle->setPalette(blue);
    listTitle->setGeometry(8, 46, printer::kWidth - 16, 20);

    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 68, printer::kWidth - 16, 136);
    List1->addItems(print::installedPrinters());

    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(printer::kWidth - 128, 212, 120, 30);
    connect(Command1, &QPushButton::clicked, this, &frmPrinter::Command1_Click);
}

void frmPrinter::InitForm(quint8 byGubun)
{
    const QString section = PrintKindSection(byGubun);
    // When PrintKindSection gives an empty string for byGubun, the section chosen earlier stays in
    // place.
    if (!section.isEmpty()) printerSection() = section;
}

QString frmPrinter::section()
{
    return printerSection();
}

void frmPrinter::Command1_Click()
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    // With no selection an empty name is written, so the click still overwrites the recorded
    // printer.
    const QString name = selected.isEmpty() ? QString() : selected.first()->text();
    const QString section = printerSection();
    // The same section string picks both the application passed to settings and the section inside
    // it.
    settings::setValue(RecordedPrinterApp(section), QStringLiteral("Drive"), section, name);
    close();
}
