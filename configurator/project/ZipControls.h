#pragma once

class ZipControl;
class UnzipControl;

// Put a zip or unzip control back to its reset settings before every operation, so that
// nothing of an earlier operation (archive, item list, password, encryption) leaks into it.
void resetZipControl(ZipControl &control);
void resetUnzipControl(UnzipControl &control);
