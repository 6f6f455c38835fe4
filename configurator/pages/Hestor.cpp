/*
 * Drives the root page: the editable project name and three read-only rows for the versions and
 * platform the controller reported. afterEdit checks a new name before it reaches the document. It
 * then copies the name to the root node's label, its tree entry and the grid header, so all of
 * them show the same text. initLabels also takes the node label from the document when the
 * document holds a name.
 */
#include "configurator/pages/Hestor.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/core/StatusDisplay.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "configurator/project/VersionStore.h"
#include "platform/base/AppError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

namespace {

const QString kRootNode = QStringLiteral("root_node");
const QString kHomeImage = QStringLiteral("home");
constexpr qint16 kMaxNameLength = 20;

// The name in the document; "" without a document or without its element.
QString documentName()
{
    // An AppError from the document read counts as no name, so the label falls back to the default
    // text.
    if (!gProjectXml)
        return QString();
    try {
        return gProjectXml->getProjectName();
    } catch (const AppError &) {
        return QString();
    }
}

// A device value as shown: the text "not found" while no controller reported one.
QString deviceValue(const QString &value)
{
    // An empty value shows text 1312 instead.
    return value.isEmpty() ? getText(1312, QStringLiteral("- non rilevata -")) : value;
}

std::shared_ptr<PropertyItem> addRow(PropertiesList &grid, const QString &key, int captionId,
                                     const QString &caption, int descriptionId, const QString &description,
                                     PropertyKind kind)
{
    auto item = grid.addItem(key, getText(captionId, caption), kind);
    // A descriptionId of 0 leaves the row without a description, as for the heading row.
    if (descriptionId > 0)
        item->setDescription(getText(descriptionId, description));
    return item;
}

} // namespace

Hestor::Hestor()
{
    initLabels();
    // The root node is named and given its image directly here rather than through registerNode;
    // initLabels caches the home icon under kHomeImage.
    m_node.setName(kRootNode);
    m_node.setIMAGE(kHomeImage);
}

void Hestor::initLabels()
{
    const QString name = documentName();
    m_node.setLabel(name.isEmpty() ? getText(1301, QStringLiteral("Hestor")) : name);
    m_errorTitle = getText(16, QStringLiteral("Errore"));
    getIcon(QStringLiteral("home.ico"), kHomeImage);
}

bool Hestor::isValidName(const QString &name)
{
    // The edit and the checks share this one rule, with kMaxNameLength as the limit.
    return isValidProjectName(name, kMaxNameLength);
}

QString Hestor::badNameText()
{
    return getText(54, QStringLiteral("Nome di file di progetto non valido")) + QStringLiteral("\r\n") +
           getText(57, QStringLiteral("Il nome non può contenere i seguenti  caratteri:\\ / : * \" < > | ")) +
           QStringLiteral("\r\n") +
           getText(1302, QStringLiteral("La lunghezza massima del nome deve essere di 20 caratteri."));
}

void Hestor::drawNode()
{
    beginDraw();
    try {
        PropertiesList &grid = mainGrid();
        m_prjName = addRow(grid, QStringLiteral("prjname"), 1304, QStringLiteral("Nome progetto"), 1303,
                           QStringLiteral("Inserire il nome del progetto. Lunghezza minima 1, massima 20 "
                                          "caratteri alfanumerici"),
                           PropertyKind::Text);
        // The row shows the document's name, which is empty when none can be read.
        m_prjName->setValue(documentName());
        m_deviceInfos = addRow(grid, QStringLiteral("deviceInfos"), 1311,
                               QStringLiteral("Informazioni dispositivo (ultima connessione)"), 0, QString(),
                               PropertyKind::Heading);
        m_fwVersion = addRow(grid, QStringLiteral("fwversion"), 1305, QStringLiteral("Versione firmware"),
                             1306, QStringLiteral("Versione firmware su dispositivo"), PropertyKind::Text);
        m_fwVersion->setReadOnly(true);
        m_fwVersion->setValue(deviceValue(getFirmwareVersionFw()));
        m_picVersion = addRow(grid, QStringLiteral("picversion"), 1307, QStringLiteral("Versione PIC"), 1308,
                              QStringLiteral("Versione PIC su dispositivo"), PropertyKind::Text);
        m_picVersion->setReadOnly(true);
        m_picVersion->setValue(deviceValue(getDevicePICVersion()));
        m_platform = addRow(grid, QStringLiteral("platform"), 1309, QStringLiteral("Piattaforma hardware"),
                            1310, QStringLiteral("Piattaforma hardware del dispositivo"), PropertyKind::Text);
        m_platform->setReadOnly(true);
        m_platform->setValue(deviceValue(getPlatform()));
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

void Hestor::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &cancel, bool &)
{
    if (!item || item->key() != QLatin1String("prjname"))
        return;
    const QString name = newValue.toString();
    // A rejected name cancels the edit, so the row keeps its old value and nothing is written.
    if (!isValidName(name)) {
        MsgBox::show(badNameText(), MsgBox::Icon::Critical, MsgBox::Buttons::Ok, m_errorTitle);
        cancel = true;
        return;
    }
    if (gProjectXml)
        gProjectXml->setProjectName(name);
    m_node.setLabel(name);
    setTreeEntryText(kRootNode, name);
    PropertiesList &grid = mainGrid();
    // The grid's first row is updated only when it is a header, so the page title follows the new
    // name at once.
    if (auto header = grid.itemAt(0); header && header->kind() == PropertyKind::Header)
        header->setCaption(name);
}

bool Hestor::doCrossChecks(bool showErrors, const QString &)
{
    clearStatusText();
    // Without a drawn name row the page fails.
    const bool valid = m_prjName && isValidName(m_prjName->value().toString());
    if (showErrors && m_prjName) {
        // Marks are set or cleared only when errors are to be shown; the status bar is always
        // cleared first.
        m_prjName->setForeColor(valid ? 0 : 255);
        m_prjName->setErrorText(valid ? QString() : badNameText());
    }
    return valid;
}
