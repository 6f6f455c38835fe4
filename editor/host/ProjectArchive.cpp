#include "editor/host/ProjectArchive.h"

#include "editor/host/EditorSecrets.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/ScenarioFile.h"
#include "editor/host/ShownText.h"
#include "editor/host/WorkFolder.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Ansi.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace ProjectArchive {

namespace {

const QString kGenerale = QStringLiteral("generale");
const QString kFile = QStringLiteral("file");
const QChar kCr = QLatin1Char('\r');

// Deletes the temporary folder of a save on every way out.
struct FolderGuard
{
    QString path;
    ~FolderGuard()
    {
        if (!path.isEmpty())
            WorkFolder::removeTree(path);
    }
};

// A name that stays inside the folder it is joined to: not empty, no "." or "..", no
// separator of either system.
bool isConfinedName(const QString &name)
{
    return !isDotName(name) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// True when the path names a folder directly inside `folder` (links resolved, none allowed).
bool isDirectChild(const QString &folder, const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() || !fi.isDir())
        return false;
    const QString parent = QFileInfo(fi.canonicalFilePath()).absolutePath();
    return !fi.canonicalFilePath().isEmpty() && parent == QFileInfo(folder).canonicalFilePath();
}

// Extracts every entry flat and gives each extracted file the time its entry carries: the
// compile state of a scenario is read from those times. An entry whose name is longer than this
// system's file names may be is left out and named in `leftOut`: the archive's home system
// holds longer names, and the rest of the archive is still the user's. An entry that a later
// one of the same name (letter case aside) replaced is named in `replaced`.
int extractWithTimes(const QString &archive, const QString &folder, const QString &password,
                     QStringList &leftOut, QStringList &replaced)
{
    UnzipControl unzip;
    unzip.reset();
    unzip.props.ZIPFile = archive;
    unzip.props.Destination = folder;
    unzip.props.Filespec = QStringLiteral("*.*");
    if (!password.isEmpty()) {
        unzip.props.DecryptFlag = true;
        unzip.props.DecryptCode = password;
    }
    unzip.setLeaveOutLongNames(true);
    const int rc = unzip.run(UnzipControl::ActionExtract);
    if (rc != ZipResult::Ok)
        return rc;
    leftOut = unzip.leftOutNames();
    replaced = unzip.replacedNames();
    UnzipControl info;
    info.reset();
    info.props.ZIPFile = archive;
    if (info.run(UnzipControl::ActionList) != ZipResult::Ok)
        return ZipResult::Ok;
    const int count = info.props.ReturnCount;
    for (int i = 0; i < count; ++i) {
        info.reset();
        info.props.ZIPFile = archive;
        info.props.UnZIPIndex = i;
        if (info.run(UnzipControl::ActionEntryInfo) != ZipResult::Ok)
            continue;
        const QString name = UnzipControl::bareName(info.props.zi_FileName);
        const QDateTime time =
            QDateTime::fromString(info.props.zi_DateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString path = Paths::join(folder, name);
        if (!isConfinedName(name) || !time.isValid() || QFileInfo(path).isSymLink())
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            f.setFileTime(time, QFileDevice::FileModificationTime);
    }
    return ZipResult::Ok;
}

QStringList topFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What an unpacking made and what of the archive it could not make here.
struct Unpacked
{
    QString description; // the description file, or "" when the archive could not be unpacked
    // Top-level entries whose names are too long for a file here, by folded name: the name.
    QHash<QString, QString> lostFiles;
    // Scenario folders whose inner zip was not unpacked, by folded name: the name and the reason.
    QHash<QString, QPair<QString, QString>> lostFolders;
    // Top-level files removed to make room for a scenario folder of their name.
    QStringList removedFiles;
    // Files of a scenario folder's inner zip whose names are too long, by the folder's folded
    // name: the folder's name and the files' names as the archive has them.
    QHash<QString, QPair<QString, QStringList>> lostInner;
    // Entries a later entry of the same name replaced, as the open names them ("<folder>" for an
    // inner zip, "<folder>\\<file>" for a file in one, or the name), each with whether the later
    // one is spelt the same; and the replaced folders by folded name, with the same flag.
    QList<QPair<QString, bool>> replaced;
    QHash<QString, bool> replacedFolders;
    bool allMade() const
    {
        return lostFiles.isEmpty() && lostFolders.isEmpty() && lostInner.isEmpty() && replaced.isEmpty() &&
               removedFiles.isEmpty();
    }
};

const QString kZipSuffix = QStringLiteral(".zip");

// Unpacks archive A into folder D: the entries flat, then each inner zip into a folder of
// its base name. What cannot be made here (a name too long for this system, a folder whose name
// a file of the archive itself already has) is left out and reported.
Unpacked unpack(const QString &archive, const QString &folder)
{
    Unpacked out;
    QStringList leftOut;
    QStringList replaced;
    if (extractWithTimes(archive, folder, EditorSecrets::projectPassword(), leftOut, replaced) !=
        ZipResult::Ok)
        return out;
    for (const QString &name : leftOut) {
        if (name.endsWith(kZipSuffix, Qt::CaseInsensitive)) {
            const QString base = name.chopped(kZipSuffix.size());
            out.lostFolders.insert(base.toCaseFolded(), {base, Labels::message(36)});
        }
        else
            out.lostFiles.insert(name.toCaseFolded(), name);
    }
    // The index is made anew by every save: a second one loses nothing.
    for (const QString &name : replaced) {
        if (name.compare(kInfoXml, Qt::CaseInsensitive) == 0)
            continue;
        const bool zip = name.endsWith(kZipSuffix, Qt::CaseInsensitive);
        const bool same = QFileInfo::exists(Paths::join(folder, name));
        out.replaced.append({zip ? name.chopped(kZipSuffix.size()) : name, same});
        if (zip)
            out.replacedFolders.insert(name.chopped(kZipSuffix.size()).toCaseFolded(), same);
    }
    const QStringList files = topFiles(folder);
    if (files.isEmpty())
        return out;
    // Every inner zip unpacks into the folder of its base name inside D: a base name that
    // would name D itself or leave it ("...zip" is "..", ".zip" and "..zip" name D) refuses
    // the whole archive before any of them is unpacked.
    QList<QFileInfo> innerZips;
    const auto dropZip = [](const QFileInfo &zip) {
        QFile::setPermissions(zip.filePath(), zip.permissions() | QFileDevice::WriteOwner);
        QFile::remove(zip.filePath());
    };
    for (const QString &name : files) {
        const QFileInfo fi(Paths::join(folder, name));
        if (fi.suffix().toUpper() != QLatin1String("ZIP") || fi.isSymLink())
            continue;
        if (!isConfinedName(fi.completeBaseName()))
            return out;
        innerZips.append(fi);
    }
    for (const QFileInfo &fi : innerZips) {
        const QString base = fi.completeBaseName();
        const QString sub = Paths::join(folder, base);
        // A folder named like a file of the archive itself (its description, its index) cannot
        // be made beside that file: the folder is left out, and the file stays. Any other file
        // of that name gives way to the folder.
        if (QFileInfo(sub).isFile()) {
            if (base.compare(kInfoXml, Qt::CaseInsensitive) == 0 ||
                base.endsWith(QStringLiteral(".prj"), Qt::CaseInsensitive) || !QFile::remove(sub)) {
                out.lostFolders.insert(base.toCaseFolded(),
                                       {base, nameFitReason(NameCheck{NameFit::Reserved, 0, base})});
                dropZip(fi);
                continue;
            }
            out.removedFiles.append(base);
        }
        if (!QDir().mkpath(sub) || !isDirectChild(folder, sub))
            return out;
        QStringList lost;
        QStringList replacedInner;
        if (extractWithTimes(fi.filePath(), sub, QString(), lost, replacedInner) != ZipResult::Ok)
            return out;
        if (!lost.isEmpty())
            out.lostInner.insert(base.toCaseFolded(), {base, lost});
        for (const QString &name : replacedInner)
            out.replaced.append({base + QLatin1Char('\\') + name, QFileInfo::exists(Paths::join(sub, name))});
        dropZip(fi);
    }
    const QString named = Paths::join(folder, descriptionNameOf(archive));
    if (QFileInfo(named).isFile() && !QFileInfo(named).isSymLink()) {
        out.description = named;
        return out;
    }
    for (const QString &name : topFiles(folder)) {
        if (name.endsWith(QStringLiteral(".prj"), Qt::CaseInsensitive) &&
            !QFileInfo(Paths::join(folder, name)).isSymLink()) {
            out.description = Paths::join(folder, name);
            return out;
        }
    }
    return out;
}

// The names in each folder, each folder listed once: a save looks every scenario up twice (for
// its file, then to check that it comes back), and the work folder holds a folder per scenario.
class FolderNames
{
public:
    static QStringList list(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // After a change in the folders looked into.
    void forget() { m_names.clear(); }

    const QStringList &of(const QString &folder)
    {
        auto it = m_names.constFind(folder);
        if (it == m_names.constEnd())
            it = m_names.insert(folder, list(folder));
        return *it;
    }

private:
    QHash<QString, QStringList> m_names;
};

// The file a [file] value names inside the folder (see resolveScenarioFile). With
// `colonAllowed` a ':' is a letter like any other, as it is in a file name here: the open finds
// such a file to say that its name cannot be kept, rather than that it is missing. `listed`,
// when given, keeps the folders' names for the next look-up (nothing may change them meanwhile).
QString lookUpScenarioFile(const QString &folder, const QString &value, bool colonAllowed,
                           FolderNames *listed = nullptr)
{
    // Descriptions written by hand or on other systems separate with "/" as well.
    QString normal = value;
    normal.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = normal.split(QLatin1Char('\\'));
    if (parts.size() > 2 || (!colonAllowed && value.contains(QLatin1Char(':'))))
        return QString();
    for (const QString &p : parts) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QChar(0)))
            return QString();
    }
    QString current = folder;
    for (const QString &p : parts) {
        const QDir dir(current);
        QString match;
        const QStringList names = listed ? listed->of(current) : FolderNames::list(current);
        if (names.contains(p))
            match = p;
        else
            // Only a name the description can hold: the save lists the name found, and one
            // matched by Unicode case folding alone (the Kelvin sign for "k") would come back
            // as another.
            for (const QString &n : names)
                if (n.compare(p, Qt::CaseInsensitive) == 0 && Ansi::fitsCp1252(n)) {
                    match = n;
                    break;
                }
        if (match.isEmpty())
            return QString();
        current = dir.filePath(match);
        if (QFileInfo(current).isSymLink())
            return QString();
    }
    return QFileInfo(current).isFile() ? current : QString();
}

enum class MoveResult { Moved, BadName, OutsideRule, FolderTaken, Failed };

// A scenario file moves, with its compiled script, error file and print file, into a new
// folder of its own inside `parent`, named like every scenario folder ("<base>.spt"): a file
// listed without a folder, so that the project can be saved with it, and a file lying in a
// folder another scenario already owns, so that no two scenarios share a folder. The new path
// of the file, or "" with the reason.
QString moveIntoOwnFolder(const QString &parent, const QString &file, MoveResult &result, QString &errOut)
{
    const QFileInfo fi(file);
    const QString base = fi.completeBaseName();
    // Without a base name there is no folder to make; otherwise, moved, the file would be listed
    // under names the next save cannot keep.
    if (const NameCheck check = ownFolderFit(base, fi.fileName()); !check.fits()) {
        const bool named = isConfinedName(base);
        result = named ? MoveResult::OutsideRule : MoveResult::BadName;
        errOut = Labels::message(named ? 24 : 35) + QLatin1Char(' ') + nameFitReason(check);
        return QString();
    }
    const QString folderName = base + QStringLiteral(".spt");
    const QDir source = fi.dir();
    const QDir dir(parent);
    QStringList moving{fi.fileName()};
    for (const QFileInfo &e : source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (e.fileName() == fi.fileName() || e.isSymLink())
            continue;
        for (const char *ext : {"spt", "err", "csv"})
            if (e.fileName().compare(base + QLatin1Char('.') + QLatin1String(ext), Qt::CaseInsensitive) == 0)
                moving.append(e.fileName());
    }
    const bool sameFolder = source.canonicalPath() == dir.canonicalPath();
    for (const QFileInfo &e :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // Anything of that name (in any letter case) that does not move with the file belongs
        // to someone else.
        if (e.fileName().compare(folderName, Qt::CaseInsensitive) != 0)
            continue;
        if (sameFolder && e.isFile() && !e.isSymLink() && moving.contains(e.fileName()))
            continue;
        result = MoveResult::FolderTaken;
        errOut = Labels::message(27);
        return QString();
    }
    result = MoveResult::Failed;
    errOut = Labels::message(24);
    // Gathered in a folder of a name no scenario can have, then renamed: the compiled script
    // "<base>.spt" itself has the name the folder gets.
    QTemporaryDir staging(dir.filePath(QStringLiteral(".kvmove-XXXXXX")));
    if (!staging.isValid())
        return QString();
    QStringList moved;
    auto undo = [&] {
        for (const QString &name : moved)
            QFile::rename(QDir(staging.path()).filePath(name), source.filePath(name));
    };
    for (const QString &name : moving) {
        if (!QFile::rename(source.filePath(name), QDir(staging.path()).filePath(name))) {
            undo();
            return QString();
        }
        moved.append(name);
    }
    if (!QDir().rename(staging.path(), dir.filePath(folderName))) {
        undo();
        return QString();
    }
    staging.setAutoRemove(false);
    result = MoveResult::Moved;
    errOut.clear();
    return QDir(dir.filePath(folderName)).filePath(fi.fileName());
}

// A description read once: the keys of its sections as a profile read finds them.
class Description
{
public:
    explicit Description(const QString &path)
    {
        const QByteArray bytes = IniFile::readBytes(path).value_or(QByteArray());
        m_generale = IniFile::sectionIn(bytes, kGenerale);
        m_file = IniFile::sectionIn(bytes, kFile);
    }
    // A value of section generale as the reader's buffer gives it back.
    QString generale(const QString &key) const
    {
        return m_generale.value(key.toCaseFolded()).left(kMaxFileValue);
    }
    // The [file] values whole, up to the first missing or empty one: the folder and file a value
    // names are judged on the whole of it, and one too long to read back is named as such.
    QStringList fileValues() const
    {
        QStringList values;
        for (int i = 1;; ++i) {
            const QString v = m_file.value((kFile + QString::number(i)).toCaseFolded());
            if (v.isEmpty())
                break;
            values.append(v);
        }
        return values;
    }

private:
    QHash<QString, QString> m_generale;
    QHash<QString, QString> m_file;
};

// One [file] entry of a description, after every entry has been given its file.
struct Entry
{
    enum Kind { Loaded, Missing, Invalid, LeftOut };
    QString value;
    QString path;
    QString reason;
    Kind kind = Missing;
    // Left out of the open (the folder kept as it is): whether its file stays in the project
    // is told once the open knows which folders its scenarios use.
    bool filesTold = false;
    // Its move into a folder of its own failed: the next save would list it no more.
    bool moveFailed = false;
    // Its folder is missing because another of the same name in another letter case replaced it.
    bool folderReplaced = false;
};

QString pathKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath().toCaseFolded();
}

QString folderKey(const QString &file)
{
    return QFileInfo(file).absolutePath().toCaseFolded();
}

bool isBareValue(const QString &value)
{
    return !value.contains(QLatin1Char('\\')) && !value.contains(QLatin1Char('/'));
}

// The folder part and the file part of a [file] value ("" for a part it lacks).
QPair<QString, QString> valueParts(const QString &value)
{
    QString normal = value;
    normal.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype cut = normal.indexOf(QLatin1Char('\\'));
    if (cut < 0)
        return {QString(), normal};
    return {normal.left(cut), normal.mid(cut + 1)};
}

// Why the unpacking could not make the file a [file] value with a folder names, or "" when it
// made it (or it was not in the archive). The reason is the rule's first for the value's names
// (with the description's name where the folders are kept); the unpacking's own only for names
// the rule lets in, which a file system with shorter names than the rule's still refuses.
QString lostReason(const Unpacked &unpacked, const QString &value, const QString &descriptionName)
{
    const auto [folderName, fileName] = valueParts(value);
    if (folderName.isEmpty())
        return QString();
    const QString key = folderName.toCaseFolded();
    QString unpacking;
    if (const auto it = unpacked.lostFolders.constFind(key); it != unpacked.lostFolders.constEnd())
        unpacking = it->second;
    else if (const auto replaced = unpacked.replacedFolders.constFind(key);
             replaced != unpacked.replacedFolders.constEnd())
        unpacking = Labels::GetLabel(*replaced ? 1754 : 1716);
    else if (const auto inner = unpacked.lostInner.constFind(key); inner != unpacked.lostInner.constEnd())
        for (const QString &lost : inner->second)
            if (lost.compare(fileName, Qt::CaseInsensitive) == 0)
                unpacking = Labels::message(36);
    if (unpacking.isEmpty())
        return QString();
    const NameCheck check = scenarioNameFit(folderName, fileName, descriptionName);
    return check.fits() ? unpacking : nameFitReason(check);
}

// Gives each [file] entry of the description in `folder` its scenario file so that no two
// entries share a file or a folder (names compared without letter case, as the archive's home
// system does). Entries without a folder first move into a folder of their own, so an entry
// naming that folder finds the file in either order. A later entry on a file already taken is
// left out; one whose file lies in a folder already taken moves into a folder of its own, or
// is left out when a folder of that name exists (its file then stays, and is saved, where it is).
// Where the folders are kept as they are (the open), an entry whose folder or file is named
// outside the rule is left out too: no save could keep it. An entry whose file the unpacking
// could not make here is left out with the reason (invalid when it has no folder: it cannot get
// one either), and so is a value longer than the reader takes back whole.
QList<Entry> claimEntries(const QString &folder, const QStringList &values, const Unpacked &unpacked,
                          bool foldersKept, const QString &descriptionName)
{
    FolderNames listed;
    const auto lookUp = [&](const QString &value) { return lookUpScenarioFile(folder, value, true, &listed); };
    QList<Entry> entries(values.size());
    QHash<QString, QString> movedTo;
    for (qsizetype i = 0; i < values.size(); ++i) {
        Entry &e = entries[i];
        e.value = values[i];
        // A value the reader would cut names another file than the one meant: told with the
        // rule's first reason for the whole of it, whatever of it the archive holds.
        if (e.value.size() > kMaxFileValue) {
            const auto [folderName, fileName] = valueParts(e.value);
            const NameCheck check = folderName.isEmpty() && isBareValue(e.value)
                                        ? ownFolderFit(QFileInfo(fileName).completeBaseName(), fileName)
                                        : scenarioNameFit(folderName, fileName, descriptionName);
            e.kind = Entry::LeftOut;
            e.reason = check.fits() ? Labels::message(36) : nameFitReason(check);
            e.filesTold = foldersKept;
            e.path = lookUp(e.value);
            continue;
        }
        if (!isBareValue(e.value))
            continue;
        const QString p = lookUp(e.value);
        if (p.isEmpty()) {
            // An earlier entry naming the same file in another letter case moved it.
            e.path = movedTo.value(pathKey(QDir(folder).filePath(e.value)));
            if (e.path.isEmpty() && unpacked.lostFiles.contains(e.value.toCaseFolded())) {
                e.kind = Entry::Invalid;
                e.reason = Labels::message(24) + QLatin1Char(' ') + Labels::message(36);
            }
            continue;
        }
        MoveResult result;
        e.path = moveIntoOwnFolder(folder, p, result, e.reason);
        listed.forget();
        if (e.path.isEmpty())
            e.kind = Entry::Invalid;
        else
            movedTo.insert(pathKey(p), e.path);
    }
    QSet<QString> files;
    QSet<QString> folders;
    for (Entry &e : entries) {
        if (e.kind == Entry::Invalid || e.kind == Entry::LeftOut)
            continue;
        if (!isBareValue(e.value)) {
            e.path = lookUp(e.value);
            // Named again after an earlier entry moved it out of a shared folder.
            if (e.path.isEmpty())
                e.path = movedTo.value(pathKey(
                    QDir(folder).filePath(QString(e.value).replace(QLatin1Char('\\'), QLatin1Char('/')))));
        }
        if (e.path.isEmpty() || !QFileInfo(e.path).isFile()) {
            e.reason = lostReason(unpacked, e.value, descriptionName);
            e.kind = e.reason.isEmpty() ? Entry::Missing : Entry::LeftOut;
            e.filesTold = foldersKept && e.kind == Entry::LeftOut;
            e.folderReplaced = e.kind == Entry::LeftOut &&
                               unpacked.replacedFolders.contains(valueParts(e.value).first.toCaseFolded());
            continue;
        }
        if (foldersKept) {
            const QFileInfo fi(e.path);
            if (const NameCheck check = scenarioNameFit(fi.dir().dirName(), fi.fileName(), descriptionName);
                !check.fits()) {
                e.kind = Entry::LeftOut;
                e.reason = nameFitReason(check);
                e.filesTold = true;
                continue;
            }
        }
        if (files.contains(pathKey(e.path))) {
            e.kind = Entry::LeftOut;
            e.reason = Labels::message(26);
            continue;
        }
        if (folders.contains(folderKey(e.path))) {
            MoveResult result;
            const QString moved = moveIntoOwnFolder(folder, e.path, result, e.reason);
            listed.forget();
            if (moved.isEmpty()) {
                // Its file stays in the shared folder, which the next save zips.
                const bool stays = result == MoveResult::FolderTaken || result == MoveResult::OutsideRule;
                e.kind = stays ? Entry::LeftOut : Entry::Invalid;
                e.moveFailed = true;
                continue;
            }
            movedTo.insert(pathKey(e.path), moved);
            e.path = moved;
        }
        files.insert(pathKey(e.path));
        folders.insert(folderKey(e.path));
        e.kind = Entry::Loaded;
    }
    return entries;
}

// One line of a listing's report: the entry as a message shows a name, and why it is not loaded.
QString withReason(const QString &value, const QString &reason)
{
    return ShownText::name(value) + QStringLiteral(" - (") + reason + QStringLiteral(")") + kCr;
}

QString withReason(const Entry &e)
{
    return withReason(e.value, e.reason);
}

// What the unpacking could not make or replaced and no entry lists (a listed one leaves its entry
// out): the files at the top and in scenario folders, the folders themselves with the reason, and
// the entries a later one of the same name replaced; one line each, saying that they will not be
// kept.
QString lostFilesBeside(const Unpacked &unpacked, const QList<Entry> &entries)
{
    QSet<QString> listed;
    QSet<QString> listedFolders;
    for (const Entry &e : entries) {
        const auto [folderName, fileName] = valueParts(e.value);
        listed.insert(folderName.toCaseFolded() + QLatin1Char('\\') + fileName.toCaseFolded());
        listedFolders.insert(folderName.toCaseFolded());
    }
    QString lines;
    QStringList files = unpacked.lostFiles.keys();
    files.sort();
    for (const QString &key : files)
        if (!listed.contains(QLatin1Char('\\') + key))
            lines += Labels::GetLabel(1757).arg(ShownText::name(unpacked.lostFiles.value(key)),
                                                Labels::message(36)) +
                     kCr;
    QStringList folders = unpacked.lostInner.keys();
    folders.sort();
    for (const QString &key : folders) {
        const auto &[folderName, files] = unpacked.lostInner.value(key);
        for (const QString &file : files)
            if (!listed.contains(key + QLatin1Char('\\') + file.toCaseFolded()))
                lines += Labels::GetLabel(1711).arg(ShownText::name(file), ShownText::name(folderName)) + kCr;
    }
    QStringList lost = unpacked.lostFolders.keys();
    lost.sort();
    for (const QString &key : lost)
        if (!listedFolders.contains(key)) {
            const auto &[folderName, reason] = unpacked.lostFolders.value(key);
            lines += Labels::GetLabel(1755).arg(ShownText::name(folderName), reason) + kCr;
        }
    // What a later entry of the same name replaced, unless an entry is left out for it; once for
    // each name.
    QSet<QString> told;
    for (const Entry &e : entries)
        if (e.folderReplaced)
            told.insert(valueParts(e.value).first.toCaseFolded());
    for (const auto &[name, same] : unpacked.replaced) {
        if (told.contains(name.toCaseFolded()))
            continue;
        told.insert(name.toCaseFolded());
        lines += Labels::GetLabel(same ? 1753 : 1713).arg(ShownText::name(name)) + kCr;
    }
    return lines;
}

// The entries that name a folder of the work folder: as the look-up finds it, letter case aside
// only for a name the description can hold.
QList<const Entry *> entriesOf(const QString &folderName, const QList<Entry> &entries)
{
    QList<const Entry *> of;
    for (const Entry &e : entries) {
        const QString listed = valueParts(e.value).first;
        if (listed == folderName ||
            (listed.compare(folderName, Qt::CaseInsensitive) == 0 && Ansi::fitsCp1252(folderName)))
            of.append(&e);
    }
    return of;
}

// The work folder keeps only what the next save writes from it: the folders of the loaded
// scenarios, the description read and the index. Anything else would stay unseen until the
// project is closed, and could stand where a save writes its description or an import its
// folder. Each removed item is named, unless an entry's line already says that its files go;
// `removed` tells whether anything went.
QString removeUnloaded(const QString &work, const QString &description, const QSet<QString> &loadedFolders,
                       const QList<Entry> &entries, bool &removed)
{
    const QString descriptionName = QFileInfo(description).fileName();
    const QList<WorkFolder::Removed> gone =
        WorkFolder::removeAllBut(work, loadedFolders, [&descriptionName](const QString &name) {
            return name == descriptionName || name.compare(kInfoXml, Qt::CaseInsensitive) == 0;
        });
    removed = !gone.isEmpty();
    QString lines;
    for (const WorkFolder::Removed &r : gone) {
        if (!r.folder) {
            lines += Labels::GetLabel(1752).arg(ShownText::name(r.name)) + kCr;
            continue;
        }
        const QList<const Entry *> of = entriesOf(r.name, entries);
        if (of.isEmpty()) {
            lines += Labels::GetLabel(1714).arg(ShownText::name(r.name)) + kCr;
            continue;
        }
        const bool told = std::any_of(of.cbegin(), of.cend(), [](const Entry *e) { return e->filesTold; });
        if (told || r.files.isEmpty())
            continue;
        QStringList files;
        for (const QString &f : r.files)
            files.append(QLatin1Char('"') + ShownText::name(f) + QLatin1Char('"'));
        lines += Labels::GetLabel(1756).arg(ShownText::name(r.name), files.join(QStringLiteral(", "))) + kCr;
    }
    return lines;
}

// Whether the file of an entry left out is in a folder the save zips.
bool fileStays(const Entry &e, const QSet<QString> &loadedFolders)
{
    const QFileInfo fi(e.path);
    return !e.path.isEmpty() && fi.isFile() && loadedFolders.contains(fi.absoluteDir().canonicalPath());
}

// Adds an entry that does not load to its part of the report (missing, left out or invalid);
// false for an entry whose file is to be read.
bool reportedAway(const Entry &e, QString &missing, QString &leftOut, QString &invalid)
{
    switch (e.kind) {
    case Entry::Missing:
        missing += ShownText::name(e.value) + kCr;
        return true;
    case Entry::LeftOut:
        leftOut += withReason(e);
        return true;
    case Entry::Invalid:
        invalid += withReason(e);
        return true;
    case Entry::Loaded:
        break;
    }
    return false;
}

// ERROUT and result of a listing: the missing entries under their heading, then the entries
// left out with their reasons; invalid entries replace both and make the result False.
bool report(const QString &missing, const QString &leftOut, const QString &invalid, QString &errOut)
{
    if (!missing.isEmpty())
        errOut = Labels::message(32) + kCr + missing;
    if (!leftOut.isEmpty())
        errOut = (missing.isEmpty() ? QString() : errOut) + leftOut;
    if (!invalid.isEmpty()) {
        errOut = Labels::message(53) + kCr + invalid;
        return false;
    }
    return true;
}

// A value on one line: a line break inside a value would start a key of its own.
QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(kCr, QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// A [file] value as it reads back: the reader trims white space at both ends and takes off one
// pair of quotes around the value, so a path with either gets a pair of double quotes of its own.
QString protectedFileValue(const QString &value)
{
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
    if (value.trimmed() != value || quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// The index of the first scenario that the next open would not find again, or -1: its [file]
// value as the open's reader takes it from the description is not the value written, or does
// not lead to the same file, or its folder's inner zip would unpack onto another entry of the
// archive (the index or the description, compared without letter case as the archive's home
// system does).
qsizetype firstNotKept(const QString &work, const QString &descriptionName, const QByteArray &description,
                       const QStringList &values, const QList<QFileInfo> &files, FolderNames &listed)
{
    const QSet<QString> entries{kInfoXml.toCaseFolded(), descriptionName.toCaseFolded()};
    const QHash<QString, QString> read = IniFile::sectionIn(description, kFile);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString back = read.value((kFile + QString::number(i + 1)).toCaseFolded()).left(kMaxFileValue);
        const QString found = back == values[i] ? lookUpScenarioFile(work, back, false, &listed) : QString();
        if (found.isEmpty() || QFileInfo(found).canonicalFilePath() != files[i].canonicalFilePath())
            return i;
        if (entries.contains(files[i].dir().dirName().toCaseFolded()))
            return i;
    }
    return -1;
}

} // namespace

QString ownFolderValue(const QString &base, const QString &fileName)
{
    return base + QStringLiteral(".spt\\") + fileName;
}

QString descriptionNameOf(const QString &archivePath)
{
    return QFileInfo(archivePath).completeBaseName() + QStringLiteral(".prj");
}

QString resolveScenarioFile(const QString &folder, const QString &value)
{
    return lookUpScenarioFile(folder, value, false);
}

QByteArray descriptionBytes(const QStringList &values)
{
    const Collezione &c = *g().collezione;
    QString text = QStringLiteral("[generale]\r\nkeyfile=RillaScript\r\n");
    text += QStringLiteral("nome=") + oneLine(c.Nome) + QStringLiteral("\r\n");
    text += QStringLiteral("descrizione=") + oneLine(c.Descrizione) + QStringLiteral("\r\n");
    text += QStringLiteral("autore=") + oneLine(c.Autore) + QStringLiteral("\r\n");
    text += QStringLiteral("tastopanico=") + GetPanicCommand(*c.TastoPanico) + QStringLiteral("\r\n");
    text += QStringLiteral("[file]\r\n");
    for (int i = 0; i < values.size(); ++i)
        text += QStringLiteral("file%1=").arg(i + 1) + protectedFileValue(oneLine(values[i])) +
                QStringLiteral("\r\n");
    return Ansi::toCp1252(text);
}

bool LoadFilePrj(const QString &filePrjIn, QString &errOut, ProjectTree *tree, bool *allKept)
{
    if (allKept)
        *allKept = false;
    QCoreApplication::processEvents();
    if (!QFileInfo(filePrjIn).isFile()) {
        errOut = Labels::message(31);
        return false;
    }
    if (WorkFolder::isLink()) {
        errOut = WorkFolder::linkRefusal();
        return false;
    }
    const QString work = EditorPaths::workFolder();
    QDir().mkpath(work);
    const Unpacked unpacked = unpack(filePrjIn, work);
    const QString &description = unpacked.description;
    if (description.isEmpty()) {
        WorkFolder::ClearWorkFolder();
        errOut = Labels::message(31);
        return false;
    }
    auto project = std::make_shared<Collezione>();
    g().collezione = project;
    const Description read(description);
    project->Nome = read.generale(QStringLiteral("nome"));
    project->Descrizione = read.generale(QStringLiteral("descrizione"));
    project->Autore = read.generale(QStringLiteral("autore"));
    parsePanicCommand(read.generale(QStringLiteral("tastopanico")), *project->TastoPanico);

    if (tree) {
        tree->clear();
        tree->add({QStringLiteral("COLLEZIONE"), QString(), Labels::GetLabel(1563),
                   QStringLiteral("collezione"), 0});
        tree->add({QStringLiteral("COLLEZIONE$TASTOPANICO"), QStringLiteral("COLLEZIONE"),
                   Labels::GetLabel(1564), QStringLiteral("panico"), 0});
        tree->add({QStringLiteral("COLLEZIONE$ALLSCENARI"), QStringLiteral("COLLEZIONE"),
                   Labels::GetLabel(1565), QStringLiteral("tutti_gli_scenari"), 0});
    }
    QString missing;
    QString leftOut;
    QString invalid;
    const QString folder = QFileInfo(description).path();
    QList<Entry> entries =
        claimEntries(folder, read.fileValues(), unpacked, true, descriptionNameOf(filePrjIn));
    QSet<QString> loadedFolders;
    for (int i = 1; i <= entries.size(); ++i) {
        Entry &e = entries[i - 1];
        if (e.kind != Entry::Loaded)
            continue;
        const QString &p = e.path;
        QString err;
        std::shared_ptr<Scenario> s;
        if (!ScenarioFile::ValidateFileRSX(p, err, s)) {
            e.kind = Entry::Invalid;
            e.reason = err;
            continue;
        }
        const QString key = QString::number(i);
        project->scenari()->Add(key, s);
        s->Key = key;
        applyCommandDefaults(*s);
        const QFileInfo pi(p);
        loadedFolders.insert(pi.absoluteDir().canonicalPath());
        s->FilePath = pi.dir().dirName() + QLatin1Char('\\') + pi.fileName();
        s->FullPath = p;
        s->FileName = pi.completeBaseName();
        const qint32 status = WorkFolder::GetScriptStatus(p);
        s->Stato = WorkFolder::statusOf(status);
        if (tree) {
            const QString nodeKey = QStringLiteral("SCENARIO$") + key;
            const char *image = status == -1 ? "scriptok" : (status == 0 ? "scriptko" : "scripterror");
            tree->add({nodeKey, QString(), s->FileName, QString::fromLatin1(image), i});
            tree->add({nodeKey + QStringLiteral("$ABILITA"), nodeKey, Labels::GetLabel(1566),
                       QStringLiteral("abilita"), i});
            tree->add({nodeKey + QStringLiteral("$DISABILITA"), nodeKey, Labels::GetLabel(1567),
                       QStringLiteral("disabilita"), i});
        }
    }
    // Everything of the archive comes back from a save that follows, unless the open left it out.
    bool everyEntryKept = true;
    for (Entry &e : entries) {
        if (e.kind != Entry::LeftOut)
            continue;
        const bool stays = fileStays(e, loadedFolders);
        everyEntryKept = everyEntryKept && stays && !e.moveFailed;
        if (e.filesTold)
            e.reason += QLatin1Char(' ') + Labels::GetLabel(stays ? 1712 : 1703);
    }
    leftOut += lostFilesBeside(unpacked, entries);
    for (const QString &name : unpacked.removedFiles)
        leftOut += Labels::GetLabel(1752).arg(ShownText::name(name)) + kCr;
    for (const Entry &e : entries)
        reportedAway(e, missing, leftOut, invalid);
    bool removed = false;
    if (invalid.isEmpty())
        leftOut += removeUnloaded(work, description, loadedFolders, entries, removed);
    const bool ok = report(missing, leftOut, invalid, errOut);
    if (allKept)
        *allKept = ok && unpacked.allMade() && everyEntryKept && !removed;
    QCoreApplication::processEvents();
    return ok;
}

bool SaveFilePrj(const QString &archivePath, QString &errOut)
{
    // An archive inside the work folder would go with the next clearing of it.
    if (errOut = WorkFolder::refusalOf(archivePath); !errOut.isEmpty())
        return false;
    const Collezione &c = *g().collezione;
    if (c.Nome.trimmed().isEmpty()) {
        errOut = Labels::message(98);
        return false;
    }
    const BusCommand &panic = *c.TastoPanico;
    if (panic.isConfigured() && (panic.Pulsante == 0 || (panic.Livello == 4 && panic.Interfaccia == 0))) {
        errOut = Labels::GetLabel(1605);
        return false;
    }
    // The description is named after the archive: a name that leaves no room for ".prj" in a
    // file name here would fail half-way through the save.
    const QString descriptionName = descriptionNameOf(archivePath);
    if (QFile::encodeName(descriptionName).size() > kMaxNameBytes) {
        errOut = Labels::message(36);
        return false;
    }
    QCoreApplication::processEvents();
    const QString work = EditorPaths::workFolder();
    // The description is written under that name into the work folder: a folder standing there
    // would stop the save half-way, so it is named before anything is written.
    if (const QFileInfo standing(Paths::join(work, descriptionName));
        standing.exists() && !standing.isFile()) {
        errOut = Labels::message(22) + kCr;
        // The folder of a scenario: named, so that the user knows which one to rename.
        for (const auto &s : *g().collezione->scenari())
            if (const QString p = resolveScenarioFile(work, s->FilePath);
                !p.isEmpty() && QFileInfo(p).absoluteDir().canonicalPath() == standing.canonicalFilePath()) {
                errOut += ShownText::name(s->FileName) + kCr;
                break;
            }
        errOut += Labels::GetLabel(1715).arg(ShownText::name(descriptionName));
        return false;
    }
    QList<QFileInfo> scenarioFiles;
    QStringList values;
    QStringList scenarioNames;
    FolderNames listed;
    for (const auto &s : *g().collezione->scenari()) {
        const QString p = lookUpScenarioFile(work, s->FilePath, false, &listed);
        if (p.isEmpty()) {
            errOut = Labels::message(29);
            return false;
        }
        const QFileInfo pi(p);
        scenarioFiles.append(pi);
        values.append(pi.dir().dirName() + QLatin1Char('\\') + pi.fileName());
        scenarioNames.append(s->FileName);
    }
    // The last check before anything is written: a name that passed every door and still would
    // not come back stops the save and is named, rather than being lost from the next archive.
    const QByteArray descriptionText = descriptionBytes(values);
    if (const qsizetype lost = firstNotKept(work, descriptionName, descriptionText, values, scenarioFiles, listed);
        lost >= 0) {
        errOut = Labels::message(22) + kCr + ShownText::name(scenarioNames.at(lost));
        return false;
    }

    FolderGuard temp;
    const QString t =
        WorkFolder::MakeUniqueFolder(EditorPaths::editorFolder(), errOut, QStringLiteral("PRJ"));
    if (t.isEmpty())
        return false;
    if (!QDir().mkdir(t)) {
        errOut = Labels::message(88);
        return false;
    }
    temp.path = t;

    QDir().mkpath(work);
    const QString description = Paths::join(work, descriptionName);

    QStringList names{QString()};
    QStringList descriptions{QString()};
    QStringList innerZips;
    QSet<QString> zippedFolders;
    // Inner zips whose names differ only in letter case would unpack into one folder.
    QSet<QString> innerNames;
    qsizetype n = 0;
    for (const auto &s : *g().collezione->scenari()) {
        const QFileInfo &pi = scenarioFiles.at(n++);
        if (WorkFolder::GetScriptStatus(pi.filePath()) == -1) {
            names.append(pi.completeBaseName() + QStringLiteral(".spt"));
            descriptions.append(s->Descrizione);
        }
        // Whatever the list holds, a folder goes into the archive once.
        const QDir dir = pi.dir();
        if (zippedFolders.contains(dir.canonicalPath()))
            continue;
        zippedFolders.insert(dir.canonicalPath());
        // A folder that cannot be zipped as it is (a second folder of the same name in another
        // letter case, a stray file whose name the zip cannot hold) names the scenario, so that
        // the user knows which one to rename or delete.
        if (innerNames.contains(dir.dirName().toCaseFolded())) {
            errOut = Labels::message(89) + kCr + ShownText::name(s->FileName);
            return false;
        }
        innerNames.insert(dir.dirName().toCaseFolded());
        QStringList files;
        for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!f.isSymLink())
                files.append(f.filePath());
        const QString inner = Paths::join(t, dir.dirName() + QStringLiteral(".zip"));
        QString failed;
        if (files.isEmpty() || ZipArchive::create(inner, files, 9, QString(), &failed) != ZipResult::Ok) {
            // The file that could not go in, where one is to blame, as a [file] value names it.
            errOut = Labels::message(89) + kCr +
                     ShownText::name(failed.isEmpty()
                                         ? s->FileName
                                         : dir.dirName() + QLatin1Char('\\') + QFileInfo(failed).fileName());
            return false;
        }
        innerZips.append(inner);
    }
    if (!Files::replaceAtomically(description, descriptionText)) {
        errOut = Labels::message(22);
        return false;
    }
    QCoreApplication::processEvents();
    if (!BuildInfoFile(t, names, descriptions, errOut))
        return false;
    const QString copied = Paths::join(t, descriptionName);
    if (!QFile::copy(description, copied)) {
        errOut = Labels::message(22);
        return false;
    }
    const QFileInfo target(archivePath);
    if ((target.exists() && !target.isWritable()) || !QFileInfo(target.path()).isWritable() ||
        target.isDir()) {
        errOut = Labels::message(20);
        return false;
    }
    QStringList entries{copied};
    if (QFileInfo::exists(Paths::join(t, QStringLiteral("info.xml"))))
        entries.append(Paths::join(t, QStringLiteral("info.xml")));
    entries += innerZips;
    QString failed;
    if (ZipArchive::create(archivePath, entries, 9, EditorSecrets::projectPassword(), &failed) !=
        ZipResult::Ok) {
        errOut = Labels::message(89);
        if (!failed.isEmpty())
            errOut += kCr + ShownText::name(QFileInfo(failed).fileName());
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

bool ImportFilePrj(const QString &filePrjIn, QString &errOut, QString &destFolderOut, QList<ImportRow> &rows)
{
    QCoreApplication::processEvents();
    if (!QFileInfo(filePrjIn).isFile()) {
        errOut = Labels::message(31);
        return false;
    }
    const QString d =
        WorkFolder::MakeUniqueFolder(EditorPaths::editorFolder(), errOut, QStringLiteral("PRJ"));
    if (d.isEmpty())
        return false;
    if (!QDir().mkdir(d)) {
        errOut = Labels::message(88);
        return false;
    }
    const Unpacked unpacked = unpack(filePrjIn, d);
    const QString &description = unpacked.description;
    if (description.isEmpty()) {
        WorkFolder::removeTree(d);
        errOut = Labels::message(31);
        return false;
    }
    QString missing;
    QString leftOut;
    QString invalid;
    // The import takes each chosen file into a folder of its own, where its own name is checked.
    for (Entry &e : claimEntries(QFileInfo(description).path(), Description(description).fileValues(),
                                 unpacked, false, QString())) {
        if (e.kind == Entry::LeftOut)
            e.reason += QLatin1Char(' ') + Labels::GetLabel(1717);
        if (reportedAway(e, missing, leftOut, invalid))
            continue;
        QString err;
        QString descri;
        if (!ScenarioFile::ValidateFile(e.path, err, descri)) {
            invalid += withReason(e.value, err);
            continue;
        }
        rows.append({QFileInfo(e.path).completeBaseName(), descri, e.path});
    }
    destFolderOut = d;
    return report(missing, leftOut, invalid, errOut);
}

} // namespace ProjectArchive
