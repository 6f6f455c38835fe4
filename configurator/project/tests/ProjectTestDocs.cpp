/*
 * Builds project documents for tests, from the shipped template text or from any XML text, and
 * checks what a save writes to disk. The saved file must use CR LF line ends only, hold no TAB and
 * no blank line, end with CR LF, and pass xmllint whenever that tool is installed.
 */
#include "ProjectTestDocs.h"

#include "platform/testsupport/TestSupport.h"

#include <QTest>

namespace ProjectTestDocs {

QString templateText()
{
    return QString::fromLatin1(
        TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml")));
}

std::unique_ptr<HarvekXMLManager> fromTemplate() { return fromText(templateText()); }

std::unique_ptr<HarvekXMLManager> fromText(const QString &xml)
{
    auto doc = std::make_unique<HarvekXMLManager>();
    doc->loadXML(xml);
    return doc;
}

QString markupOf(const HarvekXMLManager &doc, const QString &path) { return doc.xml().getNodeStr(path); }

QByteArray saveAndCheck(HarvekXMLManager &doc, const QString &file)
{
    if (!doc.saveToFile(file)) {
        qWarning("save failed");
        return {};
    }
    const QByteArray bytes = TestSupport::readFile(file);
    // Removing every CR LF pair leaves no CR or LF at all only when each line end was a full pair,
    // so a lone CR or LF still shows in noCrLf.
    const QByteArray noCrLf = QByteArray(bytes).replace("\r\n", "");
    if (bytes.contains('\t') || bytes.contains("\r\n\r\n") || !bytes.endsWith("\r\n") || noCrLf.contains('\r') ||
        noCrLf.contains('\n')) {
        qWarning("saved layout broken: %s", bytes.constData());
        return {};
    }
    // Without xmllint the well-formedness check is skipped, not failed.
    if (TestSupport::hasTool("xmllint")) {
        const auto r = TestSupport::runTool("xmllint", {"--noout", file});
        if (r.exitCode != 0) {
            qWarning("xmllint: %s", r.err.constData());
            return {};
        }
    }
    return bytes;
}

} // namespace ProjectTestDocs
