#include "run_config.h"

#include <cstring>
#include <string>

#include "../text/text_codec.h"

namespace {

enum class Section { none, general, folders, files, devices, excluded_folders, dependencies, processes, crashes, unknown };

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
        {"[exfolders]", Section::excluded_folders}, {"[dependencies]", Section::dependencies},
        {"[processes]", Section::processes},   {"[crashes]", Section::crashes},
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

// A line of the configuration: its code-page text, and for a file with a
// byte-order mark the exact text it came from (null otherwise, when the
// code-page text is all there is). The exact text may be moved from.
struct Line {
    const std::string& text;
    WideText* exact;
};

// A piece of a line, the same piece of its exact text. The pieces are cut
// at ASCII characters, which stand at the same place in both forms: no
// double-byte character has a trail byte below 0x40.
struct Piece {
    std::string text;
    WideText exact;
};

Piece piece_of(const Line& line, std::size_t at, std::size_t count, std::size_t exact_at, std::size_t exact_count) {
    std::string text = line.text.substr(at, count);
    WideText exact = line.exact ? line.exact->substr(exact_at, exact_count) : ansi_to_wide_text(text.c_str());
    return {std::move(text), std::move(exact)};
}

// The whole line as an item of list and of its exact twin. A line is never
// copied whole but into the lists: a long one costs its length a few times.
void append_whole(StringList* list, std::vector<WideText>* exact, const Line& line) {
    WideText wide = line.exact ? std::move(*line.exact) : ansi_to_wide_text(line.text.c_str());
    if (string_list_insert(list, list->count, line.text.c_str())) exact->push_back(std::move(wide));
}

// Both parts or neither, so that item i of the two lists stays one line.
bool append_pair(StringList* first, const std::string& a, StringList* second, const std::string& b) {
    if (!string_list_insert(first, first->count, a.c_str())) return false;
    if (string_list_insert(second, second->count, b.c_str())) return true;
    string_list_drop_last(first);
    return false;
}

void split_pair(const std::string& line, char separator, const char* missing, StringList* first,
                StringList* second) {
    std::size_t at = line.find(separator);
    if (at == std::string::npos)
        append_pair(first, line, second, missing);
    else
        append_pair(first, line.substr(0, at), second, line.substr(at + 1));
}

// A [folders] line: the folder, and the mask after "=" ("*.*" without one).
void add_folder(RunConfig* config, const Line& line) {
    std::size_t at = line.text.find('=');
    Piece folder, mask;
    WideText written = line.exact ? *line.exact : ansi_to_wide_text(line.text.c_str());
    if (at == std::string::npos) {
        folder = piece_of(line, 0, std::string::npos, 0, WideText::npos);
        mask = Piece{"*.*", WIDE_TEXT("*.*")};
    } else {
        std::size_t exact_at = line.exact ? line.exact->find(WideChar('=')) : 0;
        folder = piece_of(line, 0, at, 0, exact_at);
        mask = piece_of(line, at + 1, std::string::npos, exact_at + 1, WideText::npos);
    }
    if (!append_pair(&config->folder_paths, folder.text, &config->folder_masks, mask.text)) return;
    config->exact.folder_paths.push_back(std::move(folder.exact));
    config->exact.folder_masks.push_back(std::move(mask.exact));
    config->exact.folder_entries.push_back(std::move(written));
}

void handle_line(RunConfig* config, Section section, const Line& entry) {
    const std::string& line = entry.text;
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
            read_switch(line, "redact", &config->redact);
            read_switch(line, "identity", &config->identity);
            read_switch(line, "ignorecase", &config->ignorecase);
            read_switch(line, "installed", &config->installed);
            read_switch(line, "crashes", &config->crashes);
            break;
        case Section::folders:
            add_folder(config, entry);
            break;
        case Section::files:
            append_whole(&config->files, &config->exact.files, entry);
            break;
        case Section::devices:
            split_pair(line, ',', "", &config->device_ids, &config->device_options);
            break;
        case Section::excluded_folders:
            append_whole(&config->excluded_folders, &config->exact.excluded_folders, entry);
            break;
        case Section::dependencies:
            config->exact.dependencies.push_back(entry.exact ? std::move(*entry.exact)
                                                             : ansi_to_wide_text(entry.text.c_str()));
            break;
        case Section::processes:
            config->process_patterns.push_back(entry.exact ? *entry.exact : ansi_to_wide_text(line.c_str()));
            break;
        case Section::crashes:
            config->crash_programs.push_back(entry.exact ? *entry.exact : ansi_to_wide_text(line.c_str()));
            break;
        case Section::none:
        case Section::unknown:
            break;
    }
}

// A header names the section that the lines after it belong to.
void take_line(RunConfig* config, Section* section, const Line& line) {
    if (line.text.front() == '[' && line.text.back() == ']')
        *section = section_of(line.text);
    else
        handle_line(config, *section, line);
}

template <typename NextByte>
void read_lines(RunConfig* config, NextByte next) {
    Section section = Section::none;
    std::string line;
    while (read_line(next, line)) {
        trim_end(line);
        if (!line.empty()) take_line(config, &section, Line{line, nullptr});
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

void read_config_wide(RunConfig* config, const WideText& text) {
    Section section = Section::none;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(WideChar('\n'), at);
        if (end == WideText::npos) end = text.size();
        // As in 8-bit text: what stands after a NUL goes with it, and line
        // ends, blanks and other control characters go from the end.
        std::size_t stop = text.find(WideChar(0), at);
        if (stop == WideText::npos || stop > end) stop = end;
        while (stop > at && text[stop - 1] <= 32) --stop;
        if (stop > at) {
            WideText exact = text.substr(at, stop - at);
            std::string line = wide_to_ansi(exact.data(), exact.size());
            take_line(config, &section, Line{line, &exact});
        }
        at = end + 1;
    }
}

void free_config(RunConfig* config) {
    config->exact = ExactPaths{};
    config->process_patterns.clear();
    config->crash_programs.clear();
    string_list_free(&config->excluded_folders);
    string_list_free(&config->device_options);
    string_list_free(&config->device_ids);
    string_list_free(&config->files);
    string_list_free(&config->folder_masks);
    string_list_free(&config->folder_paths);
}
