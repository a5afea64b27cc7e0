#include "device_report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../../devices/device_queries.h"
#include "../../files/wildcard_match.h"
#include "../../report/report_format.h"
#include "../../report/report_output.h"
#include "../../text/text_codec.h"

namespace {

// Whether any string of a hardware-ID list (zero-separated, ended by an
// empty string or by the text's end) contains pattern. A [devices] entry is
// text in the code page, so the list is matched in the code page too.
bool id_list_contains(const WideText& ids, const char* pattern) {
    const WideChar list_end[] = {0, 0};
    std::size_t units = ids.find(list_end, 0, 2);
    std::string list = wide_to_ansi(ids.data(), units == WideText::npos ? ids.size() : units);
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t end = list.find('\0', at);
        if (end == std::string::npos) end = list.size();
        if (end == at) break;  // the empty string that ends the list
        if (list.substr(at, end - at).find(pattern) != std::string::npos) return true;
        at = end + 1;
    }
    return false;
}

// The same in any letter case: the list and the pattern compared in upper
// case, in UTF-16, where the table maps every code unit.
bool id_list_contains_any_case(const WideText& ids, const WideText& upper_pattern, const WideChar* upper_case) {
    std::size_t at = 0;
    while (at < ids.size() && ids[at] != 0) {
        std::size_t end = ids.find(WideChar(0), at);
        if (end == WideText::npos) end = ids.size();
        if (upper_case_text(ids.substr(at, end - at).c_str(), upper_case).find(upper_pattern) != WideText::npos)
            return true;
        at = end + 1;
    }
    return false;
}

// The member index of the related device, -1 when there is none. A query
// that fails ends the walk it belongs to.
std::int32_t related_member(const DevicePort& port, DeviceSet set, Relation relation, DeviceRecord* current) {
    std::uint32_t other = 0;
    if (!port.related(relation, current->dev_inst, &other)) return -1;
    return find_member_index(port, set, other, current);
}

// A walk ends at a device it has met before: only a tree that runs in a
// circle leads back, and the report must end whatever the platform says.
class Visited {
public:
    explicit Visited(std::int32_t devices) : seen_(static_cast<std::size_t>(devices > 0 ? devices : 0)) {}
    bool first_time(std::int32_t member) {
        if (member < 0 || static_cast<std::size_t>(member) >= seen_.size()) return true;
        if (seen_[static_cast<std::size_t>(member)]) return false;
        seen_[static_cast<std::size_t>(member)] = true;
        return true;
    }

private:
    std::vector<bool> seen_;
};

// Walks can never be longer than the set has devices.
std::int32_t device_count(const DevicePort& port, DeviceSet set) {
    DeviceRecord record;
    std::int32_t n = 0;
    while (port.enumerate(set, n, &record)) ++n;
    return n;
}

std::vector<ListedDevice> parent_chain(const DevicePort& port, DeviceSet set, std::int32_t m, DeviceRecord* current,
                                       std::int32_t limit) {
    std::vector<ListedDevice> parents;
    std::int32_t node = m;
    Visited visited(limit);
    for (std::int32_t level = 0; node >= 0 && visited.first_time(node); ++level) {
        if (level > 0) parents.push_back(list_device(port, set, node, 4 * level));
        node = related_member(port, set, Relation::parent, current);
    }
    return parents;
}

Neighbourhood neighbourhood(const DevicePort& port, DeviceSet set, std::int32_t m, long level, DeviceRecord* current,
                            std::int32_t limit) {
    Neighbourhood found;
    found.level = level;
    if (!port.enumerate(set, m, current)) return found;
    // Climb to the ancestor at level + 1; branch is the one at level, whose
    // line of descent is left out of the listing.
    std::int32_t node = m, branch = m;
    if (level >= limit) return found;  // deeper than any tree of this set
    for (long i = 0; i <= level; ++i) {
        if (node < 0) return found;
        if (i == level) branch = node;
        node = related_member(port, set, Relation::parent, current);
    }
    if (node < 0) return found;
    std::int32_t child = related_member(port, set, Relation::child, current);
    Visited visited(limit);
    while (child >= 0 && visited.first_time(child)) {
        if (child != branch) found.devices.push_back(list_device(port, set, child, 0));
        child = related_member(port, set, Relation::sibling, current);
    }
    return found;
}

// Replaces the first character of every occurrence of `what` (from
// position 1 of it) by `with` until none is left.
void strike_all(std::string& options, const char* what, char with) {
    for (std::size_t at; (at = options.find(what)) != std::string::npos;) options[at + 1] = with;
}

}  // namespace

std::int32_t find_next_device(const DevicePort& port, DeviceSet set, const char* pattern, DeviceRecord* current,
                              std::int32_t start_index, const WideChar* upper_case) {
    if (!pattern || !*pattern) return -3;
    if (start_index < 0) return -1;
    WideText upper_pattern;
    if (upper_case) upper_pattern = upper_case_text(ansi_to_wide_text(pattern).c_str(), upper_case);
    WideText ids;
    for (std::int32_t member = start_index; port.enumerate(set, member, current); ++member) {
        int read = get_device_property(port, set, *current, PROPERTY_HARDWARE_ID, &ids);
        if (read == -1) continue;
        if (read != 0) return -2;
        bool found = upper_case ? id_list_contains_any_case(ids, upper_pattern, upper_case) : id_list_contains(ids, pattern);
        if (found) return member;
    }
    return -1;
}

std::int32_t find_member_index(const DevicePort& port, DeviceSet set, std::uint32_t dev_inst, DeviceRecord* current) {
    for (std::int32_t member = 0; port.enumerate(set, member, current); ++member)
        if (current->dev_inst == dev_inst) return member;
    return -1;
}

namespace {

DeviceDetails gather_details(const DevicePort& port, DeviceSet set, const DeviceRecord& device) {
    DeviceDetails details;
    gather_node_status(port, device.dev_inst, &details);
    gather_driver_details(port, set, device, &details);
    return details;
}

}  // namespace

bool gather_device_report(const DevicePort& port, const char* id_pattern, const char* options,
                          DeviceEntryReport* report, bool details, const WideChar* upper_case) {
    report->matches.clear();
    if (!id_pattern) return false;
    DeviceSet set = port.open_set();
    if (!set) return false;
    std::int32_t limit = device_count(port, set);
    DeviceRecord current;
    for (std::int32_t m = find_next_device(port, set, id_pattern, &current, 0, upper_case); m >= 0;
         m = find_next_device(port, set, id_pattern, &current, m + 1, upper_case)) {
        std::string wanted(",");
        wanted += options ? options : "";
        wanted += ',';
        port.enumerate(set, m, &current);
        MatchedDevice match;
        match.device = list_device(port, set, m, 0);
        if (details) match.details = gather_details(port, set, current);
        if (wanted.find(",P,") != std::string::npos) {
            strike_all(wanted, ",P,", ',');
            match.parents_asked = true;
            match.parents = parent_chain(port, set, m, &current, limit);
        }
        for (std::size_t at; (at = wanted.find(",N")) != std::string::npos;) {
            wanted[at + 1] = '.';
            long level = std::strtol(wanted.c_str() + at + 2, nullptr, 10);
            match.neighbourhoods.push_back(neighbourhood(port, set, m, level, &current, limit));
        }
        report->matches.push_back(std::move(match));
    }
    port.close_set(set);
    return true;
}

std::string device_report_text(const DeviceEntryReport& report) {
    std::string text;
    int number = 1;
    for (const MatchedDevice& match : report.matches) {
        text += "device no." + std::to_string(number++) + ":\n\n";
        text += listed_device_lines(match.device);
        if (match.details) text += device_details_text(*match.details, &match.device);
        if (match.parents_asked) {
            text += "parents:\n\n";
            for (const ListedDevice& parent : match.parents) text += listed_device_lines(parent);
        }
        for (const Neighbourhood& n : match.neighbourhoods) {
            text += "neighbourhood lev." + std::to_string(static_cast<int>(n.level)) + ":\n\n";
            for (const ListedDevice& device : n.devices) text += listed_device_lines(device);
            if (n.devices.empty()) text += "    -- nobody --\n\n";
        }
        text += "\n\n";
    }
    return text;
}

int report_device(const DevicePort& port, const char* id_pattern, const char* options, bool details) {
    DeviceEntryReport report;
    if (!gather_device_report(port, id_pattern, options, &report, details)) return 0;
    // One piece: no walk can leave a device half printed.
    report_print("%s", device_report_text(report).c_str());
    return 1;
}
