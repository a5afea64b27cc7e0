#pragma once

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
