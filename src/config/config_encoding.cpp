#include "config_encoding.h"

#include "../text/text_codec.h"

ConfigEncoding config_encoding_of(std::string_view head, std::size_t* mark_size) {
    *mark_size = 0;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        *mark_size = 3;
        return ConfigEncoding::utf8;
    }
    if (head.substr(0, 2) == "\xFF\xFE") {
        *mark_size = 2;
        return ConfigEncoding::utf16le;
    }
    return ConfigEncoding::system_code_page;
}

std::basic_string<WideChar> config_text_wide(ConfigEncoding encoding, std::string_view text) {
    std::basic_string<WideChar> wide;
    switch (encoding) {
        case ConfigEncoding::system_code_page:
            return ansi_to_wide_text(std::string(text).c_str());
        case ConfigEncoding::utf8:
            return utf8_to_wide(text.data(), text.size());
        case ConfigEncoding::utf16le:
            wide.reserve(text.size() / 2);
            for (std::size_t i = 0; i + 1 < text.size(); i += 2)
                wide += static_cast<WideChar>(static_cast<unsigned char>(text[i]) |
                                              (static_cast<unsigned char>(text[i + 1]) << 8));
            break;
    }
    return wide;
}

std::string config_text_in_code_page(ConfigEncoding encoding, std::string_view text) {
    if (encoding == ConfigEncoding::system_code_page) return std::string(text);
    std::basic_string<WideChar> wide = config_text_wide(encoding, text);
    return wide_to_ansi(wide.data(), wide.size());
}
