#pragma once

#include "configurator/pages/TreePage.h"

#include <memory>

// Opens the scenario editor on the project's scenarios, after saving pending changes; shows
// whether the project has a scenario project yet. Always valid, nothing to print.
class ScenarioConfigurator : public TreePage
{
public:
    ScenarioConfigurator();

    void initLabels() override;
    void drawNode() override;
    bool customEdit(PropertyItem *item) override;
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;

private:
    QString m_caption;
    QString m_description;
    QString m_runQuestion;
    QString m_saveQuestion;
    std::shared_ptr<PropertyItem> m_item;
};
