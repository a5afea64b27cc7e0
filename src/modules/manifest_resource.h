#pragma once

#include "../files/pe_bytes.h"
#include "pe_layout.h"

// Whether the module's manifest resources could make its activation context
// redirect a DLL. Only a manifest's <file> elements and the assemblies its
// <dependency> elements name redirect DLLs, so a manifest whose text holds
// neither word redirects none. Any doubt (a resource that cannot be read,
// text that is not plain 8-bit, such as UTF-16) answers yes, so that the
// caller asks the platform as before.
bool manifest_may_redirect_dlls(PeFile file, const PeLayout& layout);
