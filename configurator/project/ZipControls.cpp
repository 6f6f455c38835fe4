/*
 * Thin wrappers that reset zip and unzip controls and set the unzip size caps for each archive
 * kind.
 */
#include "configurator/project/ZipControls.h"

#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QtGlobal>

void resetZipControl(ZipControl &control)
{
    control.reset();
}

void resetUnzipControl(UnzipControl &control)
{
    control.reset();
}

void setUnzipCaps(UnzipControl &control, ArchiveKind kind)
{
    constexpr qint64 kMiB = 1024 * 1024;
    switch (kind) {
    case ArchiveKind::Project:
        // No entry above the largest project document the program loads.
        control.setCaps(32 * kMiB, 64 * kMiB);
        return;
    case ArchiveKind::ServicePack:
        // The outer service pack gets the widest caps, since it holds the whole inner archive.
        control.setCaps(128 * kMiB, 129 * kMiB);
        return;
    case ArchiveKind::ServicePackInner:
        control.setCaps(64 * kMiB, 128 * kMiB);
        return;
    }
}
