// wzcompare OLD NEW: what changed between two reports of wzinfo, text or
// JSON; --baseline and --table do the same for many reports. Exit code as
// diff's: 0 equal, 1 different, 2 trouble.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "change_print.h"
#include "../text/code_page.h"
#include "many_report_runs.h"
#include "report_code_page.h"
#include "report_file_kind.h"
#include "report_load.h"
#include "standard_output.h"

namespace {

const char* const USAGE =
    "usage: wzcompare [--json] [--codepage N] OLD NEW\n"
    "       wzcompare --baseline GOOD [--json] [--codepage N] REPORT...\n"
    "       wzcompare --table [--json | --spreadsheet] [--codepage N] REPORT...\n"
    "Shows what changed from the report OLD to the report NEW (wzresult.txt or wzresult.json).\n"
    "  --json           the changes as a JSON document; with --table, the rows as JSON lines\n"
    "  --baseline GOOD  each REPORT against the known-good report GOOD: those that differ, then the count\n"
    "  --table          one CSV row per file line and per device of every REPORT\n"
    "  --codepage N     the code page of a text report that does not name its own (systemdetails=1 does);\n"
    "                   1252 by default\n"
    "  --spreadsheet    with --table, a \"'\" before each cell a spreadsheet would run as a formula\n"
    "A REPORT may be a report file, a folder of reports, or @LIST, a file naming one report or folder a line.\n"
    "Exit code: 0 the reports are equal (--table: all were read), 1 they differ, 2 trouble.\n";

bool load(const char* path, ReportRecord* report) {
    // A console or a device would keep the read waiting, and is refused. A
    // named pipe given by name here is read, as diff reads one: it is how a
    // shell hands over a report it unpacks on the fly (<(unzip -p ...)).
    // The runs of many reports skip pipes they find in a folder instead.
    ReportFileKind kind = query_report_file(path).kind;
    if (std::optional<std::string> refusal = kind == ReportFileKind::pipe ? std::nullopt : kind_refusal(kind)) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", path, refusal->c_str());
        return false;
    }
    std::string error;
    ReportRead read = load_report_file(path, report, &error);
    if (read == ReportRead::unreadable) {
        std::fprintf(stderr, "wzcompare: %s cannot be read: %s\n", path, error.c_str());
        return false;
    }
    if (read == ReportRead::not_a_report) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int compare_two(const std::string& old_path, const std::string& new_path, bool json) {
    ReportRecord old_report, new_report;
    if (!load(old_path.c_str(), &old_report) || !load(new_path.c_str(), &new_report)) return EXIT_TROUBLE;
    match_code_pages(&old_report, &new_report);
    std::vector<ReportChange> changes = compare_reports(old_report, new_report);
    if (!write_stdout(json ? changes_json(changes) : changes_text(changes)) || std::fflush(stdout) != 0)
        return EXIT_TROUBLE;
    return changes.empty() ? EXIT_EQUAL : EXIT_DIFFERENT;
}

// A number of a code page this system converts.
std::optional<unsigned> code_page_number(const char* text) {
    char* end = nullptr;
    unsigned long number = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || text[0] == '-' || number == 0 || number > 0xFFFF) return std::nullopt;
    if (!code_page_known(static_cast<unsigned>(number))) return std::nullopt;
    return static_cast<unsigned>(number);
}

int usage_trouble(const std::string& why) {
    std::fprintf(stderr, "wzcompare: %s\n%s", why.c_str(), USAGE);
    return EXIT_TROUBLE;
}

int run(int argc, char** argv) {
    bool json = false, table = false, spreadsheet = false, options_done = false;
    const char* baseline = nullptr;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--codepage") {
            if (i + 1 == argc) return usage_trouble("--codepage needs a code page number");
            std::optional<unsigned> code_page = code_page_number(argv[++i]);
            if (!code_page) return usage_trouble(std::string("code page ") + argv[i] + " is not known here");
            set_unstated_code_page(*code_page);
        } else if (arg == "--spreadsheet") {
            spreadsheet = true;
        } else if (arg == "--baseline") {
            if (i + 1 == argc) return usage_trouble("--baseline needs the known-good report");
            baseline = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return EXIT_EQUAL;
        } else {
            return usage_trouble("unknown option " + arg);
        }
    }
    if (table && baseline) return usage_trouble("--table and --baseline go apart");
    if (spreadsheet && (!table || json)) return usage_trouble("--spreadsheet goes with --table's CSV alone");
    if ((table || baseline) && files.empty()) return usage_trouble("no report given");
    if (table) return run_table(files, json, spreadsheet ? CsvCells::spreadsheet : CsvCells::exact);
    if (baseline) return run_baseline(baseline, files, json);
    if (files.size() != 2) {
        std::fputs(USAGE, stderr);
        return EXIT_TROUBLE;
    }
    return compare_two(files[0], files[1], json);
}

}  // namespace

int main(int argc, char** argv) {
    // Two reports within the size limit may still not fit beside each other
    // in a 32-bit process: trouble, told as such, rather than an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("wzcompare: not enough memory to hold both reports\n", stderr);
        return EXIT_TROUBLE;
    }
}
