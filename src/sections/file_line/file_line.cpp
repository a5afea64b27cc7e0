/*
 * Turns the gathered facts of one file into the text report's line. module_line_fields points the
 * text fields at the FileLine's own strings, build_kind picks the build letter, and
 * module_fields_text joins the versions, the letter and the special-build part. file_line_text
 * puts the padded path and the outcome in front of these. The pointers in ModuleLineFields borrow
 * from the FileLine, so the line must outlive them.
 */
#include "file_line.h"

#include <cstdio>
#include <cstring>

#include "../../report/report_format.h"
#include "../../report/report_output.h"

namespace {

WideText widen_ascii(const char* text) {
    WideText out;
    // Casting through unsigned char first keeps a byte above 127 from being sign-extended into a
    // negative code unit.
    for (; *text; ++text) out += static_cast<WideChar>(static_cast<unsigned char>(*text));
    return out;
}

const WideChar UNKNOWN[] = {'u', 'n', 'k', 'n', 'o', 'w', 'n', 0};

const WideChar* or_unknown(const WideChar* text) { return text ? text : UNKNOWN; }

}  // namespace

bool wide_contains(const WideChar* text, const char* needle) {
    if (!text) return false;
    WideText haystack(text);
    return haystack.find(widen_ascii(needle)) != WideText::npos;
}

// Later checks overwrite earlier ones, so a debug sign beats a test sign: prerelease together with
// debug gives 2, the letter D.
int build_kind(const ModuleLineFields& f) {
    int kind = 0;
    if (wide_contains(f.legal_copyright, "TEST VERSION")) kind = 1;
    if (f.prerelease) kind = 1;
    if (wide_contains(f.file_description, "Debug version")) kind = 2;
    if (f.debug) kind = 2;
    return kind;
}

std::string module_fields_text(const ModuleLineFields& f) {
    // Piece by piece, as each piece has always been converted on its own.
    // The texts come from the file's version resource: a control character
    // in one must not break the line.
    std::string text = report_value_text(or_unknown(f.file_version));
    text += " : " + report_value_text(or_unknown(f.file_version_string));
    text += " : " + report_value_text(or_unknown(f.module_info_version));
    // build_kind's 0, 1 or 2 indexes the literal, giving R, T or D.
    text += report_text(" [%c]", "RTD"[build_kind(f)]);
    if (f.special_build) text += " (" + report_value_text(or_unknown(f.special_build_text)) + ")";
    return text + "\n";
}

void print_module_fields(const ModuleLineFields& f) { report_print("%s", module_fields_text(f).c_str()); }

ModuleLineFields module_line_fields(const FileLine& line) {
    // A missing optional becomes null, which or_unknown prints as unknown. A present one lends its
    // buffer, which stays valid only while line lives.
    auto text_or_null = [](const std::optional<WideText>& text) { return text ? text->c_str() : nullptr; };
    ModuleLineFields fields;
    fields.file_version = text_or_null(line.file_version);
    fields.file_version_string = text_or_null(line.file_version_string);
    fields.module_info_version = text_or_null(line.module_info_version);
    fields.legal_copyright = text_or_null(line.legal_copyright);
    fields.file_description = text_or_null(line.file_description);
    fields.prerelease = line.prerelease;
    fields.debug = line.debug;
    fields.special_build = line.special_build;
    fields.special_build_text = text_or_null(line.special_build_text);
    return fields;
}

std::string file_line_text(const FileLine& line) {
    std::string text = report_text("%-35ls\t", line.path.c_str());
    // A missing file ends its line here, without the trust lines that file_trust_text would add.
    if (!line.found) return text + "Not found\n";
    if (!line.readable)
        text += "Not readable\n";
    else
        text += line.module ? module_fields_text(module_line_fields(line)) : std::string("Not a module\n");
    return text + file_trust_text(line.trust);
}

// A name of four characters or fewer is never matched, so a bare ".oca" does not count. Longer
// names have their tail lowered before the test, so the tail stays lowered even when the result is
// false.
bool lower_extension_is_oca(WideChar* name, std::size_t length) {
    if (length <= 4) return false;
    WideChar* tail = name + length - 4;
    for (int i = 0; i < 4; ++i)
        if (tail[i] >= 'A' && tail[i] <= 'Z') tail[i] = static_cast<WideChar>(tail[i] - 'A' + 'a');
    return tail[0] == '.' && tail[1] == 'o' && tail[2] == 'c' && tail[3] == 'a';
}
