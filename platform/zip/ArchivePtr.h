#pragma once

#include <memory>
#include <zip.h>

// An open libzip archive that is discarded, never written, when it is dropped: every path that
// gives up on an archive leaves the file on disk as it was.
struct ArchiveDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscarder>;
