#pragma once

#include <optional>
#include <string>

#include "../files/pe_bytes.h"
#include "pe_layout.h"

// Whether the module's manifest resources could make its activation context
// redirect a DLL. Only the manifests named 1 (a program's) and 2 (a DLL's)
// make that context, and only their <file> elements and the assemblies their
// <dependency> elements name redirect DLLs: a manifest under another name,
// or whose text holds neither word, redirects none. Any doubt (a resource that cannot be read,
// text that is not plain 8-bit, such as UTF-16) answers yes, so that the
// caller asks the platform as before.
bool manifest_may_redirect_dlls(PeFile file, const PeLayout& layout);

// What the manifests named 1 and 2 tell about the module's activation
// context: whether it may redirect a DLL (as above) and, when it may, the
// key its DLL answers can be shared by: the manifests' texts without the
// module's own identity (manifest_identity.h). No key when any of them could
// not be read that way: that module's context is its own.
struct ContextManifests {
    bool may_redirect = false;
    std::optional<std::string> shared_key;
};
ContextManifests read_context_manifests(PeFile file, const PeLayout& layout);
