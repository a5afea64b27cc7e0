/*
 * Gathers a file line in two passes. First come the reads, with only the hasher passed through,
 * while a NativeSystemFolders object is in scope. Then, after that scope ends, the signature is
 * checked through the path's native_system_alias, and its verdict replaces the line's signature.
 */
#include "native_file_line_windows.h"

#include "../../config/text_string.h"
#include "../../files/file_info.h"
#include "../../files/file_queries_windows.h"
#include "../../files/file_trust_windows.h"
#include "../../files/wow64_paths_windows.h"

FileLine native_system_file_line(const WideText& path, const FileTrustChecks* checks) {
    ScopedString<WideChar> name;
    wide_string_assign(name.get(), path.c_str());
    FileLine line;
    {
        // Only file reads while the redirection is off: the hash, not the
        // signature check.
        FileTrustChecks reads;
        if (checks) reads.hasher = checks->hasher;
        load_file_line_libraries();
        NativeSystemFolders native;
        line = gather_file_line(name.get(), checks ? &reads : nullptr);
    }
    // Only a found file gets this check; the rest of the trust facts stay as the first pass left
    // them.
    if (checks && checks->signatures && line.found) {
        FileTrustChecks signature;
        signature.signatures = checks->signatures;
        line.trust.signature =
            gather_file_trust(signature, openable_path(native_system_alias(line.path)), nullptr).signature;
    }
    return line;
}
