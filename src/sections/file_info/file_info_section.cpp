/*
 * Reads the file and folder lists back from a text or JSON report, pairs two reports' lines for
 * comparison, formats their change lines and table rows, and registers all of it as one
 * ReportSection. The text reader walks the lines after the heading and holds back each file line
 * that can be followed by hash and signature lines until a later line shows it is complete. In
 * JSON the refusal flag and the folder scans come from the section's document, while each item of
 * the "files" list is sorted into files or folders by its "part" member.
 */
#include "file_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "../file_line/file_line_parts.h"
#include "folder_outcomes.h"

namespace {

constexpr std::string_view FILE_INFO_HEADING = "File info";
constexpr std::string_view REFUSED_LINE = "VO Deze is executed from invalid path";
constexpr std::string_view FOLDER_INFO_HEADING = "Folder info";

class FileInfoTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        if (at_line(FILE_INFO_HEADING)) next_paragraph();
        // A refused run has no file lines, so the refusal line and the file list are read as
        // alternatives.
        if (at_line(REFUSED_LINE)) {
            report_->refused = true;
            next_paragraph();
        } else {
            read_files();
        }
    }

private:
    // A file line goes into its list once the lines below it (hash,
    // signature) are read: the list keeps a record as it is then.
    void read_files() {
        // Turns true at the Folder info heading; every record put after that goes to
        // report_->folders.
        bool folders = false;
        std::optional<FileRecord> last;  // the line that hash and signature lines belong to
        auto put = [&](FileRecord&& file, bool to_folders) {
            (to_folders ? report_->folders : report_->files).push_back(file);
        };
        // Flushes the held line into the list that folders chooses at flush time, so it must run
        // before folders changes or a [files] line would be filed under folders.
        auto put_last = [&] {
            if (last) put(std::move(*last), folders);
            last.reset();
        };
        // Stops at the text's end or at a later section's heading.
        for (; !done() && !at_later_heading(); ++at_) {
            // An empty line ends a file's block, so the held line is complete.
            if (line().empty()) {
                put_last();
                continue;
            }
            if (line() == FOLDER_INFO_HEADING) {
                put_last();
                folders = true;
                continue;
            }
            // A hash or signature line is taken into the held record and never parsed as a file
            // line.
            if (last && read_trust_line(line(), &*last)) continue;
            put_last();
            FileRecord file;
            // A line that is neither a trust line nor a file line is passed to keep_unread and
            // skipped.
            if (!parse_file_line(line(), &file)) {
                keep_unread();
                continue;
            }
            // Only a record that can carry trust lines is held back; any other goes to its list at
            // once.
            if (file_with_trust_lines(&file))
                last = std::move(file);
            else
                put(std::move(file), folders);
        }
        // The last held line is flushed however the loop ended.
        put_last();
    }
};

void read_file_info_text(TextReportPlace* place, ReportRecord* report) { FileInfoTextReader(place, report).read(); }

// One FolderScanOutcome per object, in the JSON's order, with hits read through json_u64.
std::vector<FolderScanOutcome> read_folder_scans(const ReportJson& list) {
    std::vector<FolderScanOutcome> scans;
    for (const ReportJson& f : json_array(list))
        scans.push_back({f.at("entry").get<std::string>(), f.at("outcome").get<std::string>(), json_u64(f.at("hits"))});
    return scans;
}

void read_file_entry(const ReportJson& f, ReportRecord* report) {
    // Any part other than "folders" lands in files.
    std::string part = f.at("part").get<std::string>();
    (part == "folders" ? report->folders : report->files).push_back(read_file_json(f));
}

void read_file_info_json(const ReportJson& doc, ReportRecord* report) {
    // "folders" is read only when present, since a run without [folders] entries writes none.
    report->refused = doc.at("refused").get<bool>();
    if (const ReportJson* folders = json_member(doc, "folders")) report->folder_scans = read_folder_scans(*folders);
}

// True when every line names its entry; an empty list counts as true.
bool names_sources(const FileRecordList& files) {
    for (const FileRecord& f : files)
        if (!f.entry) return false;
    return true;
}

// Lines pair by where they came from when both reports name it: the same
// installation under another user's profile is the same line. Otherwise,
// as a text report or an older JSON one allows, by the full path.
// Names pair in any case, as the platform opens files.
void compare_file_list(const FileRecordList& a, const FileRecordList& b, ChangeList& out) {
    // The default key, the full path in upper case, serves when either report lacks entries, as a
    // text report does.
    std::function<std::string(const FileRecord&)> key = [](const FileRecord& f) { return name_in_upper_case(f.path); };
    if (names_sources(a) && names_sources(b))
        key = [](const FileRecord& f) {
            // No line of wzinfo.ini holds a NUL, so the two parts never run into each other.
            std::string entry = name_in_upper_case(*f.entry);
            // A [files] line has no relative path and is keyed by its entry alone; a scan hit by
            // entry, NUL, then the path below the folder, e.g. entry "C:\Tools" and relative
            // "bin\a.exe" give "C:\TOOLS", NUL, "BIN\A.EXE".
            return f.relative ? entry + '\0' + name_in_upper_case(*f.relative) : entry;
        };
    pair_up<FileRecord>(a, b, key, [&](const FileRecord* x, const FileRecord* y) {
        // Paired lines are compared field by field; a line only one report has is recorded whole,
        // its rest text on its own side and an empty value on the other.
        if (x && y)
            compare_file(*x, *y, x->path, "", out);
        else
            out.add((x ? x : y)->path, "", x ? ChangeValue(file_rest_text(*x)) : ChangeValue(), y ? ChangeValue(file_rest_text(*y)) : ChangeValue());
    });
}

void compare_file_info(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("files");
    compare_file_list(a.files, b.files, out);
    out.section("folders");
    // Folder outcomes are compared before the folder hits, so their changes come first under
    // folders.
    compare_folder_outcomes(a, b, out);
    compare_file_list(a.folders, b.folders, out);
}

std::string file_change_line(const ReportChange& c) {
    std::string field = c.subject;
    // The subject is padded to 35 characters before the tab, e.g. a 10-character path gets 25
    // spaces; a longer one is left whole.
    if (field.size() < 35) field.append(35 - field.size(), ' ');
    return field + "\t" + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

void add_file_info_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    // One row per file, [files] lines first, then folder hits, each tagged with its section and
    // source entry.
    for (auto [list, section] : {std::pair{&report.files, "files"}, std::pair{&report.folders, "folders"}})
        for (const FileRecord& file : *list) {
            TableRow& row = rows->emplace_back();
            row.machine = machine;
            row.section = section;
            row.entry = file.entry;
            fill_file_row(file, &row);
        }
}

void visit_file_info_texts(ReportRecord* report, const ReportTextVisit& visit) {
    // The visitor runs over every record of both lists.
    report->files.update([&visit](FileRecord& f) { visit_file_texts(f, visit); });
    report->folders.update([&visit](FileRecord& f) { visit_file_texts(f, visit); });
}

}  // namespace

const ReportSection& file_info_section() {
    static const ReportSection section{
        .change_headings = {{"files", "File info", file_change_line}, {"folders", "Folder info", file_change_line}},
        .text_heading = FILE_INFO_HEADING.data(),
        .read_text = read_file_info_text,
        .read_json = read_file_info_json,
        .json_list = "files",
        .read_json_entry = read_file_entry,
        .compare = compare_file_info,
        .add_table_rows = add_file_info_rows,
        .visit_texts = visit_file_info_texts,
    };
    return section;
}
