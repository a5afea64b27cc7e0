#include "file_trust_windows.h"

#include "file_queries_windows.h"

FileTrust gather_file_trust(const FileTrustChecks& checks, const WideText& path, const MappedFile* file) {
    FileTrust trust;
    if (checks.hasher)
        trust.hash = file && file->opened() ? checks.hasher->of_file(file->handle(), file->size()) : FileHash{};
    if (checks.signatures) trust.signature = checks.signatures->check(path.c_str());
    return trust;
}
