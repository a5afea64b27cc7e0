#pragma once

#include "file_hash_windows.h"
#include "file_signature_windows.h"
#include "file_trust.h"
#include "module_info_record.h"

// What a run asks about every file it reports, and the platform's objects
// that answer, opened once for the run. A null member is not asked.
struct FileTrustChecks {
    const Sha256Hasher* hasher = nullptr;
    const SignatureChecker* signatures = nullptr;
};

class MappedFile;

// The facts for one existing file: the hash read through the handle the
// report line opened (unknown without one: the file could not be opened),
// and the signature's verdict. path is the form that CreateFileW opens.
FileTrust gather_file_trust(const FileTrustChecks& checks, const WideText& path, const MappedFile* file);
