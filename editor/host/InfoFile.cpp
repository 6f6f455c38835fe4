/*
 * Writes the scenario index from the parallel name and description lists a save collects, and
 * checks whether every scenario of the open project is compiled. BuildInfoFile escapes each text
 * with xmlText, gives each listed scenario a distinct random id and replaces the file in one step.
 * ValidateCompile reads only the global collection and the work folder.
 */
#include "editor/host/ProjectArchive.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"

#include <QRandomGenerator>
#include <algorithm>
#include <numeric>

// The index of the compiled scenarios ("info.xml") that every save writes anew, and the compile
// state of the open project it is made from.
namespace ProjectArchive {

namespace {

QString xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Works on code points, not UTF-16 units, so a character outside the basic plane becomes one
    // reference: U+1F600 gives "&#128512;" and never two halves.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Characters XML cannot carry become blanks; the rest of non-ASCII as references.
            if ((c < 0x20 && c != '\t') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
                out += QLatin1Char(' ');
            else if (c > 0x7E)
                out += QStringLiteral("&#%1;").arg(quint32(c));
            else
                out += QChar(char16_t(c));
        }
    }
    return out;
}

} // namespace

bool BuildInfoFile(const QString &destFolder, const QStringList &names, const QStringList &descriptions,
                   QString &errOut)
{
    // The lists are 1-based: the save starts both with an empty entry 0, which is never read. With
    // no name after it, no index is written and the call still succeeds.
    int last = 0;
    for (int k = 1; k < names.size(); ++k)
        if (!names[k].isEmpty())
            last = k;
    if (last == 0)
        return true;
    int compiled = 0;
    for (int k = 1; k <= last; ++k)
        if (!names[k].isEmpty())
            ++compiled;
    // Capped at 255 because that is how many distinct ids the shuffled list holds.
    if (compiled > 255) {
        errOut = Labels::GetLabel(1657);
        return false;
    }
    // Distinct ids: the first ones of a shuffled 1..255.
    QList<int> ids(255);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), *QRandomGenerator::global());

    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<script>\r\n<creator_sw>\r\n");
    text +=
        QStringLiteral("<name>") + xmlText(EditorPaths::libraryBaseName()) + QStringLiteral("</name>\r\n");
    text +=
        QStringLiteral("<ver_sw>") + EditorVersion::text() + QStringLiteral("</ver_sw>\r\n</creator_sw>\r\n");
    text += QStringLiteral("<panic>") + xmlText(GetPanicCommand(*g().collezione->TastoPanico)) +
            QStringLiteral("</panic>\r\n");
    int n = 0;
    // A scenario keeps its list position in its tag but takes the next unused id: names at k = 1
    // and 3 give scenario_1 and scenario_3, with ids[0] and ids[1].
    for (int k = 1; k <= last; ++k) {
        if (names[k].isEmpty())
            continue;
        const QString tag = QStringLiteral("scenario_%1").arg(k);
        text += QLatin1Char('<') + tag + QStringLiteral(">\r\n");
        text += QStringLiteral("<name>") + xmlText(names[k]) + QStringLiteral("</name>\r\n");
        text += QStringLiteral("<id>%1</id>\r\n").arg(ids[n++]);
        text += QStringLiteral("<description>") + xmlText(descriptions.value(k)) +
                QStringLiteral("</description>\r\n");
        text += QStringLiteral("</") + tag + QStringLiteral(">\r\n");
    }
    text += QStringLiteral("</script>\r\n");
    const QString path = Paths::join(destFolder, QStringLiteral("info.xml"));
    // The texts passed through xmlText are ASCII, so toLatin1 keeps them. Label 1738 receives the
    // file name.
    if (!Files::replaceAtomically(path, text.toLatin1())) {
        errOut = Labels::GetLabel(1738).arg(QStringLiteral("info.xml"));
        return false;
    }
    return true;
}

// True only when every scenario resolves in the work folder and has status -1, the status the open
// shows as compiled and the save lists in the index. An empty project gives true, and the first
// failing scenario ends the scan.
bool ValidateCompile()
{
    const QString work = EditorPaths::workFolder();
    for (const auto &s : *g().collezione->scenari()) {
        const QString p = resolveScenarioFile(work, s->FilePath);
        if (p.isEmpty() || WorkFolder::GetScriptStatus(p) != -1)
            return false;
    }
    return true;
}

} // namespace ProjectArchive
