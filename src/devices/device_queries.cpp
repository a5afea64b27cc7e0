#include "device_queries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

int get_device_property(const DevicePort& port, DeviceSet set, const DeviceRecord& device, std::uint32_t property,
                        WideText* text) {
    // One unit more than the platform is offered: a value stored without
    // its terminator still ends, and no earlier value shows behind it.
    auto read = [&](std::uint32_t* required, std::uint32_t* error) {
        std::fill(text->begin(), text->end(), WideChar{0});
        auto bytes = static_cast<std::uint32_t>((text->size() - 1) * sizeof(WideChar));
        return port.read_property(set, device, property, text->data(), bytes, required, error);
    };
    if (text->empty()) text->assign(1, 0);
    std::uint32_t required = 0, error = 0;
    if (read(&required, &error)) return 0;
    if (error == ERROR_CODE_INVALID_DATA) return -1;
    if (error != ERROR_CODE_INSUFFICIENT_BUFFER || required > INT32_MAX) return -2;
    try {
        text->assign((required + 1) / sizeof(WideChar) + 1, 0);  // an odd byte count rounded up, and the terminator
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return read(&required, &error) ? 0 : -2;
}

WideText service_binary_path(const WideText& image_path, const WideText& system_root) {
    WideText path = image_path;
    std::size_t start = path.find_first_not_of(WIDE_TEXT(" \t"));
    if (start == WideText::npos) return {};
    path.erase(0, start);
    if (path[0] == '"') {
        std::size_t close = path.find('"', 1);
        path = path.substr(1, close == WideText::npos ? WideText::npos : close - 1);
    } else {
        // A program's arguments follow its name; a driver's path has none.
        for (const WideChar* end : {WIDE_TEXT(".exe "), WIDE_TEXT(".EXE "), WIDE_TEXT(".sys "), WIDE_TEXT(".SYS ")}) {
            std::size_t at = path.find(end);
            if (at != WideText::npos) path.resize(at + 4);
        }
    }
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    if (path.empty()) return {};
    auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    auto starts_with_ignoring_case = [&](const char* prefix) {
        std::size_t n = std::strlen(prefix);
        if (path.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (lower(path[i]) != lower(static_cast<unsigned char>(prefix[i]))) return false;
        return true;
    };
    if (starts_with_ignoring_case("\\??\\")) path.erase(0, 4);
    if (starts_with_ignoring_case("\\SystemRoot\\")) return system_root + path.substr(11);
    bool full = (path.size() >= 2 && path[1] == ':') || path[0] == '\\';
    return full ? path : system_root + WIDE_TEXT("\\") + path;
}
