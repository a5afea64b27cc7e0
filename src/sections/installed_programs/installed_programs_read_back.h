#pragma once

#include <optional>
#include <string>

// installed=1 as the comparer reads it back: one program of the uninstall
// keys; a value the report does not show is absent.
struct InstalledProgramReadBack {
    std::string name;
    std::optional<std::string> version, publisher, install_date, folder;
    std::string source;  // "machine64", "machine32" or "user"
    bool operator==(const InstalledProgramReadBack& other) const = default;
};
