// The company search the staff register and its quick-add share: the customer pick over the company
// box's text, with the offer to register the company when no customer matches.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;

// Looks up the customers matching `company`'s text and puts the chosen one's Code into `code`; when
// none matches, offers the customer quick-add under the box. When `code` then holds a code, `company`
// shows the name `nameOf` gives for it.
void FindChargeCompany(
    QLineEdit* company, QLineEdit* code, const std::function<QString(const QString&)>& nameOf);
