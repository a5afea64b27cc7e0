#pragma once


struct ReportRun;

// [dependencies]: the "Dependency info" section. For each entry (as
// written; environment references are expanded here) its line, its import
// closure and the lines of every module in it, and the items of the
// "dependencies" list in the JSON. Nothing at all without entries.
void report_dependency_info(ReportRun& run);
