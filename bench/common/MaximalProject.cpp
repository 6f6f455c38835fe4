/*
 * Builds the largest project document and writes it, zipped, as a project archive for the
 * benchmarks. maximalActuators makes the actuator strings that buildMaximal places over the
 * shipped template, together with the interfaces, blocked commands and IP ranges.
 * writeMaximalArchive first points ZEKV510_HOME at a new home folder and writes the INI there,
 * then saves "conf.xml" and zips it.
 */
#include "MaximalProject.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/project/HarvekXMLManager.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>

namespace {

GenericItemList maximalActuators()
{
    const QStringList interfaces = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "11"};
    GenericItemList list;
    auto add = [&](const QString &value) {
        auto item = std::make_shared<GenericItem>();
        item->setValue(value);
        list.append(item);
    };
    // Addresses 11 to 99 that are not multiples of ten give 81 strings.
    for (int a = 11; a <= 99; ++a)
        if (a % 10)
            add(QString("%1#3*15*1*2*3,1").arg(a));
    // Each interface adds 81 more until the list holds 871. Nine interfaces get all 81 (729) and
    // the tenth, "11", gets 61, so 81 + 729 + 61 = 871 and the padding loop below adds nothing.
    for (const QString &i : interfaces)
        for (int a = 11; a <= 99; ++a)
            if (a % 10 && list.size() < 871)
                add(QString("%1#4#%2*15*1*2*3,1").arg(a).arg(i));
    while (list.size() < 871)
        add(QString("99#4#11*0,0"));
    list.append(nullptr);
    return list;
}

} // namespace

void buildMaximal(HarvekXMLManager &doc)
{
    QFile templateFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml"));
    templateFile.open(QIODevice::ReadOnly);
    doc.loadXML(QString::fromLatin1(templateFile.readAll()));
    doc.setProjectName(QString::fromUtf8("Progetto pi\xC3\xB9 grande"));
    doc.setInterfaces({"01", "02", "03", "04", "05", "06", "07", "08", "09", "11", ""});
    doc.setActuators(maximalActuators());
    GenericItemList commands;
    for (int i = 1; i <= 20; ++i) {
        auto item = std::make_shared<GenericItem>();
        item->setValue(QString("*1*1*%1#4#05##").arg(10 + i));
        commands.append(item);
    }
    commands.append(nullptr);
    doc.setBloccoOPEN(commands);
    for (int i = 1; i <= 10; ++i)
        doc.setIPRange(QString("range_%1").arg(i), QString("192.168.%1.1-254").arg(i));
}

QString writeMaximalArchive(const QString &folder)
{
    const QDir dir(folder);
    qputenv("ZEKV510_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    dir.mkpath(QStringLiteral("home"));
    QFile ini(ProgramIni::path());
    // ProgramIni::path() is read only after ZEKV510_HOME is set. A failed open, or a write of no
    // bytes, gives the empty path.
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[GENERALE]\r\nCRC=" +
                  BuiltinSecrets::value(BuiltinSecrets::Secret::IniUnsignedMarker).toLatin1() + "\r\n") <= 0)
        return QString();
    ini.close();
    const QString file = dir.filePath(QStringLiteral("conf.xml"));
    HarvekXMLManager doc;
    buildMaximal(doc);
    const QString archive = dir.filePath(QStringLiteral("maximal.wwz"));
    // A failed save, or any nonzero result of ZipArchive::create, also gives the empty path.
    if (!doc.saveToFile(file) ||
        ZipArchive::create(archive, {file}, 9,
                           BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword)) != 0)
        return QString();
    return archive;
}
