#pragma once

#include "configurator/project/HarvekXMLManager.h"

#include <QString>
#include <memory>

// Shared by the project-document tests.
namespace ProjectTestDocs {

// The shipped project template (the XML-definitions resource 101), as its text.
QString templateText();

// A project document loaded from the template.
std::unique_ptr<HarvekXMLManager> fromTemplate();

// A project document loaded from a text.
std::unique_ptr<HarvekXMLManager> fromText(const QString &xml);

// The markup of the first element of the path, "" when there is none.
QString markupOf(const HarvekXMLManager &doc, const QString &path);

// Saves into a file and checks what every saved file must be (xmllint well-formed, no TAB, no
// empty line, CR LF line ends); returns the file bytes, empty on a failed check.
QByteArray saveAndCheck(HarvekXMLManager &doc, const QString &file);

} // namespace ProjectTestDocs
