/*
 * Chooses the product name to show. On a client installation whose numeric build is at least
 * FIRST_WINDOWS_11_BUILD, a standalone "Windows 10" in the stored name becomes "Windows 11"; any
 * other case returns the stored name unchanged.
 */
#include "windows_product.h"

#include <algorithm>

namespace {

WideText ascii_wide(const char* text) {
    WideText wide;
    for (; *text != '\0'; ++text) wide.push_back(static_cast<WideChar>(*text));
    return wide;
}

// A build number of at most nine digits, nothing else; absent otherwise.
std::optional<unsigned long> build_number_of(const WideText& build) {
    // At most nine digits keeps the number below 10^9, so it cannot overflow unsigned long.
    if (build.empty() || build.size() > 9) return std::nullopt;
    unsigned long number = 0;
    for (WideChar c : build) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return number;
}

bool is_client_installation(const std::optional<WideText>& installation_type) {
    // A missing InstallationType counts as a client; otherwise it must equal "client" with ASCII
    // case ignored, so "Server Core" keeps its name.
    if (!installation_type) return true;
    static const WideText client = ascii_wide("client");
    return std::equal(installation_type->begin(), installation_type->end(), client.begin(), client.end(),
                      [](WideChar a, WideChar b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

// Where "Windows 10" stands in the name as a whole number: not the start of
// "Windows 100".
std::size_t windows_10_at(const WideText& name) {
    static const WideText windows_10 = ascii_wide("Windows 10");
    // Each match is tried in turn, so in "Windows 100 Windows 10" the first match is skipped and
    // the second is returned.
    for (std::size_t at = name.find(windows_10); at != WideText::npos; at = name.find(windows_10, at + 1)) {
        std::size_t end = at + windows_10.size();
        if (end == name.size() || name[end] < '0' || name[end] > '9') return at;
    }
    return WideText::npos;
}

}  // namespace

std::optional<WideText> windows_product_name(const std::optional<WideText>& product_name,
                                             const std::optional<WideText>& build,
                                             const std::optional<WideText>& installation_type) {
    if (!product_name || !build || !is_client_installation(installation_type)) return product_name;
    std::optional<unsigned long> number = build_number_of(*build);
    if (!number || *number < FIRST_WINDOWS_11_BUILD) return product_name;
    std::size_t at = windows_10_at(*product_name);
    if (at == WideText::npos) return product_name;
    WideText name = *product_name;
    // Index 9 is the "0" of "Windows 10"; only that character changes, and the rest, such as "
    // Pro", is kept.
    name[at + 9] = '1';  // "Windows 10" -> "Windows 11"
    return name;
}
