#pragma once

#include <optional>
#include <string>
#include <string_view>

// A manifest's text without the name and version of its own identity (the
// one <assemblyIdentity> outside every <dependency>), or nothing when that
// cannot be told safely.
//
// Which DLL an activation context redirects, and where to, follows from the
// manifest's <file> elements, the assemblies its <dependency> elements name
// (found in the side-by-side store or below the module's folder) and the
// machine, never from the name of the manifest's own assembly. Two modules
// of one folder and machine whose manifests give the same text here get the
// same answer for every DLL, so they can share one context.
//
// Nothing (no sharing) when the text is not plain 8-bit, when it has no such
// identity or more than one, when the name or version is not a plain token
// (a context the platform may refuse to make), or when the name appears
// anywhere else in the text: the platform takes a dependency that matches the
// module's own assembly as already there, so such a context depends on the
// name after all.
std::optional<std::string> text_without_own_identity(std::string_view text);
