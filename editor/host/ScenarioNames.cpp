#include "editor/host/ScenarioNames.h"

#include "editor/host/Labels.h"
#include "editor/host/ShownText.h"

namespace ProjectArchive {

bool isDotName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

NameCheck scenarioNameFit(const QString &folder, const QString &fileName, const QString &descriptionName)
{
    // A letter the description cannot hold is named as such, whatever else is wrong.
    for (const QString &name : {folder, fileName})
        if (const auto c = ShownText::firstOutsideCp1252(name))
            return {NameFit::OutsideCp1252, *c, {}};
    for (const QString &name : {folder, fileName}) {
        if (isDotName(name))
            return {NameFit::NotAName, 0, {}};
        for (const QChar c : name)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
                return {NameFit::NotAName, c.unicode(), {}};
    }
    for (const QString &name : {folder, fileName})
        for (const QChar c : name)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QLatin1Char(':'))
                return {NameFit::ControlOrColon, c.unicode(), {}};
    // Every character has one byte in the description, so the value's length is counted in
    // characters; on disk the names are counted in bytes.
    if (folder.size() + 1 + fileName.size() > kMaxFileValue)
        return {NameFit::EntryTooLong, 0, {}};
    if (folder.toUtf8().size() + 4 > kMaxNameBytes || fileName.toUtf8().size() > kMaxNameBytes)
        return {NameFit::NameTooLong, 0, {}};
    for (const QString &own : {kInfoXml, descriptionName})
        if (!own.isEmpty() && folder.compare(own, Qt::CaseInsensitive) == 0)
            return {NameFit::Reserved, 0, folder};
    return {};
}

NameCheck ownFolderFit(const QString &base, const QString &fileName)
{
    // The characters are judged first, as the rule does; a base that names no file is the
    // rule's next condition.
    const NameCheck check = scenarioNameFit(base + QStringLiteral(".spt"), fileName);
    if (check.fit != NameFit::OutsideCp1252 && isDotName(base))
        return {NameFit::NotAName, 0, {}};
    return check;
}

QString nameFitReason(const NameCheck &check)
{
    switch (check.fit) {
    case NameFit::Fits:
        break;
    case NameFit::OutsideCp1252:
        return Labels::GetLabel(1701).arg(ShownText::character(check.character));
    case NameFit::NotAName:
        if (check.character == 0)
            return Labels::GetLabel(1704);
        return Labels::GetLabel(1705).arg(ShownText::character(check.character));
    case NameFit::ControlOrColon:
        return Labels::GetLabel(1706).arg(ShownText::character(check.character));
    case NameFit::EntryTooLong:
    case NameFit::NameTooLong:
        return Labels::message(36);
    case NameFit::Reserved:
        return Labels::GetLabel(1707).arg(ShownText::name(check.name));
    }
    return QString();
}

QString nameRefusal(qint32 label, const QString &scenario, const NameCheck &check)
{
    return Labels::GetLabel(label).arg(ShownText::name(scenario)) + QLatin1Char('\r') + nameFitReason(check);
}

} // namespace ProjectArchive
