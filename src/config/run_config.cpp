#include "run_config.h"

#include <cstring>
#include <string>

namespace {

enum class Section { none, general, folders, files, devices, excluded_folders, unknown };

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool starts_with_ignoring_ascii_case(const std::string& line, const char* key) {
    std::size_t n = std::strlen(key);
    if (line.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(line[i]) != key[i]) return false;
    return true;
}

// Reads one line of any length from `next` (a function giving the next byte
// or EOF), without its line feed. Text after a NUL byte is dropped with the
// NUL, as every C text consumer of the line would drop it. False at the end
// (or on a read error) when nothing was read.
template <typename NextByte>
bool read_line(NextByte next, std::string& line) {
    line.clear();
    bool any = false;
    bool cut = false;
    for (int c; (c = next()) != EOF;) {
        any = true;
        if (c == '\n') break;
        if (c == '\0') cut = true;
        if (!cut) line += static_cast<char>(c);
    }
    return any;
}

// Drops line ends, blanks and other control characters from the end. Bytes
// are taken as unsigned, so a trailing non-ASCII letter stays.
void trim_end(std::string& line) {
    std::size_t n = line.size();
    while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= 32) --n;
    line.resize(n);
}

Section section_of(const std::string& header) {
    static const struct {
        const char* name;
        Section section;
    } known[] = {
        {"[general]", Section::general},   {"[folders]", Section::folders},
        {"[files]", Section::files},       {"[devices]", Section::devices},
        {"[exfolders]", Section::excluded_folders},
    };
    for (const auto& k : known)
        if (equals_ignoring_ascii_case(header, k.name)) return k.section;
    return Section::unknown;
}

// A switch line: the key is matched as a prefix, the value is the one
// character at a fixed position after it. A switch that is on by default is
// turned off only by '0' there.
void read_switch(const std::string& line, const char* key, bool* value, bool on_by_default = false) {
    if (!starts_with_ignoring_ascii_case(line, key)) return;
    std::size_t at = std::strlen(key) + 1;
    char given = line.size() > at ? line[at] : '\0';
    *value = on_by_default ? given != '0' : given == '1';
}

void append(StringList* list, const char* text) { string_list_insert(list, list->count, text); }

// Both parts or neither, so that item i of the two lists stays one line.
void append_pair(StringList* first, const std::string& a, StringList* second, const std::string& b) {
    if (!string_list_insert(first, first->count, a.c_str())) return;
    if (!string_list_insert(second, second->count, b.c_str())) string_list_drop_last(first);
}

void split_pair(const std::string& line, char separator, const char* missing, StringList* first,
                StringList* second) {
    std::size_t at = line.find(separator);
    if (at == std::string::npos)
        append_pair(first, line, second, missing);
    else
        append_pair(first, line.substr(0, at), second, line.substr(at + 1));
}

void handle_line(RunConfig* config, Section section, const std::string& line) {
    switch (section) {
        case Section::general:
            read_switch(line, "testprocessor", &config->testprocessor);
            read_switch(line, "excludefolders", &config->excludefolders);
            read_switch(line, "devicedetails", &config->devicedetails);
            read_switch(line, "problemdevices", &config->problemdevices);
            read_switch(line, "systemdetails", &config->systemdetails);
            read_switch(line, "json", &config->json);
            read_switch(line, "pause", &config->pause, true);
            read_switch(line, "hashes", &config->hashes);
            read_switch(line, "signatures", &config->signatures);
            break;
        case Section::folders:
            split_pair(line, '=', "*.*", &config->folder_paths, &config->folder_masks);
            break;
        case Section::files:
            append(&config->files, line.c_str());
            break;
        case Section::devices:
            split_pair(line, ',', "", &config->device_ids, &config->device_options);
            break;
        case Section::excluded_folders:
            append(&config->excluded_folders, line.c_str());
            break;
        case Section::none:
        case Section::unknown:
            break;
    }
}

template <typename NextByte>
void read_lines(RunConfig* config, NextByte next) {
    Section section = Section::none;
    std::string line;
    while (read_line(next, line)) {
        trim_end(line);
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']')
            section = section_of(line);
        else
            handle_line(config, section, line);
    }
}

}  // namespace

void read_config(RunConfig* config, std::FILE* stream) {
    if (!stream) return;
    read_lines(config, [stream] { return std::getc(stream); });
}

void read_config_text(RunConfig* config, std::string_view text) {
    std::size_t at = 0;
    read_lines(config, [&] { return at < text.size() ? static_cast<unsigned char>(text[at++]) : EOF; });
}

void free_config(RunConfig* config) {
    string_list_free(&config->excluded_folders);
    string_list_free(&config->device_options);
    string_list_free(&config->device_ids);
    string_list_free(&config->files);
    string_list_free(&config->folder_masks);
    string_list_free(&config->folder_paths);
}
