/*
 * Compares one file's line, as read back from two reports, and adds the differences to a
 * ChangeList under a subject and a field-name prefix. file_rest_text rebuilds the part after the
 * name. compare_file compares that whole part when either side is not a module, or each version
 * field when both are. It then compares the hash, the signature verdict, the signature's five
 * detail lines and any further facts.
 */
#include "../../compare/change_list.h"
#include "file_line_parts.h"

namespace {

ChangeValue special_text(const FileRecord& f) {
    // Without a special build the value is empty, so gaining one compares an empty side against
    // "(text)".
    if (!f.special_build) return std::nullopt;
    std::string text = "(";
    return text + or_unknown(f.special_build_text) + ")";
}

}  // namespace

std::string file_rest_text(const FileRecord& f) {
    switch (f.outcome) {
        case FileOutcome::not_found: return "Not found";
        case FileOutcome::not_readable: return "Not readable";
        case FileOutcome::not_a_module: return "Not a module";
        // A rest that could not be parsed is kept as written and is compared raw.
        case FileOutcome::unreadable: return f.raw;
        case FileOutcome::module: break;
    }
    std::string text = or_unknown(f.file_version) + " : " + or_unknown(f.file_version_string) + " : " +
                       or_unknown(f.module_info_version) + " [" + std::string(1, f.build_letter) + "]";
    if (f.special_build) text += " (" + or_unknown(f.special_build_text) + ")";
    return text;
}

void compare_further_facts(const std::map<std::string, std::string>& x, const std::map<std::string, std::string>& y,
                     const std::string& subject, const std::string& prefix, ChangeList& out) {
    // Both maps are merged under one key, so a fact found in only one report gets an empty value
    // on the other side; std::map keeps the names sorted.
    std::map<std::string, std::pair<ChangeValue, ChangeValue>> both;
    for (const auto& [name, value] : x) both[name].first = value;
    for (const auto& [name, value] : y) both[name].second = value;
    for (const auto& [name, values] : both) out.add(subject, prefix + name, values.first, values.second);
}

// One file's line in both reports: the whole rest when it is a module in
// only one of them (or unreadable), else field by field.
void compare_file(const FileRecord& x, const FileRecord& y, const std::string& subject, const std::string& prefix,
                  ChangeList& out) {
    // For example, a module in x that is not found in y gives one change, named by the prefix
    // alone, from the versions text to "Not found".
    if (x.outcome != FileOutcome::module || y.outcome != FileOutcome::module) {
        out.add(subject, prefix, file_rest_text(x), file_rest_text(y));
    } else {
        out.add(subject, prefix + "file version", or_unknown(x.file_version), or_unknown(y.file_version));
        out.add(subject, prefix + "FileVersion", or_unknown(x.file_version_string), or_unknown(y.file_version_string));
        out.add(subject, prefix + "module-info version", or_unknown(x.module_info_version),
                or_unknown(y.module_info_version));
        out.add(subject, prefix + "build", std::string(1, x.build_letter), std::string(1, y.build_letter));
        out.add(subject, prefix + "special build", special_text(x), special_text(y));
    }
    auto verdict = [](const FileRecord& f) { return f.signature ? ChangeValue(f.signature->verdict) : ChangeValue(); };
    out.add(subject, prefix + "sha256", x.sha256, y.sha256);
    out.add(subject, prefix + "signature", verdict(x), verdict(y));
    using SignatureLine = std::optional<std::string> SignatureRecord::*;
    const std::pair<const char*, SignatureLine> lines[] = {
        {"signer", &SignatureRecord::signer},         {"signed at", &SignatureRecord::signed_at},
        {"issuer", &SignatureRecord::issuer},         {"thumbprint", &SignatureRecord::thumbprint},
        {"catalog", &SignatureRecord::catalog},
    };
    for (const auto& entry : lines) {
        SignatureLine line = entry.second;
        auto value = [line](const FileRecord& f) { return f.signature ? (*f.signature).*line : ChangeValue(); };
        out.add(subject, prefix + entry.first, value(x), value(y));
    }
    compare_further_facts(x.details, y.details, subject, prefix, out);
}
