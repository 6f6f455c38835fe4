/*
 * Shows the OPEN password as one masked text row under a heading. The row reads the password from
 * the global project document when drawn, and an edit writes it back only after it passes
 * isValidOpenPassword. afterEdit either stores the normalised form or refuses the input with a
 * message and cancel. doCrossChecks tests the grid's value again to mark the row, and getCSVString
 * prints the stored value in plain text.
 */
#include "configurator/pages/Authentication.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

namespace {
const QString kPasswordKey = QStringLiteral("pwdopen");
}

Authentication::Authentication()
{
    initLabels();
    registerNode(QStringLiteral("authentication_node"), getText(701, QStringLiteral("Autenticazioni")),
                 QStringLiteral("authentication"), QStringLiteral("id_card.ico"));
}

void Authentication::initLabels()
{
    m_errorTitle = getText(16, QStringLiteral("Errore"));
    m_automaticSystem = getText(702, QStringLiteral("Sistema automatico"));
    m_caption = getText(703, QStringLiteral("Password OPEN"));
    m_description = getText(704, QStringLiteral("Inserimento password OPEN"));
    m_error =
        getText(717, QStringLiteral("Il campo password OPEN deve essere composto da caratteri numerici e "
                                    "deve avere lunghezza minima 5, lunghezza massima 9 caratteri."));
}

QString Authentication::storedForm(const QString &password)
{
    // When the text converts to a number, the number's own text is kept: "0012345" becomes
    // "12345". Text that does not convert is kept as typed.
    const auto v = VbNumber::tryCLng(password);
    return v ? QString::number(*v) : password;
}

void Authentication::drawNode()
{
    beginDraw(m_node.label() + QStringLiteral(" - ") + m_automaticSystem);
    try {
        PropertiesList &grid = mainGrid();
        m_heading = grid.addItem(QStringLiteral("automaticSystem"), m_automaticSystem, PropertyKind::Heading);
        m_password = grid.addItem(kPasswordKey, m_caption, PropertyKind::Text);
        m_password->setDescription(m_description);
        m_password->setMasked(true);
        m_password->setValue(gProjectXml ? gProjectXml->getPwdOpen() : QString());
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

void Authentication::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &cancel, bool &)
{
    if (!item || item->key() != kPasswordKey)
        return;
    const QString typed = newValue.toString();
    if (!isValidOpenPassword(typed)) {
        MsgBox::show(m_error, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, m_errorTitle, ownerWindow());
        // Setting cancel keeps the row's old value and leaves the document untouched.
        cancel = true;
        return;
    }
    newValue = storedForm(typed);
    if (gProjectXml)
        gProjectXml->setPwdOPEN(newValue.toString());
    // The row takes the stored form, so a typed "012345" is held as "12345".
    item->setValue(newValue);
}

bool Authentication::doCrossChecks(bool showErrors, const QString &)
{
    clearStatusText();
    // When no password row has been drawn, the page counts as invalid.
    const bool valid = m_password && isValidOpenPassword(m_password->value().toString());
    if (showErrors && m_password) {
        // Both the colour and the error text are reset when the value is valid, so a corrected
        // value clears an earlier mark.
        m_password->setForeColor(valid ? 0 : 255);
        m_password->setErrorText(valid ? QString() : m_error);
    }
    return valid;
}

QString Authentication::getCSVString()
{
    // Two CRLF-joined rows: the node label alone, then the caption with the password unmasked.
    return csvRow({QString(), m_node.label(), QString(), QString(), QString()}) + QStringLiteral("\r\n") +
           csvRow({QString(), QString(), m_caption, gProjectXml ? gProjectXml->getPwdOpen() : QString(),
                   QString()});
}
