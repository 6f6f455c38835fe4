#pragma once

class ZipControl;
class UnzipControl;

// Put a zip or unzip control back to its reset settings before every operation, so that
// nothing of an earlier operation (archive, item list, password, encryption) leaks into it.
void resetZipControl(ZipControl &control);
void resetUnzipControl(UnzipControl &control);

// The kinds of archive the program reads, each with size caps that fit what it holds.
enum class ArchiveKind {
    Project,          // ".wwz": the project document, the plant description, the scenario project
    ServicePack,      // ".fwz": "info.txt" and the inner archive
    ServicePackInner, // the firmware images and their descriptions
};

// Sets the control's size caps (per entry, in total) for that kind of archive.
void setUnzipCaps(UnzipControl &control, ArchiveKind kind);
