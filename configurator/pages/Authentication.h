#pragma once

#include "configurator/pages/TreePage.h"

#include <memory>

// The controller's OPEN password: 5 to 9 digits, stored without leading zeros. The grid shows it
// masked; the print file keeps it as the installer's record.
class Authentication : public TreePage
{
public:
    Authentication();

    void initLabels() override;
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    QString getCSVString() override;

    // The stored form of a valid password: the number without leading zeros.
    static QString storedForm(const QString &password);

private:
    QString m_errorTitle;
    QString m_automaticSystem;
    QString m_caption;
    QString m_description;
    QString m_error;
    std::shared_ptr<PropertyItem> m_heading;
    std::shared_ptr<PropertyItem> m_password;
};
