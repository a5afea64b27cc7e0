#include "file_trust_windows.h"

FileTrust gather_file_trust(const FileTrustChecks& checks, const WideText& path, PeFile view) {
    FileTrust trust;
    if (checks.hasher)
        trust.hash = view.bytes ? checks.hasher->of_bytes(view.bytes, view.size) : checks.hasher->of_file(path.c_str());
    if (checks.signatures) trust.signature = checks.signatures->check(path.c_str());
    return trust;
}
