#pragma once

#include <QString>

// The versions last read from a service pack and from a connected controller, kept for the
// rest of the run. Every value is a text, empty at start; each setter replaces its value and,
// but for the service-pack path, writes a log line.

void setFirmwareVersionSP(const QString &version);
QString getFirmwareVersionSP();
void setKernelVersionSP(const QString &version);
QString getKernelVersionSP();
void setKernelVersionSP_PXA(const QString &version);
QString getKernelVersionSP_PXA();
void setEtlinuxVersionSP(const QString &version);
QString getEtlinuxVersionSP();

void setFirmwareVersionFw(const QString &version);
QString getFirmwareVersionFw();
void setPICVersion(const QString &version);
QString getDevicePICVersion();
void setPlatform(const QString &platform);
QString getPlatform();

void setServicePackFile(const QString &path);

// Empties the service-pack values (firmware, kernels, distribution) before a new package is
// read, so nothing of an earlier package survives into the next one. Logs nothing.
void clearServicePackVersions();
