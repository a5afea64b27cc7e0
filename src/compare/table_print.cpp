#include "table_print.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "../report/version_numbers.h"

namespace {

using RowText = std::optional<std::string> TableRow::*;

struct TableColumn {
    const char* name;
    RowText member;
    bool version;  // followed by its four numbers
};

constexpr TableColumn COLUMNS[] = {
    {"entry", &TableRow::entry, false},
    {"path", &TableRow::path, false},
    {"outcome", &TableRow::outcome, false},
    {"file_version", &TableRow::file_version, true},
    {"module_info_version", &TableRow::module_info_version, true},
    {"build", &TableRow::build, false},
    {"sha256", &TableRow::sha256, false},
    {"signature", &TableRow::signature, false},
    {"device", &TableRow::device, false},
    {"description", &TableRow::description, false},
    {"state", &TableRow::state, false},
    {"driver_version", &TableRow::driver_version, true},
};

std::optional<VersionNumbers> numbers_of(const std::optional<std::string>& text) {
    return text ? version_numbers(*text) : std::nullopt;
}

void append_csv_text(const std::string& text, std::string* line) {
    if (!line->empty()) *line += ',';
    if (!text.empty() && text.find_first_of(",\"\r\n") == std::string::npos) {
        *line += text;
        return;
    }
    *line += '"';
    for (char c : text) {
        if (c == '"') *line += '"';
        *line += c;
    }
    *line += '"';
}

void append_csv_null(std::string* line) { *line += ','; }

// Numbers never begin with a formula's character, so only texts pass here.
void append_csv_field(const std::string& text, CsvCells cells, std::string* line) {
    append_csv_text(cells == CsvCells::spreadsheet ? spreadsheet_cell(text) : text, line);
}

}  // namespace

std::string table_csv_header() {
    std::string line = "machine,section";
    for (const TableColumn& column : COLUMNS) {
        line += ',';
        line += column.name;
        if (!column.version) continue;
        for (char part : {'1', '2', '3', '4'}) {
            line += ',';
            line += column.name;
            line += '_';
            line += part;
        }
    }
    return line + "\r\n";
}

std::string spreadsheet_cell(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos) return text;
    return "'" + text;
}

std::string table_csv_row(const TableRow& row, CsvCells cells) {
    std::string line;
    append_csv_field(row.machine, cells, &line);
    append_csv_field(row.section, cells, &line);
    for (const TableColumn& column : COLUMNS) {
        const std::optional<std::string>& value = row.*column.member;
        if (value)
            append_csv_field(*value, cells, &line);
        else
            append_csv_null(&line);
        if (!column.version) continue;
        std::optional<VersionNumbers> numbers = numbers_of(value);
        for (std::size_t part = 0; part < 4; ++part) {
            if (numbers)
                append_csv_text(std::to_string((*numbers)[part]), &line);
            else
                append_csv_null(&line);
        }
    }
    return line + "\r\n";
}

std::string table_json_line(const TableRow& row) {
    using json = nlohmann::ordered_json;
    json object = {{"machine", row.machine}, {"section", row.section}};
    for (const TableColumn& column : COLUMNS) {
        const std::optional<std::string>& value = row.*column.member;
        object[column.name] = value ? json(*value) : json(nullptr);
        if (!column.version) continue;
        std::optional<VersionNumbers> numbers = numbers_of(value);
        for (std::size_t part = 0; part < 4; ++part)
            object[std::string(column.name) + "_" + std::to_string(part + 1)] =
                numbers ? json((*numbers)[part]) : json(nullptr);
    }
    // Bytes of a text report that are not UTF-8 become U+FFFD.
    return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
