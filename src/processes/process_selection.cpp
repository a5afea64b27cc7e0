/*
 * Picks the listed processes whose image names match any pattern and notes which patterns matched
 * anything; the picked ones are then read through the port and ordered for the report.
 */
#include "process_selection.h"

#include <algorithm>

#include "../files/wildcard_match.h"

ProcessSelection select_processes(const std::vector<ListedProcess>& listed, const std::vector<WideText>& patterns,
                                  const WideChar* upper_case) {
    ProcessSelection selection;
    selection.pattern_matched.assign(patterns.size(), false);
    std::vector<NameMask> masks;
    masks.reserve(patterns.size());
    // Each mask is built once and tried against every process.
    for (const WideText& p : patterns) masks.emplace_back(p.c_str(), upper_case);
    for (const ListedProcess& process : listed) {
        // The idle process (ID 0) is no program: it has no image.
        if (process.pid == 0) continue;
        bool picked = false;
        // Every pattern is tried, so each one that matches is marked, though the process is added
        // only once.
        for (std::size_t i = 0; i < masks.size(); ++i)
            if (masks[i].matches(process.image_name.c_str())) {
                selection.pattern_matched[i] = true;
                picked = true;
            }
        if (picked) selection.processes.push_back(process);
    }
    return selection;
}

std::vector<ProcessImage> read_processes(const ProcessPort& port, const std::vector<ListedProcess>& picked,
                                         const WideChar* upper_case) {
    std::vector<std::pair<WideText, ProcessImage>> keyed;
    keyed.reserve(picked.size());
    for (const ListedProcess& process : picked) {
        ProcessImage image = port.read_process(process);
        // The key is upper-cased once per image for the sort: "c:\a\X.EXE" with ID 4 and
        // "C:\A\x.exe" with ID 8 share a key, so ID 4 comes first.
        keyed.emplace_back(upper_case_text(image.image_path.c_str(), upper_case), std::move(image));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.pid < b.second.pid;
    });
    std::vector<ProcessImage> images;
    images.reserve(keyed.size());
    for (auto& k : keyed) images.push_back(std::move(k.second));
    return images;
}
