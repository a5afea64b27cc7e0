/*
 * Passes every machine-derived text of a FileRecord to one callback that may rewrite it in place.
 * This covers the path, the optional versions, the raw rest, the hash, the signature's verdict and
 * lines, the further facts, and the entry and relative source.
 */
#include "file_line_parts.h"

void visit_optional_text(std::optional<std::string>& text, const std::function<void(std::string&)>& visit) {
    if (text) visit(*text);
}

// A map's names are texts too; a changed name moves the entry.
void visit_text_map(std::map<std::string, std::string>& map, const std::function<void(std::string&)>& visit) {
    // A std::map key is const, so each pair is rebuilt under its visited key in a fresh map. When
    // two keys visit to the same text, emplace keeps only the first.
    std::map<std::string, std::string> visited;
    for (auto& [name, value] : map) {
        std::string key = name;
        visit(key);
        visit(value);
        visited.emplace(std::move(key), std::move(value));
    }
    map = std::move(visited);
}

void visit_file_texts(FileRecord& f, const std::function<void(std::string&)>& visit) {
    visit(f.path);
    visit_optional_text(f.file_version, visit);
    visit_optional_text(f.file_version_string, visit);
    visit_optional_text(f.module_info_version, visit);
    visit_optional_text(f.special_build_text, visit);
    visit(f.raw);
    visit_optional_text(f.sha256, visit);
    if (f.signature) {
        SignatureRecord& s = *f.signature;
        visit(s.verdict);
        for (auto* line : {&s.signer, &s.signed_at, &s.issuer, &s.thumbprint, &s.catalog}) visit_optional_text(*line, visit);
    }
    visit_text_map(f.details, visit);
    visit_optional_text(f.entry, visit);
    visit_optional_text(f.relative, visit);
}
