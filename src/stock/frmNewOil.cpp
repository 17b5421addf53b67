/*
 * Adds one oil to the active year's database through OilStore::QuickAdd and writes its code, name
 * and a price into up to three caller fields. SetObject fills only the slots it is given. InitForm
 * sets the name and m_mode, where 0 returns the cost and any other value returns the sale price.
 * Save requires a name, passes the raw box texts to the store, puts focus back in the box a
 * refusal names, and on success fills the targets and accepts. done() calls reset() after every
 * close, which empties the targets and mode and restores the default texts.
 */
#include "stock/frmNewOil.h"

#include "core/Global.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "platform/text/SeenText.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/Widgets.h"
#include "stock/OilBoxes.h"
#include "stock/OilStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace newoil {
// These are indices into txtInput and pnlTitle; the grid layout and the Tab order place them
// differently.
constexpr int kName = 0, kInitQty = 1, kCost = 2, kSale = 3;
} // namespace newoil
// These are slot indices into m_targets.
enum Target { TargetCode = 0, TargetName = 1, TargetCost = 2 };

} // namespace

frmNewOil::frmNewOil(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(9.75);
    setFont(font);
    // Twip values divided by 15 give pixels: position 185, 180.
    move(2775 / 15, 2700 / 15);

    frmeInput = new QFrame(this);
    frmeInput->setObjectName(QStringLiteral("frmeInput"));
    frmeInput->setFrameShape(QFrame::Box);
    const char* const titles[] = { "석 유 명", "기초유량", "구 입 가", "판 매 가" };
    for (int i = 0; i < int(txtInput.size()); ++i) {
        auto* box = new QLineEdit(frmeInput);
        box->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        txtInput[size_t(i)] = box;
        auto* title = new QLabel(QString::fromUtf8(titles[i]), frmeInput);
        title->setObjectName(QStringLiteral("pnlTitle_%1").arg(i));
        ui::raisePanel(title);
        pnlTitle[size_t(i)] = title;
    }
    ui::setMaxChars(txtInput[newoil::kName], 50);
    // This accepts an optional minus, up to 16 digits or commas, and at most two decimals, so
    // "-1,234.50" passes and "1.234" does not.
    const QString price = QStringLiteral("-?[0-9,]{0,16}(\\.[0-9]{0,2})?");
    for (const int i : { newoil::kCost, newoil::kSale })
        txtInput[size_t(i)]->setValidator(new ui::NumberValidator(price, txtInput[size_t(i)]));
    // The initial quantity takes whole numbers only, with up to 13 digits or commas.
    txtInput[newoil::kInitQty]->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), txtInput[newoil::kInitQty]));
    for (const int i : { newoil::kInitQty, newoil::kCost, newoil::kSale })
        txtInput[size_t(i)]->setAlignment(Qt::AlignRight);

    auto* fields = new QGridLayout(frmeInput);
    fields->addWidget(pnlTitle[newoil::kName], 0, 0);
    fields->addWidget(txtInput[newoil::kName], 0, 1);
    fields->addWidget(pnlTitle[newoil::kCost], 1, 0);
    fields->addWidget(txtInput[newoil::kCost], 1, 1);
    fields->addWidget(pnlTitle[newoil::kSale], 0, 2);
    fields->addWidget(txtInput[newoil::kSale], 0, 3);
    fields->addWidget(pnlTitle[newoil::kInitQty], 1, 2);
    fields->addWidget(txtInput[newoil::kInitQty], 1, 3);

    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);
    btnSave = new QPushButton(QStringLiteral("저  장(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("취  소(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : { btnSave, btnCancel })
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pnlComment, 1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frmeInput);
    main->addLayout(bottom);

    // The Tab order is name, cost, sale, quantity, which is why Enter on the quantity box leads to
    // Save.
    const QList<QWidget*> order { txtInput[newoil::kName], txtInput[newoil::kCost], txtInput[newoil::kSale], txtInput[newoil::kInitQty],
        btnSave, btnCancel };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* box : txtInput) {
        // textEdited fires only on the operator's edits, so reset()'s setText calls do not trigger
        // it.
        connect(box, &QLineEdit::textEdited, this, [this] {
            btnSave->setEnabled(true);
            btnCancel->setEnabled(true);
        });
    }
    connect(btnSave, &QPushButton::clicked, this, &frmNewOil::btnSave_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    KeepFixedSize(this);
    reset();
}

void frmNewOil::reset()
{
    // The targets are emptied here because SetObject keeps any slot it is not given.
    m_targets.fill(PickTarget {});
    m_mode = 0;
    setWindowTitle(QStringLiteral("판매 석유 등록"));
    txtInput[newoil::kName]->clear();
    txtInput[newoil::kInitQty]->setText(QStringLiteral("0"));
    txtInput[newoil::kCost]->setText(QStringLiteral("0.00"));
    txtInput[newoil::kSale]->setText(QStringLiteral("0.00"));
    pnlComment->clear();
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
    txtInput[newoil::kName]->setFocus();
}

bool frmNewOil::SetObject(const PickTarget& scCode, const PickTarget& scName, const PickTarget& scCost)
{
    // A slot not given keeps its current value, which is empty after reset().
    if (scCode.isSet()) m_targets[TargetCode] = scCode;
    if (scName.isSet()) m_targets[TargetName] = scName;
    if (scCost.isSet()) m_targets[TargetCost] = scCost;
    return true;
}

void frmNewOil::InitForm(const QString& sData, quint8 byMode)
{
    txtInput[newoil::kName]->setText(sData);
    m_mode = byMode;
    // It registers into the year the sales entry's list shows, and says which.
    setWindowTitle(CaptionWithYear(QStringLiteral("석유명 등록"), ActiveDB));
    btnSave->setVisible(true);
    btnCancel->setVisible(true);
    pnlComment->clear();
}

void frmNewOil::btnSave_Click()
{
    // The name is checked in its asName form, so a name made only of blanks counts as empty.
    if (text::asName(txtInput[newoil::kName]->text()).isEmpty()) {
        ui::showMessage(QStringLiteral("석유명을 입력하여 주십시요."), AppTitle);
        txtInput[newoil::kName]->setFocus();
        return;
    }
    OilInput in;
    // The raw text goes to the store, while the target receives the asName form below.
    in.name = txtInput[newoil::kName]->text();
    in.initQty = txtInput[newoil::kInitQty]->text();
    in.cost = txtInput[newoil::kCost]->text();
    in.sale = txtInput[newoil::kSale]->text();
    OilStore store(ActiveDB);
    const StoreResult result = store.QuickAdd(in);
    if (!result.ok) {
        ShowError(result.error);
        // Back in the box the message names.
        FocusRefusedOilBox(in, { .name = txtInput[newoil::kName], .cost = txtInput[newoil::kCost], .sale = txtInput[newoil::kSale],
            .initQty = txtInput[newoil::kInitQty] });
        return;
    }
    ShowTimedMessage(QStringLiteral("자료가 등록되었습니다!"), 200);
    // With m_mode 0 the cost goes back to the caller, otherwise the sale price. When parsePrice
    // yields no value, 0 is written.
    const double price = OilStore::parsePrice(m_mode == 0 ? in.cost : in.sale).value_or(0.0);
    m_targets[TargetCode].setText(QString::number(result.code));
    m_targets[TargetName].setText(text::asName(in.name));
    m_targets[TargetCost].setText(OilStore::numberText(price));
    accept();
}

void frmNewOil::done(int result)
{
    QDialog::done(result);
    // reset() runs after every close, whether the dialog was accepted or rejected.
    reset();
}

bool frmNewOil::eventFilter(QObject* watched, QEvent* event)
{
    const auto it = std::find(txtInput.begin(), txtInput.end(), watched);
    const int index = it == txtInput.end() ? -1 : int(it - txtInput.begin());
    if (event->type() == QEvent::FocusIn && index >= 0) {
        static const char* const hints[] = { "등록할 석유 이름을 입력 하십시오.", "기초 석유량입니다.",
            "석유 구매가를 입력 하십시오.", "석유 판매가를 입력 하십시오." };
        pnlComment->setText(QString::fromUtf8(hints[index]));
    }
    // Leaving the name box empty disables Save, and any edit enables it again.
    if (event->type() == QEvent::FocusOut && index == newoil::kName)
        btnSave->setEnabled(!txtInput[newoil::kName]->text().isEmpty());
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (index >= 0) {
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            MoveFocus(key == Qt::Key_Down ? 0 : 1);
            return true;
        }
        if (!ui::isEnterKey(key)) return false;
        // Enter on an empty box keeps focus there. On a filled box it moves forward, and on the
        // quantity box it enables Save and focuses it.
        if (!txtInput[size_t(index)]->text().trimmed().isEmpty()) {
            if (index == newoil::kInitQty) {
                btnSave->setEnabled(true);
                btnSave->setFocus();
            } else {
                MoveFocus(0);
            }
        }
        // Enter is consumed in every box, filled or not.
        return true;
    }
    // Enter on either button clicks it.
    if (ui::isEnterKey(key) && (watched == btnSave || watched == btnCancel)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
