#pragma once


struct ReportRun;

// installed=1: the "Installed programs" section, and "programs" in the JSON.
// Nothing at all when not asked for.
void report_installed_programs(ReportRun& run);
