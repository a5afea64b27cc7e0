#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// redact=1: the names of people and of the machine taken out of every value
// the report shows, before it leaves the machine. The files are still read
// where they are; only the texts that show them change.

// The kinds of names that are masked, in the order the console counts them.
enum class MaskedKind { user_name = 0, other_user_name = 1, computer_name = 2, domain_name = 3 };
inline constexpr std::size_t MASKED_KIND_COUNT = 4;

// A name that must not leave the machine, and what shows in its place.
struct PrivateName {
    MaskedKind kind = MaskedKind::user_name;
    WideText name;
    WideText placeholder;
};

// What the platform tells about the run's user and machine.
struct RedactionNames {
    // The current user's profile folder, in each form the platform may
    // write it (the long and the 8.3 path); shown as %USERPROFILE%.
    std::vector<WideText> user_profiles;
    // The user, computer and domain names, and the folder names of other
    // users' profiles; masked wherever they appear, in any case.
    std::vector<PrivateName> names;
};

// The placeholders: "<user>", "<computer>", "<domain>" and "<user 2>" for
// the second other user's profile folder. A file name can hold none of "<",
// ">": a placeholder is never taken for a real name.
inline constexpr const char* USER_PROFILE_PLACEHOLDER = "%USERPROFILE%";
WideText placeholder_of(MaskedKind kind, std::size_t number = 0);

// Upper-case forms of the UTF-16 code units; each unit maps to one unit.
using CaseTable = std::vector<WideChar>;

// A: Z map to A: Z and nothing else changes; the tests' and the fallback's table.
CaseTable ascii_case_table();

class Redactor {
public:
    // Longer names are tried first, so a computer's full DNS name is
    // masked whole rather than around its host name. Empty names are dropped.
    Redactor(RedactionNames names, CaseTable case_table);

    // The text with the profile folder at its start shown as %USERPROFILE%
    // and every name masked; counts each mask.
    WideText redact(const WideText& text);
    void redact_in_place(WideText* text) { *text = redact(*text); }

    // How many masks of each kind were made.
    const std::array<std::size_t, MASKED_KIND_COUNT>& counts() const { return counts_; }

private:
    bool same_at(const WideText& text, std::size_t at, const WideText& upper_name) const;
    WideChar upper(WideChar c) const { return upper_[c]; }

    std::vector<WideText> profiles_;  // upper-case
    struct Name {
        MaskedKind kind;
        WideText upper;
        WideText placeholder;
    };
    std::vector<Name> names_;  // longest first
    CaseTable upper_;
    std::array<std::size_t, MASKED_KIND_COUNT> counts_{};
};

// The console's word after a redacted run: which kinds of names were masked
// and how many times.
std::string masked_names_message(const std::array<std::size_t, MASKED_KIND_COUNT>& counts);

// The report's line that says it was redacted, below the creation time.
inline constexpr const char* REDACTED_LINE = "Redacted : user, computer and domain names masked";
