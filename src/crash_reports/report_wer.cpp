#include "report_wer.h"

#include <array>
#include <cstdint>
#include <vector>

#include "name_case.h"

namespace {

using WideView = std::basic_string_view<WideChar>;

// The facts the signature can give, wherever they stand in it.
enum class SigField { program, program_version, fault_module, fault_module_version, code, offset, exception_type, none };

constexpr std::size_t SIG_SLOTS = 16;  // the platform fills at most 10; room for a few more

struct SigNameField {
    const char* name;
    SigField field;
};

constexpr SigNameField SIG_NAMES[] = {
    {"Application Name", SigField::program},      {"Application Version", SigField::program_version},
    {"Fault Module Name", SigField::fault_module}, {"Fault Module Version", SigField::fault_module_version},
    {"Exception Code", SigField::code},            {"Exception Offset", SigField::offset},
};

// The signature's places per event type, for names written in another language.
struct EventLayout {
    const char* event_type;
    std::array<SigField, 9> places;
};

using F = SigField;
constexpr EventLayout EVENT_LAYOUTS[] = {
    {"APPCRASH", {F::program, F::program_version, F::none, F::fault_module, F::fault_module_version, F::none, F::code,
                  F::offset, F::none}},
    {"BEX", {F::program, F::program_version, F::none, F::fault_module, F::fault_module_version, F::none, F::offset,
             F::code, F::none}},
    {"BEX64", {F::program, F::program_version, F::none, F::fault_module, F::fault_module_version, F::none, F::offset,
               F::code, F::none}},
    {"MoAppCrash", {F::none, F::program, F::program_version, F::none, F::fault_module, F::fault_module_version, F::none,
                    F::code, F::offset}},
    // P4 the faulting assembly, P7 the method token, P8 the IL offset, P9 the exception's type.
    {"CLR20r3", {F::program, F::program_version, F::none, F::fault_module, F::fault_module_version, F::none, F::none,
                 F::offset, F::exception_type}},
};

bool same_ascii(WideView text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        WideChar a = text[i];
        char b = ascii[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<WideChar>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != static_cast<unsigned char>(b)) return false;
    }
    return true;
}

// "Sig[3].Name" with prefix "Sig[" and suffix ".Name" gives 3.
std::optional<std::size_t> indexed_key(WideView key, std::string_view prefix, std::string_view suffix) {
    if (key.size() <= prefix.size() + suffix.size() + 1) return std::nullopt;
    if (!same_ascii(key.substr(0, prefix.size()), prefix)) return std::nullopt;
    if (!same_ascii(key.substr(key.size() - suffix.size()), suffix)) return std::nullopt;
    WideView digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.back() != ']' || digits.size() > 6) return std::nullopt;
    digits.remove_suffix(1);
    if (digits.empty()) return std::nullopt;
    std::size_t index = 0;
    for (WideChar c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return index;
}

std::optional<std::uint64_t> decimal_number(WideView text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (WideChar c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Hexadecimal with or without "0x", at most max_digits significant digits.
std::optional<std::uint64_t> hex_number(WideView text, std::size_t max_digits) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    std::uint64_t value = 0;
    for (WideChar c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

WideView file_name_of(WideView path) {
    std::size_t slash = path.find_last_of(WIDE_TEXT("\\/"));
    return slash == WideView::npos ? path : path.substr(slash + 1);
}

// The file's UTF-16 units in the machine's order, or the damage.
std::optional<ReportDamage> decode_units(std::string_view bytes, WideText* units) {
    if (bytes.empty()) return ReportDamage::empty;
    if (bytes.size() < 2) return ReportDamage::not_utf16;
    auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool little = byte(0) == 0xFF && byte(1) == 0xFE;
    bool big = byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big) return ReportDamage::not_utf16;
    if (bytes.size() % 2 != 0) return ReportDamage::cut_short;
    units->clear();
    units->reserve(bytes.size() / 2 - 1);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        unsigned value = little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
        // A file cut off by a failed write is often padded with zeros to its old size.
        if (value == 0) return ReportDamage::cut_short;
        units->push_back(static_cast<WideChar>(value));
    }
    return std::nullopt;
}

struct SigEntry {
    WideView name, value;
};

struct ParsedLines {
    WideView event_type, event_time;
    std::array<SigEntry, SIG_SLOTS> sig{};
    std::vector<WideView> modules;
};

void assign_field(SigField field, WideView value, CrashReport* report) {
    switch (field) {
    case SigField::program: report->program.assign(value); break;
    case SigField::program_version: report->program_version.assign(value); break;
    case SigField::fault_module: report->fault_module.assign(value); break;
    case SigField::fault_module_version: report->fault_module_version.assign(value); break;
    case SigField::code:
        if (auto code = hex_number(value, 8)) report->exception_code = static_cast<std::uint32_t>(*code);
        break;
    case SigField::offset: report->exception_offset = hex_number(value, 16); break;
    case SigField::exception_type: report->exception_type.assign(value); break;
    case SigField::none: break;
    }
}

// The signature's facts: by name where any name is known, else by place.
void read_sig_fields(const ParsedLines& lines, CrashReport* report) {
    bool any_named = false;
    for (const SigEntry& entry : lines.sig) {
        for (const SigNameField& known : SIG_NAMES) {
            if (!same_ascii(entry.name, known.name)) continue;
            assign_field(known.field, entry.value, report);
            any_named = true;
        }
    }
    if (any_named) return;
    for (const EventLayout& layout : EVENT_LAYOUTS) {
        if (!same_ascii(lines.event_type, layout.event_type)) continue;
        for (std::size_t i = 0; i < layout.places.size(); ++i) assign_field(layout.places[i], lines.sig[i].value, report);
    }
}

void read_report_line(WideView key, WideView value, ParsedLines* lines, CrashReport* report) {
    if (same_ascii(key, "EventType")) lines->event_type = value;
    else if (same_ascii(key, "EventTime")) lines->event_time = value;
    else if (same_ascii(key, "FriendlyEventName")) report->friendly_event_name.assign(value);
    else if (same_ascii(key, "AppName")) report->program_title.assign(value);
    else if (same_ascii(key, "AppPath")) report->program_path.assign(value);
    else if (same_ascii(key, "ReportIdentifier")) report->report_id.assign(value);
    else if (indexed_key(key, "LoadedModule[", "").has_value()) lines->modules.push_back(value);
    else if (auto name = indexed_key(key, "Sig[", ".Name"); name && *name < SIG_SLOTS) lines->sig[*name].name = value;
    else if (auto item = indexed_key(key, "Sig[", ".Value"); item && *item < SIG_SLOTS) lines->sig[*item].value = value;
}

// The modules kept, within their limits, and the faulting one's path.
void read_modules(const std::vector<WideView>& modules, CrashReport* report) {
    std::size_t text = 0;
    for (WideView path : modules) {
        if (!report->fault_module_path && !report->fault_module.empty() &&
            same_name_any_case(file_name_of(path), report->fault_module))
            report->fault_module_path.emplace(path);
        text += path.size();
        if (report->loaded_modules.size() < LOADED_MODULES_KEPT && text <= LOADED_MODULES_TEXT_KEPT)
            report->loaded_modules.emplace_back(path);
        else
            ++report->loaded_modules_left_out;
    }
}

}  // namespace

std::optional<ReportDamage> parse_report_wer(std::string_view bytes, CrashReport* report) {
    *report = CrashReport();
    WideText units;
    if (auto damage = decode_units(bytes, &units)) return damage;

    ParsedLines lines;
    WideView text(units);
    while (!text.empty()) {
        std::size_t end = text.find(WideChar('\n'));
        bool ended = end != WideView::npos;
        WideView line = text.substr(0, ended ? end : text.size());
        text.remove_prefix(ended ? end + 1 : text.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t equals = line.find(WideChar('='));
        if (equals == WideView::npos) {
            // A last line without its "=" lost its value to a cut; elsewhere such a line is only noise.
            if (!ended && !line.empty()) {
                *report = CrashReport();
                return ReportDamage::cut_short;
            }
            continue;
        }
        read_report_line(line.substr(0, equals), line.substr(equals + 1), &lines, report);
    }

    ReportDamage damage = ReportDamage::no_event_type;
    std::optional<std::uint64_t> ticks;
    if (!lines.event_type.empty()) {
        damage = ReportDamage::no_event_time;
        ticks = decimal_number(lines.event_time);
    }
    if (!ticks) {
        *report = CrashReport();
        return damage;
    }
    report->event_type.assign(lines.event_type);
    report->event_ticks = *ticks;
    constexpr std::uint64_t TICKS_PER_SECOND = 10'000'000;
    constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;
    report->time_utc =
        civil_time_of(static_cast<std::int64_t>(*ticks / TICKS_PER_SECOND) - SECONDS_1601_TO_1970);
    read_sig_fields(lines, report);
    read_modules(lines.modules, report);
    if (report->program.empty()) report->program.assign(file_name_of(report->program_path));
    return std::nullopt;
}
