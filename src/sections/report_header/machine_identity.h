#pragma once

#include <optional>
#include <string>

#include "../../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// identity=1: which machine wrote the report, so that many machines'
// reports can be told apart: its computer name, and the identifier that
// Windows gives each installation (the MachineGuid), which outlives a
// renaming. A fact the platform does not give is absent.
struct MachineIdentity {
    bool name_shown = true;  // false with redact=1: the name is then not asked
    std::optional<WideText> computer_name;
    std::optional<WideText> machine_id;
};

// The lines below the header: "Computer : NAME" (not when the name is not
// shown) and "Machine  : ID", "unknown" for a fact not given, then an empty
// line.
std::string machine_identity_text(const MachineIdentity& identity);

// Fills the record from the running system (Windows layer).
void gather_machine_identity(MachineIdentity* identity);

inline constexpr const char* COMPUTER_LABEL = "Computer : ";
inline constexpr const char* MACHINE_LABEL = "Machine  : ";
