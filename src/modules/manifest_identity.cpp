#include "manifest_identity.h"

#include <cstddef>
#include <vector>

namespace {

struct Span {
    std::size_t at = 0, length = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An element's name without its namespace prefix.
std::string_view local_name(std::string_view name) {
    std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Where the tag that opens at `at` ends (its '>'), quoted values skipped.
std::size_t tag_end(std::string_view text, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The value of attribute `wanted` in the tag text (between its name and its
// end), as a span of the whole text; false when the attributes cannot be read.
bool attribute_value(std::string_view text, std::size_t from, std::size_t end, std::string_view wanted,
                     std::optional<Span>* value) {
    std::size_t i = from;
    while (true) {
        while (i < end && is_space(text[i])) ++i;
        if (i >= end || text[i] == '/') return true;
        std::size_t name_at = i;
        while (i < end && !is_space(text[i]) && text[i] != '=') ++i;
        std::string_view name = text.substr(name_at, i - name_at);
        while (i < end && is_space(text[i])) ++i;
        if (i >= end || text[i] != '=') return false;
        ++i;
        while (i < end && is_space(text[i])) ++i;
        if (i >= end || (text[i] != '"' && text[i] != '\'')) return false;
        char quote = text[i++];
        std::size_t value_at = i;
        while (i < end && text[i] != quote) ++i;
        if (i >= end) return false;
        if (name == wanted) {
            if (*value) return false;  // twice: a manifest the platform refuses
            *value = Span{value_at, i - value_at};
        }
        ++i;
    }
}

bool plain_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// Four numbers of 0 to 65535, between dots.
bool plain_version(std::string_view version) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        unsigned long number = 0;
        while (i < version.size() && version[i] >= '0' && version[i] <= '9' && digits < 6) {
            number = number * 10 + static_cast<unsigned long>(version[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 5 || number > 65535) return false;
        if (++parts == 4) return i == version.size();
        if (i >= version.size() || version[i] != '.') return false;
        ++i;
    }
}

// The spans of the own identity's name and version values; false when the
// text cannot be read this way or has no single such identity.
bool own_identity(std::string_view text, std::optional<Span>* name, std::optional<Span>* version) {
    int in_dependency = 0;
    bool found = false;
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        std::string_view rest = text.substr(at);
        std::size_t next = 0;
        if (rest.substr(0, 4) == "<!--") {
            std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos) return false;
            next = end + 3;
        } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            if (rest.substr(0, 9) == "<![CDATA[") return false;
            std::size_t end = text.find('>', at);
            if (end == std::string_view::npos) return false;
            next = end + 1;
        } else {
            std::size_t end = tag_end(text, at);
            if (end == std::string_view::npos) return false;
            bool closing = rest.size() > 1 && rest[1] == '/';
            std::size_t name_at = at + (closing ? 2 : 1), name_end = name_at;
            while (name_end < end && !is_space(text[name_end]) && text[name_end] != '/') ++name_end;
            std::string_view element = local_name(text.substr(name_at, name_end - name_at));
            bool self_closing = text[end - 1] == '/';
            if (element == "dependency") {
                if (closing)
                    --in_dependency;
                else if (!self_closing)
                    ++in_dependency;
                if (in_dependency < 0) return false;
            } else if (element == "assemblyIdentity" && !closing && in_dependency == 0) {
                if (found) return false;
                found = true;
                if (!attribute_value(text, name_end, end, "name", name) ||
                    !attribute_value(text, name_end, end, "version", version))
                    return false;
            }
            next = end + 1;
        }
        at = text.find('<', next);
    }
    return found && in_dependency == 0;
}

}  // namespace

std::optional<std::string> text_without_own_identity(std::string_view text) {
    for (char c : text)
        if (c == 0) return std::nullopt;
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) >= 0xFE) return std::nullopt;  // UTF-16
    std::optional<Span> name, version;
    if (!own_identity(text, &name, &version) || !name) return std::nullopt;
    std::string_view own_name = text.substr(name->at, name->length);
    if (!plain_name(own_name)) return std::nullopt;
    if (version && !plain_version(text.substr(version->at, version->length))) return std::nullopt;
    std::vector<Span> cut{*name};
    if (version) cut.push_back(*version);
    if (cut.size() == 2 && cut[1].at < cut[0].at) std::swap(cut[0], cut[1]);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (const Span& span : cut) {
        out.append(text.substr(from, span.at - from));
        from = span.at + span.length;
    }
    out.append(text.substr(from));
    // The name anywhere else, in any case: it may name a dependency.
    std::string lower_out(out.size(), '\0'), lower_name(own_name.size(), '\0');
    for (std::size_t i = 0; i < out.size(); ++i) lower_out[i] = lower(out[i]);
    for (std::size_t i = 0; i < own_name.size(); ++i) lower_name[i] = lower(own_name[i]);
    if (lower_out.find(lower_name) != std::string::npos) return std::nullopt;
    return out;
}
