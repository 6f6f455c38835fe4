#pragma once

#include "configurator/pages/TreePage.h"

#include <memory>

// The root page: the project's name (which the root entry of the tree carries) and the versions
// the controller reported at the last connection of this run.
class Hestor : public TreePage
{
public:
    Hestor();

    void initLabels() override;
    void drawNode() override;
    void afterEdit(PropertyItem *item, QVariant &newValue, const QVariant &extra, bool &cancel,
                   bool &recalculate) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;

    // The rule of a project name: 1 to 20 characters a file name can hold.
    static bool isValidName(const QString &name);
    // The message of a name that breaks the rule (three texts, one per line).
    static QString badNameText();

private:
    QString m_errorTitle;
    std::shared_ptr<PropertyItem> m_prjName;
    std::shared_ptr<PropertyItem> m_deviceInfos;
    std::shared_ptr<PropertyItem> m_fwVersion;
    std::shared_ptr<PropertyItem> m_picVersion;
    std::shared_ptr<PropertyItem> m_platform;
};
