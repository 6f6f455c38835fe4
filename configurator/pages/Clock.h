#pragma once

#include "configurator/pages/TreePage.h"

#include <QStringList>
#include <memory>

// The controller's clock: its time zone, master or slave, and a master clock's update period.
// Every choice goes straight into the document; the page is always valid.
class Clock : public TreePage
{
public:
    Clock();

    void initLabels() override;
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    void updateXMLItem(PropertyItem *item, const QVariant &value) override;
    QString getCSVString() override;

    // "GMT -12" .. "GMT 0" .. "GMT +12" at positions 0..24.
    static QString timeZoneText(int position);
    // The periods of a master clock in seconds, by position.
    static qint32 periodSeconds(int position);

private:
    // The stored time zone as a list position; a code outside the list reads as GMT 0.
    static int storedTimeZone();

    QString m_master;
    QString m_slave;
    QStringList m_periods;
    QString m_captionZone;
    QString m_captionRole;
    QString m_captionPeriod;
    QString m_descriptionZone;
    QString m_descriptionRole;
    QString m_descriptionPeriod;
    std::shared_ptr<PropertyItem> m_timeZone;
    std::shared_ptr<PropertyItem> m_role;
    std::shared_ptr<PropertyItem> m_period;
};
