/*
 * Keeps the four recent-project entries in the shared editor state, loads them from and stores
 * them in the editor INI, and mirrors them into the file band's tools. Each change rewrites all
 * four keys and then redraws the list.
 */
#include "editor/host/RecentFiles.h"

#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "platform/ini/IniFile.h"

namespace RecentFiles {

namespace {
const QString kSection = QStringLiteral("FileCfg");
const QString kBand = QStringLiteral("popmnufile");

// The separator Tool11 is hidden first and shown again by the first non-empty entry, so it appears
// only when a project is listed. Captions are numbered by the entries shown, so with File2 empty,
// File3 gets "&2 ".
void showList(BarModel &bar)
{
    if (BarTool *sep = bar.tool(kBand, QStringLiteral("Tool11")))
        sep->visible = false;
    int shown = 0;
    for (int i = 1; i <= 4; ++i) {
        BarTool *t = bar.tool(kBand, QStringLiteral("mnufilecfg%1").arg(i));
        const QString entry = g().recentFiles.value(i - 1);
        if (!entry.isEmpty()) {
            ++shown;
            if (BarTool *sep = bar.tool(kBand, QStringLiteral("Tool11")))
                sep->visible = true;
            if (t) {
                t->caption = QStringLiteral("&%1 ").arg(shown) + compactPath(entry);
                t->visible = true;
            }
        } else if (t) {
            t->visible = false;
        }
    }
}
} // namespace

QString compactPath(const QString &path, int maxChars)
{
    QString p = path;
    p.remove(QChar(0));
    p = p.trimmed();
    if (p.size() <= maxChars)
        return p;
    // Example with the default 49: a 60-character path ending in "\project.rsj" keeps that
    // 12-character tail. It keeps 49 - 12 - 3 = 34 characters of head, with "..." between them, 49
    // in all.
    const int sep = int(qMax(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\'))));
    const QString name = p.mid(sep + 1);
    const QString ellipsis = QStringLiteral("...");
    if (sep < 0 || name.size() + 4 > maxChars)
        return p.left(maxChars - 3) + ellipsis; // a name that does not fit is cut itself
    const QString tail = p.mid(sep);            // separator and name
    const int headRoom = maxChars - int(tail.size()) - 3;
    return p.left(headRoom) + ellipsis + tail;
}

void ReadIni(BarModel &bar)
{
    for (int i = 1; i <= 4; ++i)
        g().recentFiles[i - 1] =
            IniFile::profileString(EditorPaths::iniFile(), kSection, QStringLiteral("File%1").arg(i));
    showList(bar);
}

void SaveFileCfgToIni(BarModel &bar, const QString &fileConfig)
{
    if (!g().parentExeName.isEmpty())
        return;
    // An entry moves down only when the one above it is non-empty. With [A,B,C,D], saving C gives
    // [C,A,B,D] and saving a new X gives [X,A,B,C], dropping D. Saving A, already first, returns
    // before anything is written.
    QStringList &list = g().recentFiles;
    bool found = false;
    for (int i = 1; i <= 4; ++i) {
        if (list[i - 1] != fileConfig)
            continue;
        if (i == 1)
            return;
        found = true;
        for (int j = i - 1; j >= 1; --j)
            if (!list[j - 1].isEmpty())
                list[j] = list[j - 1];
        list[0] = fileConfig;
    }
    if (!found) {
        for (int j = 3; j >= 1; --j)
            if (!list[j - 1].isEmpty())
                list[j] = list[j - 1];
        list[0] = fileConfig;
    }
    for (int i = 1; i <= 4; ++i)
        IniFile::write(EditorPaths::iniFile(), kSection, QStringLiteral("File%1").arg(i), list[i - 1]);
    showList(bar);
}

} // namespace RecentFiles
