#pragma once

#include "configurator/pages/TreePage.h"

// A page that only groups the pages below it in the tree: a bare header, always valid, one
// heading row in the print file.
class FolderPage : public TreePage
{
public:
    bool doCrossChecks(bool showErrors, const QString &message = QString()) override;
    QString getCSVString() override;
    void initLabels() override;

protected:
    // Loads the label, makes the node record and registers the node icon.
    FolderPage(const QString &name, int labelId, const QString &defaultLabel, const QString &image,
               const QString &iconFile);

private:
    int m_labelId;
    QString m_defaultLabel;
};
