// The current project file, the unsaved-changes flag and their caption in the tool bar.
#include "configurator/core/Globals.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"

namespace {

const QString kModifiedMark = QStringLiteral(" *");

QString &caption()
{
    static QString c;
    return c;
}

void showCaption(const QString &text)
{
    caption() = text;
    if (const auto &show = PrjMngHooks::hooks().showCurrentFileCaption)
        show(text);
}

bool gAdvancedMode = false;

} // namespace

void setCurrentFile(const QString &path)
{
    gCurrentPrjFile = path;
    if (path.trimmed().isEmpty())
        showCaption(ArchiveSupport::text(93, QStringLiteral("Progetto non ancora salvato")));
    else
        showCaption(ArchiveSupport::text(94, QStringLiteral("File")) + QStringLiteral(": ") + path);
}

QString getCurrentFile()
{
    return gCurrentPrjFile;
}

bool isPrjModified()
{
    return gPrjModified;
}

void setPrjModified()
{
    if (!caption().endsWith(kModifiedMark))
        showCaption(caption() + kModifiedMark);
    gPrjModified = true;
}

void clearPrjModified()
{
    if (caption().endsWith(kModifiedMark))
        showCaption(caption().chopped(kModifiedMark.size()));
    gPrjModified = false;
}

QString currentFileCaption()
{
    return caption();
}

bool isAdvancedMode()
{
    return gAdvancedMode;
}

void setAdvancedMode(const QVariant &)
{
    // The advanced plant mode is not offered: the pages always take the base-plant path.
}
