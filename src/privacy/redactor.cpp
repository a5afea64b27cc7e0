/*
 * Masks the run's private names in report texts. The constructor upper-cases the profile paths and
 * names once through the case table, drops empty and repeated ones and sorts both lists longest
 * first. redact then compares each text through the same table, so letter case never hinders a
 * match, and adds every mask to counts_, which masked_names_message later turns into the console's
 * summary.
 */
#include "redactor.h"

#include <algorithm>
#include <utility>

namespace {

// Widens each byte on its own as an unsigned value, so it suits only the ASCII placeholders built
// here.
WideText widen(const char* text) {
    WideText wide;
    for (; *text; ++text) wide += static_cast<WideChar>(static_cast<unsigned char>(*text));
    return wide;
}

// A path's "\\?\" prefix, which the platform's long paths carry.
constexpr WideChar LONG_PATH_PREFIX[] = {'\\', '\\', '?', '\\'};

}  // namespace

WideText placeholder_of(MaskedKind kind, std::size_t number) {
    switch (kind) {
        case MaskedKind::user_name: return widen("<user>");
        // Only this kind uses number: 2 gives "<user 2>".
        case MaskedKind::other_user_name: return widen(("<user " + std::to_string(number) + ">").c_str());
        case MaskedKind::computer_name: return widen("<computer>");
        case MaskedKind::domain_name: return widen("<domain>");
    }
    return widen("<name>");
}

CaseTable ascii_case_table() {
    CaseTable table(0x10000);
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = static_cast<WideChar>(c);
    for (WideChar c = 'a'; c <= 'z'; ++c) table[c] = static_cast<WideChar>(c - 'a' + 'A');
    return table;
}

Redactor::Redactor(RedactionNames names, CaseTable case_table) : upper_(std::move(case_table)) {
    // upper() indexes the table by any code unit, so a table of any other size is replaced by the
    // ASCII one.
    if (upper_.size() != 0x10000) upper_ = ascii_case_table();
    auto upper_text = [this](WideText text) {
        for (WideChar& c : text) c = upper(c);
        return text;
    };
    for (WideText& profile : names.user_profiles) {
        while (profile.size() > 3 && profile.back() == '\\') profile.pop_back();
        if (!profile.empty()) profiles_.push_back(upper_text(profile));
    }
    // The longer form first: "C:\Users\bob" must not take "C:\Users\bobby".
    std::stable_sort(profiles_.begin(), profiles_.end(),
                     [](const WideText& x, const WideText& y) { return x.size() > y.size(); });
    for (PrivateName& name : names.names) {
        if (name.name.empty()) continue;
        WideText key = upper_text(name.name);
        // Names equal apart from case are kept once, with the first one's kind and placeholder.
        bool known = std::any_of(names_.begin(), names_.end(), [&](const Name& n) { return n.upper == key; });
        if (!known) names_.push_back({name.kind, std::move(key), std::move(name.placeholder)});
    }
    std::stable_sort(names_.begin(), names_.end(),
                     [](const Name& x, const Name& y) { return x.upper.size() > y.upper.size(); });
}

bool Redactor::same_at(const WideText& text, std::size_t at, const WideText& upper_name) const {
    // Also false when fewer units than the name's are left from at on.
    if (text.size() - at < upper_name.size()) return false;
    for (std::size_t i = 0; i < upper_name.size(); ++i)
        if (upper(text[at + i]) != upper_name[i]) return false;
    return true;
}

WideText Redactor::redact(const WideText& text) {
    WideText out;
    out.reserve(text.size());
    std::size_t at = 0;
    // The profile folder where a path begins, also behind "\\?\"; only a
    // whole folder name counts.
    std::size_t start = 0;
    // With start at 4, "\\?\C:\Users\bob\x" matches the profile too, and the prefix is copied to
    // out unchanged.
    if (text.compare(0, 4, LONG_PATH_PREFIX, 4) == 0) start = 4;
    for (const WideText& profile : profiles_) {
        if (!same_at(text, start, profile)) continue;
        std::size_t end = start + profile.size();
        // A match must end at the text's end or at a backslash: "C:\Users\bobby" against
        // "C:\USERS\BOB" ends on 'b' and is skipped.
        if (end < text.size() && text[end] != '\\') continue;
        out.append(text, 0, start);
        out += widen(USER_PROFILE_PLACEHOLDER);
        ++counts_[static_cast<std::size_t>(MaskedKind::user_name)];
        at = end;
        break;
    }
    // The rest of the text is scanned one unit at a time; a match is replaced and skipped whole,
    // so masks never overlap and a placeholder is never scanned again.
    while (at < text.size()) {
        const Name* found = nullptr;
        // A name cannot begin on the second half of a surrogate pair.
        if (!(text[at] >= 0xDC00 && text[at] <= 0xDFFF))
            for (const Name& name : names_)
                if (same_at(text, at, name.upper)) {
                    found = &name;
                    break;
                }
        if (!found) {
            out += text[at++];
            continue;
        }
        out += found->placeholder;
        ++counts_[static_cast<std::size_t>(found->kind)];
        at += found->upper.size();
    }
    return out;
}

std::string masked_names_message(const std::array<std::size_t, MASKED_KIND_COUNT>& counts) {
    static const char* const kinds[MASKED_KIND_COUNT] = {"user name", "other users' names", "computer name",
                                                         "domain name"};
    std::string text = "Redacted (redact=1):";
    // Every kind is named, zero counts too: {1, 0, 2, 0} ends in "computer name masked 2 times,
    // domain name masked 0 times."
    for (std::size_t i = 0; i < MASKED_KIND_COUNT; ++i) {
        text += i == 0 ? " " : ", ";
        text += std::string(kinds[i]) + " masked " + std::to_string(counts[i]) + (counts[i] == 1 ? " time" : " times");
    }
    return text + ".\n";
}
