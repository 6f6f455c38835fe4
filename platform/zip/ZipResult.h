#pragma once

// Result codes of the zip and unzip controls: 0 is success, anything else a failure.
namespace ZipResult {
enum Code : int {
    Ok = 0,
    BadArguments = 1,      // no archive path, nothing to add, a level out of range, an unknown action
    ArchiveOpenFailed = 2, // the archive is missing, unreadable or not a zip archive
    SourceFileFailed = 3,  // a file to add is missing, unreadable or the archive itself
    WriteFailed = 4,       // the archive or an extracted file could not be written
    WrongPassword = 5,     // no password for an encrypted entry, or its password check failed
    DamagedEntry = 6,      // an entry failed while being read or its CRC did not match: a wrong
                           // password that passed the one-byte check, or a damaged archive
    UnsafeEntry = 7,       // an entry that cannot be extracted as a bare file name, or a link
    TooLarge = 8,          // an entry or the whole extraction is above the size cap
    IndexOutOfRange = 9,   // the selected entry index does not exist
    Unsupported = 10,      // a compression or encryption method that cannot be read
};
} // namespace ZipResult
