#pragma once

#include "configurator/pages/TreePage.h"
#include "configurator/pages/frmIPAddressRange.h"

#include <QPointer>
#include <array>
#include <memory>

// Up to ten ranges of IP addresses the controller accepts, one per row; a row is enabled exactly
// when its document element holds a range. The tree entry shows the number of enabled rows.
class IPAddressEnable : public TreePage
{
public:
    static constexpr int kRows = 10;

    IPAddressEnable();
    ~IPAddressEnable() override;

    void initLabels() override;
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool customEdit(PropertyItem *item) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    void updateXMLItem(PropertyItem *item, const QVariant &value) override;
    QString getCSVString() override;

    // The range dialog while it is loaded (between a range edit and the end of the next
    // after-edit), else none.
    frmIPAddressRange *rangeDialog() const { return m_dialog; }

private:
    void showRow(int row, bool enabled);
    void refreshTreeText();
    void unloadDialog();

    QString m_enabling;
    QString m_enabled;
    QString m_disabled;
    QString m_enablingDescription;
    QString m_rangeCaption;
    QString m_rangeDescription;
    QString m_heading;
    QString m_incomplete;
    std::array<std::shared_ptr<PropertyItem>, kRows> m_headings;
    std::array<std::shared_ptr<PropertyItem>, kRows> m_switches;
    std::array<std::shared_ptr<PropertyItem>, kRows> m_ranges;
    QPointer<frmIPAddressRange> m_dialog;
};
