/*
 * Formats printf-style report text. format_report_text copies runs of plain text, and for each
 * directive parse_conversion reads flags, width, precision and length into a Conversion, taking
 * any '*' value from the argument list and writing it into the directive as digits. Narrow values
 * then go through snprintf with that directive plus a length suited to the value read; wide texts
 * are cut and padded by characters here and converted to the 8-bit code page afterwards.
 */
#include "report_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../text/text_codec.h"
#include "../text/wide_char.h"

namespace {

enum class Length { none, hh, h, l, ll, z, j, t };

struct Conversion {
    // Holds flags, width and precision only; the caller adds the length and type letters that fit
    // the value it read.
    std::string directive;  // the directive as written, with '*' already resolved
    bool left = false;
    int width = -1;
    int precision = -1;
    Length length = Length::none;
    char type = 0;
};

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a directive after its '%'; returns the position behind it, or null
// when the directive is incomplete (then it is written as it stands).
const char* parse_conversion(const char* p, std::va_list* args, Conversion* c) {
    c->directive = "%";
    for (; is_flag(*p); ++p) {
        if (*p == '-') c->left = true;
        c->directive += *p;
    }
    if (*p == '*') {
        c->width = va_arg(*args, int);
        // As in printf, a negative '*' width means left-justified: -5 makes the directive "%-5".
        if (c->width < 0) {
            c->left = true;
            c->directive += '-';
            c->width = -c->width;
        }
        c->directive += std::to_string(c->width);
        ++p;
    } else if (is_digit(*p)) {
        c->width = 0;
        for (; is_digit(*p); ++p) {
            c->width = c->width * 10 + (*p - '0');
            c->directive += *p;
        }
    }
    if (*p == '.') {
        ++p;
        c->precision = 0;
        if (*p == '*') {
            c->precision = va_arg(*args, int);
            ++p;
        } else {
            for (; is_digit(*p); ++p) c->precision = c->precision * 10 + (*p - '0');
        }
        // A negative '*' precision counts as none: it stays out of the directive and leaves a wide
        // text uncut.
        if (c->precision >= 0) {
            c->directive += '.';
            c->directive += std::to_string(c->precision);
        }
    }
    // Two-letter lengths are tested before their one-letter starts, so "hh" is not read as 'h'.
    if (p[0] == 'h' && p[1] == 'h') { c->length = Length::hh; p += 2; }
    else if (p[0] == 'l' && p[1] == 'l') { c->length = Length::ll; p += 2; }
    else if (*p == 'h') { c->length = Length::h; ++p; }
    else if (*p == 'l') { c->length = Length::l; ++p; }
    else if (*p == 'z') { c->length = Length::z; ++p; }
    else if (*p == 'j') { c->length = Length::j; ++p; }
    else if (*p == 't') { c->length = Length::t; ++p; }
    // The format ended inside the directive, before any type letter.
    if (*p == '\0') return nullptr;
    c->type = *p;
    return p + 1;
}

template <typename T>
void append_formatted(std::string& out, const std::string& directive, T value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0) return;
    // n is the full length even when the text was cut, so a text of 128 bytes or more is formatted
    // again into a buffer of exactly n + 1.
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    out.append(big.data(), static_cast<std::size_t>(n));
}

std::size_t unit_count(const WideChar* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

bool is_high_surrogate(WideChar u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(WideChar u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Number of code units that make up the first `characters` characters; a
// surrogate pair is one character.
std::size_t units_of_characters(const WideChar* text, std::size_t units, std::size_t characters,
                                std::size_t* counted) {
    std::size_t i = 0, n = 0;
    while (i < units && n < characters) {
        // A high surrogate with its low partner is one character; a lone one counts alone. For
        // "A", a pair and "B" at precision 2, i ends at 3 units and n at 2.
        i += (is_high_surrogate(text[i]) && i + 1 < units && is_low_surrogate(text[i + 1])) ? 2 : 1;
        ++n;
    }
    *counted = n;
    return i;
}

void append_wide(std::string& out, const Conversion& c, const WideChar* text) {
    static const WideChar null_text[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!text) text = null_text;
    std::size_t units = unit_count(text);
    std::size_t limit = c.precision >= 0 ? static_cast<std::size_t>(c.precision) : SIZE_MAX;
    std::size_t characters = 0;
    units = units_of_characters(text, units, limit, &characters);
    std::string converted = wide_to_ansi(text, units);
    // Padding counts characters, not converted bytes, so a column keeps its width: width 6 for a
    // four-character text adds two spaces. Only the '-' flag affects it.
    std::size_t pad = c.width > 0 && static_cast<std::size_t>(c.width) > characters
                          ? static_cast<std::size_t>(c.width) - characters
                          : 0;
    if (!c.left) out.append(pad, ' ');
    out += converted;
    if (c.left) out.append(pad, ' ');
}

void append_signed(std::string& out, const Conversion& c, std::va_list* args) {
    switch (c.length) {
        // Each value is read at its promoted type and widened to long long, so one "lld" directive
        // serves ll, j, z and t.
        case Length::ll: case Length::j: append_formatted(out, c.directive + "lld", static_cast<long long>(va_arg(*args, long long))); break;
        case Length::l: append_formatted(out, c.directive + "ld", va_arg(*args, long)); break;
        case Length::z: case Length::t: append_formatted(out, c.directive + "lld", static_cast<long long>(va_arg(*args, std::ptrdiff_t))); break;
        // Short and char values arrive promoted to int, so they are read as int and narrowed back
        // before printing.
        case Length::h: append_formatted(out, c.directive + "d", static_cast<short>(va_arg(*args, int))); break;
        case Length::hh: append_formatted(out, c.directive + "d", static_cast<signed char>(va_arg(*args, int))); break;
        case Length::none: append_formatted(out, c.directive + "d", va_arg(*args, int)); break;
    }
}

void append_unsigned(std::string& out, const Conversion& c, std::va_list* args) {
    std::string type(1, c.type);
    switch (c.length) {
        case Length::ll: case Length::j: append_formatted(out, c.directive + "ll" + type, static_cast<unsigned long long>(va_arg(*args, unsigned long long))); break;
        case Length::l: append_formatted(out, c.directive + "l" + type, va_arg(*args, unsigned long)); break;
        case Length::z: case Length::t: append_formatted(out, c.directive + "ll" + type, static_cast<unsigned long long>(va_arg(*args, std::size_t))); break;
        case Length::h: append_formatted(out, c.directive + type, static_cast<unsigned short>(va_arg(*args, unsigned))); break;
        case Length::hh: append_formatted(out, c.directive + type, static_cast<unsigned char>(va_arg(*args, unsigned))); break;
        case Length::none: append_formatted(out, c.directive + type, va_arg(*args, unsigned)); break;
    }
}

}  // namespace

std::string format_report_text(const char* format, std::va_list args) {
    std::string out;
    if (!format) return out;
    std::va_list ap;
    // Parsing advances a copy, so the caller's list is left where it was.
    va_copy(ap, args);
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            // A run of plain text is copied up to the next '%' in one step.
            const char* next = std::strchr(p, '%');
            std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        Conversion c;
        const char* after = parse_conversion(p + 1, &ap, &c);
        if (!after) {
            // The rest of the format, from this '%' on, is written literally and formatting ends.
            out += p;
            break;
        }
        switch (c.type) {
            case 's':
                if (c.length == Length::l)
                    append_wide(out, c, va_arg(ap, const WideChar*));
                else {
                    const char* text = va_arg(ap, const char*);
                    // A null text prints "(null)", as in the wide case.
                    append_formatted(out, c.directive + "s", text ? text : "(null)");
                }
                break;
            case 'd': case 'i':
                append_signed(out, c, &ap);
                break;
            case 'u': case 'x': case 'X': case 'o':
                append_unsigned(out, c, &ap);
                break;
            case 'c':
                append_formatted(out, c.directive + "c", va_arg(ap, int));
                break;
            case 'p':
                append_formatted(out, c.directive + "p", va_arg(ap, void*));
                break;
            default:
                // Not a conversion the report uses: written as it stands.
                out.append(p, static_cast<std::size_t>(after - p));
                break;
        }
        p = after;
    }
    va_end(ap);
    return out;
}

std::string report_text(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = format_report_text(format, args);
    va_end(args);
    return text;
}

std::string report_value_text(const WideChar* text) {
    if (!text) return {};
    std::basic_string<WideChar> line(text);
    for (WideChar& c : line)
        if (c < 0x20 || c == 0x7F) c = '?';
    return wide_to_ansi(line.data(), line.size());
}
