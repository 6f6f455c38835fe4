/*
 * Binds the language and XML-definitions resource libraries named in the program INI, and serves
 * texts from them. instanceLangRes and instanceXMLRes read their setting, rebuild a short or
 * missing name into a full library base name, register the file and keep the created object in
 * gLangRes or gXmlRes. getText and getXMLText then look ids up in those objects. buildLanguageMenu
 * scans the program folder and ticks the entry whose base equals gLangLibName, so it ticks
 * correctly only after instanceLangRes. changeLanguage stores a new RESCLASS and ends the program
 * once the check set through setAskSaveChanges allows it.
 */
#include "configurator/core/LanguageBinding.h"

#include "configurator/core/PlatformTranslations.h"

#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageMenu.h"
#include "configurator/core/Log.h"
#include "configurator/core/ProgramIni.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/Paths.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/LibraryNames.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MsgBox.h"

#include <QDir>

namespace {

const QString kPrefix = QStringLiteral("ZeKV510_");
const QString kNoString = QStringLiteral("NOSTRING");
const QString kSection = QStringLiteral("GENERALE");
constexpr qint64 kRegistrationTimeoutMs = 10000;

// A function-local static, so the installed check lives for the whole run and stays empty until
// setAskSaveChanges fills it.
AskSaveChanges &askSaveChanges()
{
    static AskSaveChanges ask;
    return ask;
}

// Uses the installed check when there is one; otherwise ending is allowed only while gPrjModified
// is false, without asking anything.
bool mayEndProgram()
{
    if (askSaveChanges())
        return askSaveChanges()();
    return !gPrjModified;
}

// The setting read directly, not through the checking reader.
QString readName(const QString &key)
{
    return IniFile::profileString(ProgramIni::path(), kSection, key, QString(), 255);
}

// The quoted file name used in the error messages: the base name plus the platform's library
// suffix, between double quotes.
QString libraryFileText(const QString &name)
{
    return QLatin1Char('"') + name + LibraryNames::suffix() + QLatin1Char('"');
}

// Registers the library file of `name` in the program folder and creates its Resource object;
// the object counts only when its version can be read.
std::shared_ptr<IResource> bindLibrary(const QString &name)
{
    // Any exception from the file lookup, the registration, the creation or the Version call
    // yields nullptr, so callers only test for null.
    try {
        const QString file = LibraryNames::fileInProgramFolder(name);
        if (file.isEmpty() || !registerDll(file))
            return nullptr;
        std::shared_ptr<IResource> object =
            ComponentFactory::create<IResource>(name + QStringLiteral(".resource"));
        if (!object)
            return nullptr;
        object->Version();
        return object;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

bool registerDll(const QString &path)
{
    return ComponentFactory::registerServer(path, kRegistrationTimeoutMs);
}

bool instanceLangRes(QString &message)
{
    const QString key = QStringLiteral("RESCLASS");
    // Only a setting that contains the prefix somewhere is used unchanged; the other two cases
    // write the rebuilt name back to the INI, so the next start takes it as it is.
    QString name = readName(key);
    if (name.isEmpty()) {
        name = kPrefix + QStringLiteral("0100") + QStringLiteral("LangITA");
        writeLog(QStringLiteral("[instanceLangRes] 1..."));
        writeIni(ProgramIni::path(), kSection, key, name);
        writeLog(QStringLiteral("[instanceLangRes] 1... ok"));
    } else if (!name.contains(kPrefix)) {
        // "ENG" or "LangENG": the language code is the last three characters.
        name = kPrefix + QStringLiteral("0100") + QStringLiteral("Lang") + name.right(3);
        writeLog(QStringLiteral("[instanceLangRes] 2..."));
        writeIni(ProgramIni::path(), kSection, key, name);
        writeLog(QStringLiteral("[instanceLangRes] 2... ok"));
    }

    std::shared_ptr<IResource> object = bindLibrary(name);
    if (!object) {
        message = QStringLiteral("Local language library ") + libraryFileText(name) +
                  QStringLiteral(" not found, please reinstall application");
        return false;
    }
    // gLangRes is set before the text provider is installed, because getText reads it.
    gLangRes = std::move(object);
    gLangLibName = name;
    // The core helpers' own texts (the INI warning, bus-level names) come from here from now on.
    setTextProvider(&getText);
    // The platform's buttons and dialogs speak the same language.
    installPlatformTranslations(name);
    return true;
}

bool instanceXMLRes(QString &message)
{
    const QString key = QStringLiteral("XMLDEF");
    QString name = readName(key);
    if (name.isEmpty()) {
        name = kPrefix + QStringLiteral("0100") + QStringLiteral("XML");
        writeLog(QStringLiteral("[instanceXMLRes] xml..."));
        writeIni(ProgramIni::path(), kSection, key, name);
        writeLog(QStringLiteral("[instanceXMLRes] xml... ok"));
    } else if (!name.contains(kPrefix)) {
        // Only the last three characters survive, e.g. "XML" gives "ZeKV510_0100XML"; unlike the
        // language case no "Lang" is inserted and nothing is logged.
        name = kPrefix + QStringLiteral("0100") + name.right(3);
        writeIni(ProgramIni::path(), kSection, key, name);
    }

    std::shared_ptr<IResource> object = bindLibrary(name);
    if (!object) {
        message = QStringLiteral("XML Definitions library ") + libraryFileText(name) +
                  QStringLiteral(" not found, please reinstall application");
        return false;
    }
    gXmlRes = std::move(object);
    return true;
}

void buildLanguageMenu()
{
    LanguageMenu menu;
    try {
        const QDir folder(Paths::programFolder());
        // Files are listed by name ignoring case, so the menu positions follow that order.
        const QStringList files = folder.entryList(
            {kPrefix + QStringLiteral("0100") + QStringLiteral("Lang*") + LibraryNames::suffix()},
            QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &file : files) {
            LanguageMenuEntry entry;
            try {
                const QString base = file.chopped(LibraryNames::suffix().size());
                const QString identifier = base + QStringLiteral(".resource");
                // A library already registered is created directly; only when that fails is its
                // file registered and creation tried once more.
                std::shared_ptr<IResource> object = ComponentFactory::create<IResource>(identifier);
                if (!object && registerDll(folder.absoluteFilePath(file)))
                    object = ComponentFactory::create<IResource>(identifier);
                if (object) {
                    object->Version();
                    entry.caption = object->Language();
                    entry.tag = base;
                    entry.visible = true;
                    // Compared ignoring case with the base bound at start-up, so the right entry
                    // is ticked only after instanceLangRes has set gLangLibName.
                    entry.ticked = base.compare(gLangLibName, Qt::CaseInsensitive) == 0;
                    menu.startItems.append(entry);
                }
            } catch (...) {
                // A failure part-way leaves a default entry, hidden and unticked, so no
                // half-filled caption reaches the menu.
                entry = LanguageMenuEntry();
            }
            // The position advances for an unusable library too: its prepared entry stays hidden.
            menu.mainEntries.append(entry);
        }
    } catch (...) {
        // Whatever was found so far is shown.
    }
    // The menu is assigned as a whole at the end, and gLangReady is set even when no library was
    // found.
    gLanguageMenu = menu;
    gLangReady = true;
}

QString getText(qint32 id, const QString &defaultText)
{
    // With gTextIdMode on, id 26 found as "Sì" gives "26-Sì", and a miss with default "Ok" gives
    // "26(§)-Ok"; with it off, both prefixes are empty.
    const QString prefixFound = gTextIdMode ? QString::number(id) + QLatin1Char('-') : QString();
    const QString prefixMissing = gTextIdMode ? QString::number(id) + QStringLiteral("(\u00a7)-") : QString();

    // An unbound library counts as a miss, because the marker stands in place of the looked-up
    // text.
    QString t = prefixFound + (gLangRes ? gLangRes->GetString(id) : kNoString);
    if (!t.endsWith(kNoString))
        return t;
    // The Italian library is created afresh for each miss and never registered from here.
    const std::shared_ptr<IResource> italian = ComponentFactory::create<IResource>(
        kPrefix + QStringLiteral("0100") + QStringLiteral("Lang") + QStringLiteral("ita.resource"));
    if (!italian)
        return prefixMissing + defaultText;
    t = prefixFound + italian->GetString(id);
    if (t.endsWith(kNoString))
        t = prefixMissing + defaultText;
    return t;
}

QString getXMLText(qint32 id)
{
    if (!gXmlRes)
        return QString();
    const QString xml = gXmlRes->GetXML(id);
    // The library's "NOXML" marker becomes an empty result, as does an unbound library.
    return xml == QLatin1String("NOXML") ? QString() : xml;
}

QString formatText(QString &text, const QStringList &items)
{
    // Replacement runs from item 0 upward on the already changed text, so a "{1}" inside item 0 is
    // replaced again by item 1; "{0} of {1}" with "3", "5" gives "3 of 5".
    for (qsizetype i = 0; i < items.size(); ++i)
        text.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), items.at(i));
    return text;
}

void changeLanguage(const QString &base)
{
    const QString question = getText(26, QString()) + QStringLiteral("\r\n") + getText(27, QString());
    if (MsgBox::show(question, MsgBox::Icon::Question, MsgBox::Buttons::YesNo, getText(15, QString())) !=
        MsgBox::Answer::Yes)
        return;
    // Ending the program must not lose unsaved project changes.
    if (!mayEndProgram())
        return;
    // The new base is written before exitApp, so the next start's instanceLangRes binds it.
    writeIni(ProgramIni::path(), kSection, QStringLiteral("RESCLASS"), base);
    exitApp();
}

void setAskSaveChanges(AskSaveChanges ask)
{
    // Storing an empty function makes mayEndProgram fall back to the gPrjModified test.
    askSaveChanges() = std::move(ask);
}
