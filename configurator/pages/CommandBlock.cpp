/*
 * Edits three remote-access settings of the global project document: an auxiliary channel, a
 * signalling actuator address and a list of blocked OPEN commands. Each setting has an on/off list
 * row above its value row. afterEdit reacts to the switches. Switching off disables the value row
 * and clears the document. Switching on enables the row and, for the two custom rows, opens the
 * address dialog or the command editor at once. m_remembered keeps the commands across a
 * switch-off so they can be offered again.
 */
#include "configurator/pages/CommandBlock.h"

#include "configurator/core/CoreWindows.h"
#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/PageHeader.h"
#include "configurator/pages/frmCmdBlock.h"
#include "configurator/pages/frmDeviceAddress.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/ProjectXml.h"
#include "platform/ui/PropertiesList.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Image keys used by the node and the on/off entries; the constructor registers the last two in
// the grid image list.
const QString kCommandBlockImage = QStringLiteral("commandblock");
const QString kEnabledImage = QStringLiteral("enabled");
const QString kForbiddenImage = QStringLiteral("forbidden");

struct Text
{
    int id;
    const char *text;
};

// Each pair gives an id and the default text passed to getText for it; initLabels loads them all
// into m_texts, and text() reads them from there.
const Text kTexts[] = {
    {901, "Blocco comandi da remoto"},
    {902, "Evento di attivazione/disattivazione"},
    {903, "Abilitazione"},
    {904, "Abilitazione del canale ausiliario dedicato all'attivazione/disattivazione dell'accesso remoto"},
    {905, "Abilitato"},
    {906, "Disabilitato"},
    {907, "Evento di attivazione/disattivazione"},
    {908, "Inserire il canale ausiliario dedicato all'attivazione/disattivazione dell'accesso remoto"},
    {930, "nessun canale inserito"},
    {909, "Attuatore di segnalazione"},
    {910, "Abilitazione"},
    {911, "Abilitare un punto luce da utilizzare come attuatore di segnalazione"},
    {912, "Indirizzo"},
    {913, "Selezionare un indirizzo da utilizzare come attuatore di segnalazione"},
    {914, "Blocco comandi"},
    {915, "Abilitazione"},
    {916, "Abilitazione sezione blocco comandi"},
    {917, "Comandi OPEN"},
    {918, "Definire gli eventuali comandi OPEN in ingresso al dispositivo da bloccare"},
    {919, "Indirizzo"},
    {920, "Livello"},
    {921, "Ind Interfaccia"},
    {922, "Canale"},
    {925, "nessun comando OPEN inserito"},
    {926, "comando OPEN inserito"},
    {928, "nessun indirizzo inserito"},
};

// The blocked commands stored in the document (the list's spare slot left out).
QStringList storedCommands()
{
    QStringList commands;
    if (!gProjectXml)
        return commands;
    // Null items are skipped, which drops the closing null that storeCommands appends.
    for (const GenericItemPtr &item : gProjectXml->getBloccoOPEN())
        if (item)
            commands.append(item->getValue().toString());
    return commands;
}

void storeCommands(const QStringList &commands)
{
    if (!gProjectXml)
        return;
    GenericItemList list;
    for (int i = 0; i < commands.size(); ++i) {
        auto item = std::make_shared<GenericItem>();
        // The description is the 1-based position: commands A and B are stored as "1" with A and
        // "2" with B.
        item->setDesc(QString::number(i + 1));
        item->setValue(commands.at(i));
        list.append(item);
    }
    // A null entry closes the list, so storing an empty list leaves only that null.
    list.append(nullptr);
    gProjectXml->setBloccoOPEN(list);
}

qint16 storedChannel()
{
    return gProjectXml ? gProjectXml->getAUX() : 0;
}

QWidget *mainWindowWidget()
{
    // The main window is found through its property grid; without a grid the dialogs open with no
    // owner.
    PropertiesList *grid = CoreWindows::mainWindow().PRP1;
    return grid ? grid->window() : nullptr;
}

} // namespace

CommandBlock::CommandBlock()
{
    initLabels();
    registerNode(QStringLiteral("commandblock_node"), text(901), kCommandBlockImage, QStringLiteral("earth_lock.ico"));
    // The two switch icons are loaded only when the main window has a grid image list.
    if (KeyedImageList *grid = CoreWindows::mainWindow().gridImageList) {
        loadIcon(QStringLiteral("enabled.ico"), kEnabledImage, *grid, 0);
        loadIcon(QStringLiteral("forbidden.ico"), kForbiddenImage, *grid, 0);
    }
}

void CommandBlock::initLabels()
{
    for (const Text &t : kTexts)
        m_texts.insert(t.id, getText(t.id, QString::fromUtf8(t.text)));
    m_node.setLabel(text(901));
}

std::shared_ptr<PropertyItem> CommandBlock::addRow(const QString &key, PropertyKind kind, int captionId,
                                                   int descriptionId)
{
    // A caption or description id of 0 means none. Each row is kept in m_rows, which is emptied at
    // the start of each redraw.
    auto row = mainGrid().addItem(key, captionId > 0 ? text(captionId) : QString(), kind);
    if (descriptionId > 0)
        row->setDescription(text(descriptionId));
    m_rows.push_back(row);
    return row;
}

void CommandBlock::drawNode()
{
    beginDraw();
    try {
        m_rows.clear();
        const auto onOff = [this](const std::shared_ptr<PropertyItem> &row) {
            row->addEntry(text(905), 1, kEnabledImage);
            row->addEntry(text(906), 0, kForbiddenImage);
        };
        auto header1 = addRow(QStringLiteral("header1"), PropertyKind::Heading, 0, 0);
        header1->setCaption(getText(932, QStringLiteral("Accesso remoto")));
        addRow(QStringLiteral("aux_header"), PropertyKind::Section, 902, 0);
        m_auxEnable = addRow(QStringLiteral("aux_enable"), PropertyKind::List, 903, 904);
        onOff(m_auxEnable);
        m_aux = addRow(QStringLiteral("aux"), PropertyKind::List, 907, 908);
        // Channels 1 to 9, each shown with the channel caption and its number and valued n; there
        // is no entry for 0, which means off.
        for (int n = 1; n <= 9; ++n)
            m_aux->addEntry(text(922) + QLatin1Char(' ') + QString::number(n), n);
        addRow(QStringLiteral("addrspia_header"), PropertyKind::Section, 909, 0);
        m_spiaEnable = addRow(QStringLiteral("addrspia_enable"), PropertyKind::List, 910, 911);
        onOff(m_spiaEnable);
        m_spia = addRow(QStringLiteral("addrspia"), PropertyKind::Custom, 912, 913);
        auto header2 = addRow(QStringLiteral("header2"), PropertyKind::Heading, 0, 0);
        header2->setCaption(getText(933, QStringLiteral("Blocco comandi OPEN")));
        addRow(QStringLiteral("cmdblock_header"), PropertyKind::Section, 914, 0);
        m_blockEnable = addRow(QStringLiteral("cmdblock_enable"), PropertyKind::List, 915, 916);
        onOff(m_blockEnable);
        m_block = addRow(QStringLiteral("cmdblock"), PropertyKind::Custom, 917, 918);

        const qint16 channel = storedChannel();
        // A stored channel other than 0 means the event is on.
        if (channel != 0) {
            m_aux->setValue(int(channel));
            m_aux->setEnabled(true);
            m_auxEnable->setValue(1);
        } else {
            setAuxOff();
            m_auxEnable->setValue(0);
        }

        const QString spia = formattedSpia();
        m_spia->setValue(spia);
        // An empty formatted address means no actuator, so the row is off and shows the no-address
        // text instead of a value.
        if (spia.isEmpty()) {
            m_spia->setEnabled(false);
            m_spiaEnable->setValue(0);
            m_spia->setValue(text(928));
        } else {
            m_spia->setEnabled(true);
            m_spiaEnable->setValue(1);
        }
        m_spiaEnable->setEnabled(true);

        const QStringList commands = storedCommands();
        // An empty stored list means the block is off; otherwise the list is also remembered for a
        // later switch-on.
        if (commands.isEmpty()) {
            m_block->setEnabled(false);
            m_blockEnable->setValue(0);
        } else {
            m_block->setEnabled(true);
            m_blockEnable->setValue(1);
            m_remembered = commands;
        }
        showCommandCount(int(commands.size()));
    } catch (...) {
        endDraw();
        throw;
    }
    endDraw();
}

void CommandBlock::setAuxOff()
{
    // Value 0 with the no-channel text shown in its place.
    m_aux->setValue(0);
    m_aux->setEnabled(false);
    m_aux->setDisplayText(text(930));
}

QString CommandBlock::formattedSpia() const
{
    // The formatting is done by the document, given the device, level and interface captions.
    return gProjectXml ? gProjectXml->getSpiaFormatted(text(919), text(920), text(921)) : QString();
}

void CommandBlock::showCommandCount(int count)
{
    if (!m_block)
        return;
    // A count of 0 shows text 925, 1 shows text 926, and 3 fills the {0} of text 927 through
    // formatText, giving "3 comandi OPEN inseriti" by default.
    if (count == 0) {
        m_block->setValue(text(925));
    } else if (count == 1) {
        m_block->setValue(text(926));
    } else {
        QString t = getText(927, QStringLiteral("{0} comandi OPEN inseriti"));
        m_block->setValue(formatText(t, {QString::number(count)}));
    }
}

void CommandBlock::afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &, bool &, bool &)
{
    if (!item || !m_aux)
        return;
    const QString key = item->key();
    if (key == QLatin1String("aux_enable")) {
        // Switching off writes channel 0 to the document through the aux row's key.
        if (newValue.toInt() == 0) {
            setAuxOff();
            updateXMLItem(m_aux.get(), 0);
        } else {
            // Switching the event on always starts from channel 1.
            m_aux->setEnabled(true);
            m_aux->setValue(1);
            updateXMLItem(m_aux.get(), 1);
        }
    } else if (key == QLatin1String("aux")) {
        updateXMLItem(m_aux.get(), newValue.toString());
    } else if (key == QLatin1String("addrspia_enable")) {
        if (newValue.toInt() == 0) {
            m_spia->setEnabled(false);
            // Switching off clears the stored address, and the row then shows the no-address text.
            updateXMLItem(m_spia.get(), QString());
            m_spia->setValue(text(928));
        } else {
            m_spia->setEnabled(true);
            // The dialog opens at once. When it is cancelled or leaves the row at the no-address
            // text, newValue goes back to 0 and the switch stays off.
            customEdit(m_spia.get());
            if (m_spia->value().toString() == text(928)) {
                newValue = 0;
                m_spia->setEnabled(false);
            }
        }
    } else if (key == QLatin1String("cmdblock_enable")) {
        if (newValue.toInt() == 0) {
            // The row keeps its count and the page its commands, offered again when switched on.
            m_block->setEnabled(false);
            storeCommands({});
        } else {
            // Read before the editor opens, to tell whether the block was off when the switch was
            // changed.
            const bool wasOff = item->value().toInt() == 0;
            m_block->setEnabled(true);
            customEdit(m_block.get());
            // The switch goes back to off when the editor confirms an empty list, or when it is
            // cancelled while the block was off. Cancelling while the block was on leaves it on.
            if ((!m_editorCancelled && m_block->value().toString() == text(925)) ||
                (m_editorCancelled && wasOff)) {
                newValue = 0;
                m_block->setEnabled(false);
            }
        }
    }
}

bool CommandBlock::doCrossChecks(bool, const QString &)
{
    if (m_spia) {
        m_spia->setForeColor(0);
        m_spia->setErrorText(QString());
    }
    return true;
}

bool CommandBlock::customEdit(PropertyItem *item)
{
    if (!item)
        return true;
    if (item->key() == QLatin1String("addrspia"))
        return editSignalAddress(item);
    if (item->key() == QLatin1String("cmdblock"))
        return editCommands(item);
    return true;
}

CommandBlock::AddressFields CommandBlock::fieldsFromShown(const QString &shown) const
{
    AddressFields fields;
    // Empty text or the no-address text gives default fields.
    if (shown.isEmpty() || shown == text(928))
        return fields;
    const QString devicePrefix = text(919) + QStringLiteral(": ");
    // The device is the two characters after the device caption and ": ".
    if (shown.startsWith(devicePrefix))
        fields.device = shown.mid(devicePrefix.size(), 2);
    // Without the local-bus text, only the device is taken from the shown address.
    if (!shown.contains(getText(125, QStringLiteral("bus locale"))))
        return fields;
    fields.level = 1;
    const QString interfacePrefix = text(921) + QStringLiteral(": ");
    // The interface number is the run of digits after the last interface caption and ": ". Parsing
    // it drops leading zeros, so "07x" gives "7".
    const qsizetype at = shown.lastIndexOf(interfacePrefix);
    if (at >= 0) {
        QString digits;
        for (const QChar c : shown.mid(at + interfacePrefix.size())) {
            if (!c.isDigit())
                break;
            digits += c;
        }
        bool ok = false;
        const int value = digits.toInt(&ok);
        if (ok)
            fields.interfaceText = QString::number(value);
    }
    return fields;
}

QString CommandBlock::addressFromFields(const AddressFields &fields)
{
    // Level 0 stores the device alone.
    if (fields.level == 0)
        return fields.device;
    const int value = fields.interfaceText.trimmed().toInt();
    // Device "12" with interface "7" gives "12#4#07", and with interface "15" gives "12#4#15".
    // Text that is not a number converts to 0 and also gets the "0" prefix.
    return fields.device + QStringLiteral("#4#") + (value < 10 ? QStringLiteral("0") : QString()) +
           fields.interfaceText.trimmed();
}

bool CommandBlock::editAddressFields(AddressFields &fields, QWidget *owner)
{
    frmDeviceAddress dialog(owner);
    dialog.txtBoxAttuatore[0]->setText(fields.device);
    // Level 1 maps to the local-bus choice; any other level maps to the private riser.
    dialog.cmdLevel->setCurrentIndex(fields.level == 1 ? frmDeviceAddress::kLocalBus
                                                       : frmDeviceAddress::kPrivateRiser);
    // The interface field is filled only for the local bus.
    dialog.txtBoxAttuatore[2]->setText(fields.level == 1 ? fields.interfaceText : QString());
    dialog.exec();
    // On cancel the caller's fields stay as they were.
    if (dialog.cancelled)
        return false;
    fields.device = dialog.txtBoxAttuatore[0]->text();
    fields.level = dialog.cmdLevel->currentIndex() == frmDeviceAddress::kLocalBus ? 1 : 0;
    fields.interfaceText = dialog.txtBoxAttuatore[2]->text();
    return true;
}

bool CommandBlock::editSignalAddress(PropertyItem *item)
{
    AddressFields fields = fieldsFromShown(item->value().toString());
    if (!editAddressFields(fields, mainWindowWidget()))
        return false;
    const QString address = addressFromFields(fields);
    // The row shows the address formatted with the captions, while the document gets the raw
    // address.
    item->setValue(formatBusAddress(address, text(919), text(920), text(921), text(928)));
    updateXMLItem(item, address);
    return true;
}

bool CommandBlock::editCommands(PropertyItem *item)
{
    m_editorCancelled = false;
    QStringList commands = storedCommands();
    // When the document holds no commands, for example after a switch-off, the remembered list is
    // offered instead.
    if (commands.isEmpty() && !m_remembered.isEmpty())
        commands = m_remembered;

    frmCmdBlock editor(mainWindowWidget());
    // The remove tools are enabled only when there are commands to remove.
    for (const char *key : {"remove", "remove_all"})
        if (PropertyTool *tool = editor.prpListCmdBlock->tool(QString::fromLatin1(key)))
            tool->setEnabled(!commands.isEmpty());
    editor.prpListCmdBlock->clear();
    for (int i = 0; i < commands.size(); ++i)
        editor.addCommand(QString::number(i + 1), commands.at(i));
    editor.exec();
    if (editor.cancelled) {
        // afterEdit reads this flag to decide where the switch ends up.
        m_editorCancelled = true;
        return false;
    }
    const QStringList confirmed = editor.commands();
    storeCommands(confirmed);
    // The count row is updated only when the command row itself was edited.
    if (item == m_block.get())
        showCommandCount(int(confirmed.size()));
    m_remembered = confirmed;
    return true;
}

void CommandBlock::updateXMLItem(PropertyItem *item, const QVariant &value)
{
    if (!item || !gProjectXml)
        return;
    // Only the channel and the actuator address are written here; the commands go through
    // storeCommands.
    if (item->key() == QLatin1String("aux"))
        gProjectXml->setAUX(qint16(value.toInt()));
    else if (item->key() == QLatin1String("addrspia"))
        gProjectXml->setSpia(value.toString());
}

QString CommandBlock::getCSVString()
{
    // e is the empty cell used throughout the rows.
    const QString e;
    const qint16 channel = storedChannel();
    const QString spia = formattedSpia();
    const QStringList commands = storedCommands();
    QStringList rows;
    // Five-column rows built from the document's state: a channel of 0, an empty address or an
    // empty command list prints as disabled.
    rows << csvRow({e, text(901), e, e, e}) << csvRow({e, e, text(902), e, e})
         << csvRow({e, e, e, text(903), channel == 0 ? text(906) : text(905)})
         << csvRow({e, e, e, text(902),
                    channel == 0 ? e : text(922) + QLatin1Char(' ') + QString::number(channel)})
         << csvRow({e, e, text(909), e, e})
         << csvRow({e, e, e, text(903), spia.isEmpty() ? text(906) : text(905)})
         << csvRow({e, e, e, text(912), spia})
         << csvRow({e, e, getText(933, QStringLiteral("Blocco comandi OPEN")), e, e})
         << csvRow({e, e, e, text(903), commands.isEmpty() ? text(906) : text(905)})
         << csvRow({e, e, e, text(917)});
    QString out = rows.join(QStringLiteral("\r\n"));
    // An empty line stands between two command rows.
    QStringList commandRows;
    // Each blocked command gets its own row, with the command in the fifth column, after the
    // header rows.
    for (const QString &c : commands)
        commandRows << csvRow({e, e, e, e, c});
    if (!commandRows.isEmpty())
        out += QStringLiteral("\r\n") + commandRows.join(QStringLiteral("\r\n\r\n"));
    return out;
}
