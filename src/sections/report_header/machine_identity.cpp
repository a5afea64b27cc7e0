/*
 * Builds the identity lines for the text report: the computer name only when it is shown, then the
 * machine ID, with "unknown" for an absent value.
 */
#include "machine_identity.h"

#include "../../report/report_format.h"

namespace {

std::string shown(const std::optional<WideText>& value) { return value ? report_value_text(*value) : "unknown"; }

}  // namespace

std::string machine_identity_text(const MachineIdentity& identity) {
    std::string text;
    if (identity.name_shown) text += COMPUTER_LABEL + shown(identity.computer_name) + "\n";
    text += MACHINE_LABEL + shown(identity.machine_id) + "\n\n";
    return text;
}
