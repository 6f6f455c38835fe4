#pragma once

#include "platform/components/interfaces/IComponent.h"

#include <QImage>
#include <QString>

// The class of the language libraries and of the XML-definitions library. No member throws:
// a missing text answers "NOSTRING", a missing XML document "NOXML", a missing picture a
// null image.
class KV_INTERFACE IResource : public IComponent
{
public:
    static constexpr const char *kInterfaceId = "KV510.IResource.1";

    virtual QString GetString(qint32 id) const = 0;
    virtual QString GetXML(qint32 id) const = 0;
    virtual QImage GetPicture(qint32 id) const = 0;
    virtual QString Version() const = 0;
    virtual qint32 RevVersion() const = 0;
    virtual qint32 MinVersion() const = 0;
    virtual qint32 MajVersion() const = 0;
    virtual QString Language() const = 0;
};
