// Code pages through the C library's iconv: glibc's converters ship with
// libc6 itself ("CP1252", "CP1251", "CP932", ...), so a bare Debian has them.
#include "code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

namespace {

constexpr unsigned FALLBACK_CODE_PAGE = 1252;
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

std::string iconv_name(unsigned code_page) {
    switch (code_page) {
        case 65001: return "UTF-8";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        default: return "CP" + std::to_string(code_page);
    }
}

struct Converter {
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    ~Converter() {
        if (ok()) iconv_close(handle);
    }
    bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

// One converter each way a code page, opened on first use and kept: a
// report converts thousands of names.
iconv_t converter(unsigned code_page, bool to_utf8) {
    static std::map<std::pair<unsigned, bool>, std::unique_ptr<Converter>> open;
    auto& slot = open[{code_page, to_utf8}];
    if (!slot) {
        slot = std::make_unique<Converter>();
        std::string name = iconv_name(code_page);
        slot->handle = to_utf8 ? iconv_open("UTF-8", name.c_str()) : iconv_open(name.c_str(), "UTF-8");
    }
    return slot->handle;
}

std::size_t utf8_length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Converts the whole input; at a sequence the target lacks (or the source
// does not hold whole), `unknown` appends its stand-in and tells how many
// input bytes it stands for.
template <typename Unknown>
std::string convert(iconv_t cd, std::string_view in, Unknown unknown) {
    std::string out;
    out.reserve(in.size() + in.size() / 2 + 8);
    char block[512];
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* at = in.data();
    std::size_t left = in.size();
    while (left > 0) {
        char* to = block;
        std::size_t room = sizeof block;
        std::size_t done = iconv(cd, const_cast<char**>(&at), &left, &to, &room);
        int failure = done == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(block, static_cast<std::size_t>(to - block));
        if (failure == EILSEQ || failure == EINVAL) {
            std::size_t skip = std::min(left, unknown(out, static_cast<unsigned char>(*at)));
            at += skip;
            left -= skip;
        } else if (failure != 0 && failure != E2BIG) {
            break;
        }
    }
    return out;
}

}  // namespace

bool code_page_known(unsigned code_page) { return converter(code_page, true) != reinterpret_cast<iconv_t>(-1); }

std::string decode_code_page(unsigned code_page, std::string_view bytes) {
    if (!code_page_known(code_page)) code_page = FALLBACK_CODE_PAGE;
    return convert(converter(code_page, true), bytes, [](std::string& out, unsigned char) {
        out += REPLACEMENT;
        return std::size_t{1};
    });
}

std::string utf8_as_code_page_writes(unsigned code_page, std::string_view utf8) {
    if (code_page == 65001) return std::string(utf8);
    if (!code_page_known(code_page)) code_page = FALLBACK_CODE_PAGE;
    iconv_t to_code_page = converter(code_page, false);
    if (to_code_page == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
    std::string bytes = convert(to_code_page, utf8, [](std::string& out, unsigned char lead) {
        out += '?';
        return utf8_length(lead);
    });
    return decode_code_page(code_page, bytes);
}
