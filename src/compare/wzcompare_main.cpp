// wzcompare OLD NEW: what changed between two reports of wzinfo, text or
// JSON. Exit code as diff's: 0 equal, 1 different, 2 trouble.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "report_compare.h"
#include "report_load.h"

namespace {

constexpr int EXIT_EQUAL = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_TROUBLE = 2;

const char* const USAGE =
    "usage: wzcompare [--json] OLD NEW\n"
    "Shows what changed from the report OLD to the report NEW (wzresult.txt or wzresult.json).\n"
    "  --json  the changes as a JSON document\n"
    "Exit code: 0 the reports are equal, 1 they differ, 2 trouble.\n";

bool load(const char* path, ReportRecord* report) {
    std::string bytes, error;
    ReportRead read = read_report_file(path, &bytes, &error);
    if (read == ReportRead::unreadable) {
        std::fprintf(stderr, "wzcompare: %s cannot be read: %s\n", path, error.c_str());
        return false;
    }
    if (read == ReportRead::not_a_report || !load_report(bytes, report, &error)) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int run(int argc, char** argv) {
    bool json = false, options_done = false;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            files.push_back(argv[i]);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return EXIT_EQUAL;
        } else {
            std::fprintf(stderr, "wzcompare: unknown option %s\n%s", argv[i], USAGE);
            return EXIT_TROUBLE;
        }
    }
    if (files.size() != 2) {
        std::fputs(USAGE, stderr);
        return EXIT_TROUBLE;
    }
    ReportRecord old_report, new_report;
    if (!load(files[0], &old_report) || !load(files[1], &new_report)) return EXIT_TROUBLE;
    std::vector<ReportChange> changes = compare_reports(old_report, new_report);
    std::string text = json ? changes_json(changes) : changes_text(changes);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return EXIT_TROUBLE;
    return changes.empty() ? EXIT_EQUAL : EXIT_DIFFERENT;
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
