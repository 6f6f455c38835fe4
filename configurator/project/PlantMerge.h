#pragma once

#include <QString>

// After a conversion: merges the plant description "dbxconfig.xml" of the staging folder into
// the plant page of the staged project document, then offers to keep a copy of the description
// elsewhere and removes it from the project. Cancelling that save dialog keeps the description
// in the project. Raises AppError 999 (text 96) when the document does not load, 1999 (text
// 95) when the description does not load, 999 (text 95) when copying or removing it fails.
void mergePlantDescription(const QString &stagingFolder);
