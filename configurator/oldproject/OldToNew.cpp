/*
 * Converts an old XML project document into the current project document and installs that
 * conversion into the project opening. old2new checks that the file exists and hands it to
 * convert. convert loads the old document, refuses or asks about a foreign creator, builds the new
 * document from template 101, stamps its identity, copies the surviving settings, deletes the old
 * file and saves "conf.xml" in the working folder. Any error that carries this conversion's own
 * source leaves unchanged. Every other error is logged and replaced by the general text 102.
 */
#include "configurator/oldproject/OldToNew.h"

#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/VersionCompare.h"
#include "configurator/core/WorkFolders.h"
#include "configurator/oldproject/GenOldConf.h"
#include "configurator/oldproject/HarvekXMLManagerOld.h"
#include "configurator/project/HarvekXMLManager.h"
#include "configurator/project/OldProjectConverter.h"
#include "platform/base/AppError.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"
#include "platform/xml/XmlCodec.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kOldToNewSource = QStringLiteral("GeneralMod::old2new");
const QString kOwnModel = QStringLiteral("KV510");
const QString kNewCreator = QStringLiteral("ZeKV510");
const QString kNewCreatorVersion = QStringLiteral("2.0.63");
const QString kNewDocument = QStringLiteral("conf.xml");
constexpr qint32 kTemplateId = 101;

QString text99()
{
    return getText(99, QStringLiteral("il file di progetto non è compatibile con il software in uso.\n"
                                      "Software richiesto: {0}"));
}

QString text101()
{
    return getText(101, QStringLiteral("impossibile salvare il file di configurazione convertito"));
}

QString text102()
{
    return getText(102, QStringLiteral("errore generico durante la conversione del file di progetto"));
}

// Every refusal and failure raised through here carries kOldToNewSource, which is what lets
// old2new rethrow it as it is.
[[noreturn]] void raise(const QString &description)
{
    throw AppError(AppError::Configurator, description, kOldToNewSource);
}

// Why a document did not load, in the parser's words. Never quotes the document: it may hold
// passwords.
QString loadFailure(const QString &path, const XMLManager &xml)
{
    // Re-reads the file only to explain the failure. The checks run from cheapest to deepest and
    // the first that applies is returned, so a file over the size limit is reported by size
    // without being decoded.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be read");
    if (f.size() > XMLManager::kDefaultMaxLoadBytes)
        return QStringLiteral("the file is larger than %1 bytes").arg(XMLManager::kDefaultMaxLoadBytes);
    const std::optional<QString> text = XmlCodec::decode(f.readAll());
    if (!text)
        return QStringLiteral("the bytes are not valid in the declared encoding");
    const QByteArray utf8 = text->toUtf8();
    // Parsed with doctype nodes kept so the loop below can find and refuse a document type
    // declaration.
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_doctype,
                        pugi::encoding_utf8);
    if (!r)
        return QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(r.description())).arg(r.offset);
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_doctype)
            return QStringLiteral("a document type declaration is not accepted");
    if (xml.isEmpty())
        return QStringLiteral("the document has no root element or an unknown encoding");
    // Reached when the text parses and holds no doctype, yet the manager still refused it.
    return QStringLiteral("the document cannot be loaded");
}

// Refuses, or asks about, a project made for another model than this controller.
void checkCreator(const QString &creator)
{
    if (creator == kOwnModel)
        return;
    // The refusal is built first because both an unsupported creator and a declined question raise
    // it.
    const QStringList software{getCreatorSoftware(creator)};
    QString refusal = text99();
    formatText(refusal, software);
    if (!isSupportedCreator(creator))
        raise(refusal);
    QString question = getText(
        109, QStringLiteral("Il file di progetto è stato creato con il software: {0}. Il progetto verrà "
                            "convertito al formato dell'attuale software di configurazione, proseguire?"));
    formatText(question, software);
    // Any answer other than Yes refuses the project with the same text 99.
    if (MsgBox::show(question, MsgBox::Icon::Question, MsgBox::Buttons::YesNo,
                     getText(42, QStringLiteral("Attenzione"))) != MsgBox::Answer::Yes)
        raise(refusal);
}

// The settings that survive, in their order: name, network, plant, clock, language, password.
void copySettings(const HarvekXMLManagerOld &from, HarvekXMLManager &to)
{
    to.setName(from.getName());
    to.setIPAddress(from.getIPAddress());
    to.setNetmask(from.getNetmask());
    to.setIPRouter(from.getIPRouter());
    to.setDNSpri(from.getDNSpri());
    to.setDNSsec(from.getDNSsec());
    // The setter takes the last entry for its spare slot: one is added so every interface goes.
    to.setInterfaces(from.getInterfaces() << QString());
    to.setActuators(from.getActuators());
    to.setFuso(from.getFuso());
    to.setMasterSlave(from.getMasterSlave());
    to.setLingua(from.getLingua());
    to.setPwdOPEN(from.getPwdOpen());
}

void deleteOldDocument(const QString &path)
{
    // Failures here use the source "old2new", which is not kOldToNewSource, so old2new reports
    // them as text 102.
    const QFileInfo info(path);
    // A file its owner may not write is left alone, as a read-only file is.
    if (!info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner))
        throw AppError(70, QStringLiteral("The old project document is read-only"),
                       QStringLiteral("old2new"));
    if (!QFile::remove(path))
        throw AppError(70, QStringLiteral("The old project document cannot be deleted"),
                       QStringLiteral("old2new"));
}

bool convert(const QString &path, const QString &folderName)
{
    HarvekXMLManagerOld oldDoc;
    HarvekXMLManager newDoc;
    // A document that does not load is not read as an empty one.
    if (!oldDoc.loadXMLFile(path) || oldDoc.xml().isEmpty())
        throw AppError(AppError::Configurator, loadFailure(path, oldDoc.xml()), QStringLiteral("XMLManager"));

    checkCreator(oldDoc.getCreator());

    // The new document starts from template 101 and takes its creator, model and version before
    // the copied settings.
    newDoc.loadXML(getXMLText(kTemplateId));
    newDoc.setCreator(kNewCreator);
    newDoc.setModel(kOwnModel);
    newDoc.setCreatorVersion(kNewCreatorVersion);
    copySettings(oldDoc, newDoc);

    // The old document is removed before the new one is saved; a failed save then raises text 101.
    deleteOldDocument(path);
    if (!newDoc.saveToFile(Paths::join(tmpFolderPath(folderName), kNewDocument)))
        raise(text101());
    writeLog(QStringLiteral("[old2new] fine conversione ok"));
    return true;
}

} // namespace

namespace GeneralMod {

bool old2new(const QString &oldXmlPath, const QString &folderName)
{
    writeLog(QStringLiteral("[old2new] inizio conversione..."));
    // A directory at the path also gives false.
    if (!QFileInfo(oldXmlPath).isFile())
        return false;
    // Errors of this conversion go on as they are; every other becomes the general one.
    const auto logError = [](const QString &description) {
        writeLog(QStringLiteral("[old2new] errore durante la conversione del file xml: ") + description);
    };
    try {
        return convert(oldXmlPath, folderName);
    } catch (const AppError &e) {
        logError(e.description());
        // Rebuilt from its number, description and source, so it leaves with the same identity as
        // the error caught.
        if (e.source() == kOldToNewSource)
            throw AppError(e.number(), e.description(), kOldToNewSource);
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        logError(QStringLiteral("unknown error"));
    }
    // Every caught error except this conversion's own ends here, so callers see a single general
    // failure text.
    raise(text102());
}

} // namespace GeneralMod

void installOldProjectConverter()
{
    OldProjectConverter converter;
    // One conversion window per conversion; the old model it fills stays in the module state.
    converter.startConversion = [](const QString &settingsFile, const QString &folderName) {
        GenOldConf().startConversion(settingsFile, folderName);
    };
    converter.old2new = [](const QString &oldXmlPath, const QString &folderName) {
        // The result is dropped, so the caller gets no sign of a missing file, while failures
        // still arrive as exceptions.
        GeneralMod::old2new(oldXmlPath, folderName);
    };
    setOldProjectConverter(converter);
}
