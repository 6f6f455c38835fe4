/*
 * Keeps the versions read from a service pack and from a device as file-scope texts, each behind a
 * setter and a getter. Every setter but setServicePackFile also writes a log line naming the
 * value. clearServicePackVersions empties only the four service-pack versions. The device
 * firmware, PIC, platform and service-pack path stay until set again.
 */
#include "configurator/project/VersionStore.h"

#include "configurator/core/Log.h"

namespace {
QString gFirmwareVersionSP;
QString gKernelVersionSP;
QString gKernelVersionSP_PXA;
QString gEtlinuxVersionSP;
QString gFirmwareVersionFw;
QString gPICVersion;
QString gPlatform;
// Written by setServicePackFile and never read back through a getter here.
QString gServicePackFile;
} // namespace

void setFirmwareVersionSP(const QString &version)
{
    gFirmwareVersionSP = version;
    writeLog(QStringLiteral("[setFirmwareVersionSP] versione fw da SP: ") + version);
}

QString getFirmwareVersionSP()
{
    return gFirmwareVersionSP;
}

void setKernelVersionSP(const QString &version)
{
    gKernelVersionSP = version;
    writeLog(QStringLiteral("[setKernelVersionSP] versione kernel Strongarm in service pack: ") + version);
}

QString getKernelVersionSP()
{
    return gKernelVersionSP;
}

void setKernelVersionSP_PXA(const QString &version)
{
    gKernelVersionSP_PXA = version;
    writeLog(QStringLiteral("[setKernelVersionSP_PXA] versione kernel PXA in service pack: ") + version);
}

QString getKernelVersionSP_PXA()
{
    return gKernelVersionSP_PXA;
}

void setEtlinuxVersionSP(const QString &version)
{
    gEtlinuxVersionSP = version;
    writeLog(QStringLiteral("[setEtlinuxVersionSP] versione distribuzione linux in service pack: ") +
             version);
}

QString getEtlinuxVersionSP()
{
    return gEtlinuxVersionSP;
}

void setFirmwareVersionFw(const QString &version)
{
    gFirmwareVersionFw = version;
    writeLog(QStringLiteral("[setFirmwareVersionFw] versione fw da dispositivo: ") + version);
}

QString getFirmwareVersionFw()
{
    return gFirmwareVersionFw;
}

void setPICVersion(const QString &version)
{
    gPICVersion = version;
    writeLog(QStringLiteral("[setPICVersion] versione PIC da dispositivo: ") + version);
}

QString getDevicePICVersion()
{
    return gPICVersion;
}

void setPlatform(const QString &platform)
{
    gPlatform = platform;
    writeLog(QStringLiteral("[setPlatform] piattaforma dispositivo: ") + platform);
}

QString getPlatform()
{
    return gPlatform;
}

void setServicePackFile(const QString &path)
{
    // Not logged, unlike the version setters above.
    gServicePackFile = path;
}

// Device values and the service-pack path are kept, so a new package can still be compared with
// the connected controller.
void clearServicePackVersions()
{
    gFirmwareVersionSP.clear();
    gKernelVersionSP.clear();
    gKernelVersionSP_PXA.clear();
    gEtlinuxVersionSP.clear();
}
