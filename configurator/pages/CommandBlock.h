#pragma once

#include "configurator/pages/TreePage.h"
#include "platform/ui/PropertyItem.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

// Remote access and the blocked OPEN commands: the auxiliary channel that switches remote access
// on and off, the signalling actuator's bus address, and the list of incoming OPEN commands the
// controller blocks. Each section is switched on and off by its enabling row; switching one off
// erases its stored value at once. Always valid.
class CommandBlock : public TreePage
{
public:
    CommandBlock();

    void initLabels() override;
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    bool customEdit(PropertyItem *item) override;
    void updateXMLItem(PropertyItem *item, const QVariant &value) override;
    QString getCSVString() override;

    // The signalling actuator's address as the device-address dialog shows it in text mode:
    // device field, level index (0 private riser, 1 local bus) and interface field.
    struct AddressFields
    {
        QString device;
        int level = 0;
        QString interfaceText;
    };
    // The fields pre-filled from the row's shown text (empty fields for no address).
    AddressFields fieldsFromShown(const QString &shown) const;
    // The stored address of confirmed fields: "23" or "23#4#05".
    static QString addressFromFields(const AddressFields &fields);

    // Edits the fields in the device-address dialog (text mode) over `owner`; false when it was
    // cancelled.
    static bool editAddressFields(AddressFields &fields, QWidget *owner);

    // The commands offered again when a switched-off block is switched on.
    QStringList rememberedCommands() const { return m_remembered; }

private:
    QString text(int id) const { return m_texts.value(id); }
    void showCommandCount(int count);
    void setAuxOff();
    QString formattedSpia() const;
    bool editSignalAddress(PropertyItem *item);
    bool editCommands(PropertyItem *item);
    std::shared_ptr<PropertyItem> addRow(const QString &key, PropertyKind kind, int captionId,
                                         int descriptionId);

    QHash<int, QString> m_texts;
    QStringList m_remembered;
    bool m_editorCancelled = false;
    std::shared_ptr<PropertyItem> m_auxEnable;
    std::shared_ptr<PropertyItem> m_aux;
    std::shared_ptr<PropertyItem> m_spiaEnable;
    std::shared_ptr<PropertyItem> m_spia;
    std::shared_ptr<PropertyItem> m_blockEnable;
    std::shared_ptr<PropertyItem> m_block;
    std::vector<std::shared_ptr<PropertyItem>> m_rows;
};
