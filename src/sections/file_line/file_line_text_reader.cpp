#include "file_line_parts.h"

#include <utility>

#include "../../compare/report_text_lines.h"

using namespace report_text;

namespace {

// The four parts of a version, or "unknown".
bool is_version_field(std::string_view text) {
    if (text == "unknown") return true;
    for (int part = 0; part < 4; ++part) {
        long long value = 0;
        if (part > 0 && !read_literal(text, ".")) return false;
        if (text.empty() || text[0] == '-' || !read_number(text, &value)) return false;
    }
    return text.empty();
}

// The module's part of a line: "FV : FVS : MIV [L]" and, for a special
// build, " (TEXT)". The FileVersion string and the special-build text may
// hold anything; the fixed and module-info versions and the letter cannot.
bool parse_module_fields(std::string_view rest, FileRecord* file) {
    std::size_t first = rest.find(" : ");
    if (first == std::string_view::npos || !is_version_field(rest.substr(0, first))) return false;
    std::size_t letter_at = std::string_view::npos;  // of " [L]"
    auto fits = [&](std::size_t bracket) {
        if (bracket + 4 > rest.size() || rest[bracket + 3] != ']') return false;
        char letter = rest[bracket + 2];
        if (letter != 'R' && letter != 'T' && letter != 'D') return false;
        // The module-info version is at most "255.255.255.255": its " : "
        // stands close before the bracket.
        std::size_t from = bracket > first + 18 ? bracket - 18 : first + 1;
        std::size_t sep = bracket > from ? rest.substr(from, bracket - from).rfind(" : ") : std::string_view::npos;
        if (sep == std::string_view::npos) return false;
        sep += from;
        return is_version_field(rest.substr(sep + 3, bracket - sep - 3));
    };
    if (ends_with(rest, "]")) {
        if (rest.size() >= 4 && fits(rest.size() - 4)) letter_at = rest.size() - 4;
    } else if (ends_with(rest, ")")) {
        // The first place that reads " : MIV [L] (" and ends the line with ")".
        for (std::size_t at = rest.find(" [", first); at != std::string_view::npos; at = rest.find(" [", at + 1)) {
            if (fits(at) && rest.substr(at + 4, 2) == " (") {
                letter_at = at;
                break;
            }
        }
    }
    if (letter_at == std::string_view::npos) return false;
    std::size_t sep = rest.rfind(" : ", letter_at);
    file->outcome = FileOutcome::module;
    file->file_version = known(rest.substr(0, first));
    file->file_version_string = known(rest.substr(first + 3, sep > first + 3 ? sep - first - 3 : 0));
    file->module_info_version = known(rest.substr(sep + 3, letter_at - sep - 3));
    file->build_letter = rest[letter_at + 2];
    file->special_build = letter_at + 4 < rest.size();
    if (file->special_build) file->special_build_text = known(rest.substr(letter_at + 6, rest.size() - letter_at - 7));
    return true;
}

// A line below the signature's verdict, once each: false for another.
bool read_signature_line(std::string_view line, SignatureRecord* signature) {
    const std::pair<std::string_view, std::optional<std::string>*> lines[] = {
        {SIGNER_LINE, &signature->signer},         {SIGNED_AT_LINE, &signature->signed_at},
        {ISSUER_LINE, &signature->issuer},         {THUMBPRINT_LINE, &signature->thumbprint},
        {CATALOG_LINE, &signature->catalog},
    };
    for (const auto& [label, value] : lines)
        if (!*value && read_literal(line, label)) {
            *value = std::string(line);
            return true;
        }
    return false;
}

}  // namespace

// A line below a file line: its hash, its signature's verdict or a line
// below that. False for any other line; a signer without a verdict before
// it is none.
bool read_trust_line(std::string_view line, FileRecord* file) {
    if (read_literal(line, SHA256_LINE)) {
        file->sha256 = std::string(line);
    } else if (read_literal(line, SIGNATURE_LINE)) {
        file->signature = SignatureRecord();
        file->signature->verdict = std::string(line);
    } else {
        return file->signature && read_signature_line(line, &*file->signature);
    }
    return true;
}

bool parse_file_line(std::string_view line, FileRecord* file) {
    *file = FileRecord{};
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    // A name that was not found is printed as configured and may hold a tab;
    // a name that was found is a real path, which cannot.
    for (auto [ending, outcome] : {std::pair{std::string_view("\tNot found"), FileOutcome::not_found},
                                   std::pair{std::string_view("\tNot readable"), FileOutcome::not_readable},
                                   std::pair{std::string_view("\tNot a module"), FileOutcome::not_a_module}}) {
        if (ends_with(line, ending)) {
            file->path = without_padding(line.substr(0, line.size() - ending.size()));
            file->outcome = outcome;
            return true;
        }
    }
    file->path = without_padding(line.substr(0, tab));
    std::string_view rest = line.substr(tab + 1);
    if (!parse_module_fields(rest, file)) {
        file->outcome = FileOutcome::unreadable;
        file->raw = std::string(rest);
    }
    return true;
}
