#include <cstdio>
#include <optional>

#include "change_print.h"
#include "many_report_runs.h"
#include "report_file_kind.h"
#include "report_sources.h"
#include "report_table.h"
#include "standard_output.h"

namespace {

// The baseline met among the reports (a folder that holds it, its name
// given twice) is known by the file itself, not by how it is named:
// "reports/good.json", "./reports/good.json" and a link to it are one.
bool is_baseline_file(const std::optional<FileIdentity>& baseline, const std::string& name) {
    return baseline && query_report_file(name).identity == baseline;
}

}  // namespace

int run_baseline(const std::string& baseline, const std::vector<std::string>& names, bool json) {
    ReportRecord good;
    std::string error;
    if (!load_whole_report(baseline, &good, &error)) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", baseline.c_str(), error.c_str());
        return EXIT_TROUBLE;
    }
    std::optional<FileIdentity> good_file = query_report_file(baseline).identity;
    BaselineName good_name{report_label(good, baseline), baseline};
    BaselineCounts counts;
    bool written = !json || write_stdout(baseline_json_start(good_name));
    auto tell = [&](const std::string& name, const std::string& reason) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", name.c_str(), reason.c_str());
        counts.not_read.emplace_back(name, reason);
    };
    for_each_report_name(names, [&](const std::string& name) {
        if (is_baseline_file(good_file, name)) {
            ++counts.skipped;
            return;
        }
        ReportRecord report;
        if (!load_whole_report(name, &report, &error)) return tell(name, error);
        std::vector<ReportChange> changes = compare_reports(good, report);
        if (changes.empty()) {
            ++counts.equal;
            return;
        }
        BaselineName report_name{report_label(report, name), name};
        written = written && write_stdout(json ? baseline_json_report(report_name, changes, counts.different == 0)
                                             : baseline_report_text(report_name, changes));
        ++counts.different;
    }, tell);
    written = written && write_stdout(json ? baseline_json_end(counts) : baseline_summary_text(good_name, counts));
    if (!written || std::fflush(stdout) != 0) {
        std::fputs("wzcompare: the comparison could not be written whole\n", stderr);
        return EXIT_TROUBLE;
    }
    if (!counts.not_read.empty()) return EXIT_TROUBLE;
    return counts.different ? EXIT_DIFFERENT : EXIT_EQUAL;
}
