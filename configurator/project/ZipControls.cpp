#include "configurator/project/ZipControls.h"

#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

void resetZipControl(ZipControl &control)
{
    control.reset();
}

void resetUnzipControl(UnzipControl &control)
{
    control.reset();
}
