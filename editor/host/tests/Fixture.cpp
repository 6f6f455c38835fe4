/*
 * Builds scenario projects on disk for the editor tests. scenarioText renders a CR LF scenario XML
 * in CP-1252, scenarioWithBlocks grows its project section, and addScenario writes it into a
 * "<name>.spt" folder with a known modification time. infoZipProject runs Info-ZIP's zip and
 * zipnote through TestSupport::runTool. It first packs each sub-folder into an inner zip beside
 * it, then packs the outer archive, then renames entries. programFolderWithDatabases copies built
 * databases from KV_DAT_DIR into a dat/ folder. installEditorLanguage points EditorPaths at that
 * folder before writing the INI that picks the language.
 */
#include "Fixture.h"

#include "editor/host/EditorState.h"

#include "platform/testsupport/TestSupport.h"
#include "platform/text/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Fixture {

QByteArray scenarioText(const QString &description, int major, int minor, int revision,
                        const QString &keyWord)
{
    // The header declares ISO-8859-1, while the bytes come from Ansi::toCp1252 below. Each tag
    // ends in CR LF, and the description and key word go in as given, with no XML escaping.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n") +
                         QStringLiteral("<key>%1</key>\r\n").arg(keyWord) +
                         QStringLiteral("<app_MAJOR>%1</app_MAJOR>\r\n<app_Minor>%2</app_Minor>\r\n"
                                        "<app_Revision>%3</app_Revision>\r\n")
                             .arg(major)
                             .arg(minor)
                             .arg(revision) +
                         QStringLiteral("<descrizione>%1</descrizione>\r\n").arg(description) +
                         QStringLiteral("<ABILITA>\r\n<CONF_A>1</CONF_A>\r\n<CONF_PL>2</CONF_PL>\r\n"
                                        "<PULSANTE>3</PULSANTE>\r\n<INTERFACCIA>0</INTERFACCIA>\r\n"
                                        "<LIVELLO>0</LIVELLO>\r\n</ABILITA>\r\n") +
                         QStringLiteral("<DISABILITA>\r\n<CONF_A>4</CONF_A>\r\n<CONF_PL>5</CONF_PL>\r\n"
                                        "<PULSANTE>6</PULSANTE>\r\n<INTERFACCIA>2</INTERFACCIA>\r\n"
                                        "<LIVELLO>4</LIVELLO>\r\n</DISABILITA>\r\n") +
                         QStringLiteral("<project>\r\n</project>\r\n</root>\r\n");
    return Ansi::toCp1252(text);
}

QByteArray scenarioWithBlocks(const QString &description, int blocks)
{
    const QByteArray block =
        "<recordsetTMP_OPE_OK>\r\n<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
        "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
        "xmlns:z='#RowsetSchema'>\r\n<s:Schema id='RowsetSchema'>\r\n<s:ElementType name='row' "
        "content='eltOnly'>\r\n<s:AttributeType name='ID_OPE' rs:number='1'><s:datatype dt:type='int' "
        "dt:maxLength='4'/></s:AttributeType>\r\n</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n"
        "</rs:data>\r\n</xml>\r\n</recordsetTMP_OPE_OK>\r\n";
    // Takes scenarioText's default version and key word, so only the description varies.
    QByteArray text = scenarioText(description);
    // The block goes right after the opening "<project>\r\n" line, repeated `blocks` times. With
    // 0, repeated gives an empty array and the text stays as scenarioText made it.
    return text.replace("<project>\r\n", "<project>\r\n" + block.repeated(blocks));
}

void setTime(const QString &path, const QDateTime &time)
{
    // setFileTime needs an open file, so the file is opened read-write. If it can't be opened, the
    // time is left as it was and nothing is reported.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(time, QFileDevice::FileModificationTime);
}

QByteArray scenarioPrintLine(const QString &name)
{
    // One CSV-style line, name and "printed", each quoted, ended by CR LF. Ansi::toUtf16Le encodes
    // it.
    return Ansi::toUtf16Le(QStringLiteral("\"%1\";\"printed\"\r\n").arg(name), false);
}

QString addScenario(const QString &folder, const QString &name, const QString &description, bool compiled,
                    const QDateTime &time)
{
    // The scenario folder carries the ".spt" suffix, and the files inside reuse the bare name,
    // e.g. "Luci" gives <folder>/Luci.spt/Luci.rsx.
    const QString dir = folder + QLatin1Char('/') + name + QStringLiteral(".spt");
    QDir().mkpath(dir);
    const QString rsx = dir + QLatin1Char('/') + name + QStringLiteral(".rsx");
    QFile f(rsx);
    f.open(QIODevice::WriteOnly);
    f.write(scenarioText(description));
    f.close();
    // Without a valid time the file gets a fixed default, so runs compare equal times.
    const QDateTime t = time.isValid() ? time : QDateTime::fromSecsSinceEpoch(1700000000);
    setTime(rsx, t);
    // The script gets the same time as the .rsx; the print file keeps the time it was written at.
    if (compiled) {
        QFile spt(dir + QLatin1Char('/') + name + QStringLiteral(".spt"));
        spt.open(QIODevice::WriteOnly);
        spt.write("script\r\n");
        spt.close();
        setTime(spt.fileName(), t);
        QFile csv(dir + QLatin1Char('/') + name + QStringLiteral(".csv"));
        csv.open(QIODevice::WriteOnly);
        csv.write(scenarioPrintLine(name));
        csv.close();
    }
    return rsx;
}

// Renames entries of a zip with Info-ZIP's zipnote: its listing of the entries, each followed
// by "@=<new name>" where the entry gets one.
bool renameEntries(const QString &zip, const QMap<QString, QString> &renames)
{
    // Nothing to rename: zipnote is never run.
    if (renames.isEmpty())
        return true;
    // zipnote with no options prints the comment listing; each entry shows as a "@ <name>" line.
    const auto listing = TestSupport::runTool(QStringLiteral("zipnote"), {zip});
    if (listing.exitCode != 0)
        return false;
    QByteArray script;
    int renamed = 0;
    // Every listing line is copied back into the script. Only after an "@ " line whose name is a
    // key does an "@=" line follow, so unnamed entries keep their names.
    for (const QByteArray &line : listing.out.split('\n')) {
        if (line.isEmpty())
            continue;
        script += line + '\n';
        // mid(2) skips the "@ " prefix; for other lines the name is computed but the startsWith
        // test rejects it.
        const QString name = QString::fromUtf8(line.mid(2));
        if (line.startsWith("@ ") && renames.contains(name)) {
            script += "@=" + renames.value(name).toUtf8() + '\n';
            ++renamed;
        }
    }
    // Every key must match some entry, otherwise false is returned and zipnote -w never runs. For
    // example, a key that names no entry leaves renamed one short and the archive untouched.
    return renamed == renames.size() &&
           TestSupport::runTool(QStringLiteral("zipnote"), {QStringLiteral("-w"), zip}, script).exitCode == 0;
}

bool infoZipProject(const QString &sourceFolder, const QString &archive, const QString &password,
                    const QMap<QString, QString> &renames)
{
    const QDir src(sourceFolder);
    QStringList entries;
    QMap<QString, QString> outerRenames;
    // Keys without '/' act on the outer archive. A key that names a sub-folder is rewritten to its
    // inner zip on both sides, e.g. {"Luci.spt": "X"} becomes {"Luci.spt.zip": "X.zip"}.
    for (auto it = renames.cbegin(); it != renames.cend(); ++it)
        if (!it.key().contains(QLatin1Char('/')))
            outerRenames.insert(QFileInfo(src.filePath(it.key())).isDir() ? it.key() + QStringLiteral(".zip")
                                                                          : it.key(),
                                QFileInfo(src.filePath(it.key())).isDir() ? it.value() + QStringLiteral(".zip")
                                                                          : it.value());
    // Each non-empty sub-folder becomes "<sub>.zip" inside the source folder itself; empty ones
    // are skipped and get no inner zip.
    for (const QFileInfo &sub : src.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString inner = sub.fileName() + QStringLiteral(".zip");
        QStringList files = QDir(sub.filePath()).entryList(QDir::Files);
        if (files.isEmpty())
            continue;
        // zip adds to an archive that already exists, so an inner zip left by an earlier run is
        // deleted first.
        QFile::remove(src.filePath(inner));
        // -X: no extra fields, so Info-ZIP writes only what the editor's reader must handle.
        const auto r = TestSupport::runTool(
            QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-9"),
                                               QStringLiteral("-j"), src.filePath(inner)} +
                                       [&] {
                                           QStringList l;
                                           for (const QString &f : files)
                                               l << sub.filePath() + QLatin1Char('/') + f;
                                           return l;
                                       }());
        if (r.exitCode != 0)
            return false;
        QMap<QString, QString> innerRenames;
        const QString prefix = sub.fileName() + QLatin1Char('/');
        // Only keys under "<sub>/" apply here, with the prefix cut off, e.g. "Luci.spt/Luci.rsx"
        // renames "Luci.rsx" in "Luci.spt.zip".
        for (auto it = renames.cbegin(); it != renames.cend(); ++it)
            if (it.key().startsWith(prefix))
                innerRenames.insert(it.key().mid(prefix.size()), it.value());
        if (!renameEntries(src.filePath(inner), innerRenames))
            return false;
        entries << src.filePath(inner);
    }
    // The inner zips now sit among the source folder's files, so entryList returns them too. The
    // contains check keeps each one listed once.
    for (const QString &f : src.entryList(QDir::Files))
        if (!entries.contains(src.filePath(f)))
            entries << src.filePath(f);
    // The outer archive is rebuilt from scratch rather than updated.
    QFile::remove(archive);
    const auto r = TestSupport::runTool(
        QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-9"), QStringLiteral("-j"),
                                           QStringLiteral("-P"), password, archive} +
                                   entries);
    // The outer renames run only after a successful zip. The inner zips stay in the source folder
    // afterwards.
    return r.exitCode == 0 && renameEntries(archive, outerRenames);
}

void writeDescription(const QString &file, const QStringList &lines)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // Lines are joined with CR LF and one more CR LF ends the last, so an empty list still writes
    // "\r\n".
    f.write(Ansi::toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

QString programFolderWithDatabases(const QString &root, const QStringList &codes)
{
    const QString dat = root + QStringLiteral("/dat");
    QDir().mkpath(dat);
    for (const QString &c : codes) {
        // A code with a dot is taken as a whole file name; otherwise it is wrapped, e.g. "ENG"
        // becomes "VELMARENG.db".
        const QString target = dat + QLatin1Char('/') +
                               (c.contains(QLatin1Char('.')) ? c : QStringLiteral("VELMAR%1.db").arg(c));
        // The source code is read back from the target name: "VELMARENG.db" upper-cased is
        // "VELMARENG.DB", and dropping "VELMAR" and ".DB" gives "ENG". A name such as "x.db" gives
        // "X", so it is copied from VELMARX.db.
        const QString code = QFileInfo(target)
                                 .fileName()
                                 .toUpper()
                                 .remove(QStringLiteral("VELMAR"))
                                 .remove(QStringLiteral(".DB"));
        // QFile::copy does not overwrite, so a target already in dat/ is kept as it was.
        QFile::copy(QStringLiteral(KV_DAT_DIR "/VELMAR%1.db").arg(code), target);
        // The copy is made owner-readable and owner-writable whatever the source allowed.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return root;
}

void installEditorLanguage(const QString &root, const QString &code)
{
    // The databases go under "<root>/prog" and that folder becomes the library folder before
    // iniFile() is asked for its path.
    EditorPaths::setLibraryFolder(programFolderWithDatabases(root + QStringLiteral("/prog"), {code}));
    QFile ini(EditorPaths::iniFile());
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[GENERALE]\r\nLINGUA=" + code.toLatin1() + "\r\n");
}

} // namespace Fixture
