/*
 * Runs the customer pick over the company box's text and offers the customer quick-add when
 * nothing matches. Both windows write the chosen Code into the hidden code box, and the company
 * box then shows the name nameOf returns for it. The pick answers first: refused, none, one, or
 * several. Only with several is the list itself run as a modal window.
 */
#include "stock/CompanyPick.h"

#include "core/WindowHelpers.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QLineEdit>

void FindChargeCompany(
    QLineEdit* company, QLineEdit* code, const std::function<QString(const QString&)>& nameOf)
{
    const QString text = company->text();
    frmClientList* pop = ui::Forms::get<frmClientList>();
    // Both the pick and the quick-add write into code, which SetObject hands them before they
    // start.
    pop->SetObject(code);
    const PickAnswer answer = pop->InitForm(text, 1, 5);
    // Refused: the list is unloaded and focus returns to the company box, with both boxes
    // unchanged.
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        company->setFocus();
        return;
    }
    if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        // The wording of the question depends on whether the box was empty or held search text.
        const QString question = (text.isEmpty() ? QStringLiteral("등록된 ") : QStringLiteral("검색된 "))
            + QStringLiteral("소속회사") + QStringLiteral("이 없습니다.") + QStringLiteral("\r\n")
            + QStringLiteral("소속회사") + QStringLiteral("을 등록하시겠습니까?");
        if (ui::showMessage(question, QStringLiteral("소속회사") + QStringLiteral(" 검색"),
                ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
            == ui::Answer::Yes) {
            // The quick-add starts from the typed text and opens under the company box.
            frmNewClient* add = ui::Forms::get<frmNewClient>();
            add->SetObject(code);
            add->InitForm(text, 1, 0);
            PlaceUnder(add, company);
            ui::runModal(add);
        }
    } else if (answer == PickOne) {
        // A single match needs no list, so the window is unloaded without being shown.
        ui::Forms::unload<frmClientList>();
    } else {
        pop->txtClient->setFocus();
        ui::runModal(pop);
    }
    // Runs on every path except refused, including a declined quick-add. An empty code leaves the
    // typed text in the company box.
    if (!code->text().isEmpty()) company->setText(nameOf(code->text()));
}
