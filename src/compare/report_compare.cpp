#include "report_compare.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "../devices/device_report.h"
#include "folder_outcomes.h"
#include "name_case.h"
#include "report_code_page.h"
#include "version_order.h"

namespace {

using Value = std::optional<std::string>;

class ChangeList {
public:
    explicit ChangeList(std::vector<ReportChange>* changes) : changes_(changes) {}
    void section(std::string name) { section_ = std::move(name); }
    void add(const std::string& subject, const std::string& field, const Value& old_value, const Value& new_value) {
        if (old_value == new_value) return;
        std::optional<std::string> order;
        if (old_value && new_value) order = version_order(*old_value, *new_value);
        changes_->push_back({section_, subject, field, old_value, new_value, order});
    }

private:
    std::vector<ReportChange>* changes_;
    std::string section_;
};

std::string number(long long value) { return std::to_string(value); }

std::string or_unknown(const Value& value) { return value ? *value : "unknown"; }

// Pairs the items of two lists by key; an item whose key comes again is
// told apart by its place among those of the same key. Pairs and removed
// items come in the old list's order, added ones after them in the new one's.
// A report's file list is most of it: the index holds a hash of each key
// and the item's place, no copy of the keys. Items whose hashes meet are
// paired by their keys, made again for them alone, so a collision pairs
// nothing it should not.
struct HashedPlace {
    std::size_t hash = 0;
    std::size_t at = 0;  // the item's place in its list
    bool operator<(const HashedPlace& other) const {
        return hash != other.hash ? hash < other.hash : at < other.at;
    }
};

template <typename List, typename Item>
std::vector<HashedPlace> hashed_places(const List& items,
                                       const std::function<std::string(const Item&)>& key) {
    std::vector<HashedPlace> places(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) places[i] = {std::hash<std::string>{}(key(items[i])), i};
    std::sort(places.begin(), places.end());
    return places;
}

// The items of one hash in both lists, each run in its list's order:
// the n-th item of a key in one pairs with the n-th of that key in the other.
template <typename List, typename Item>
void pair_run(const List& old_items, const List& new_items,
              const std::function<std::string(const Item&)>& key, const HashedPlace* old_run, std::size_t old_count,
              const HashedPlace* new_run, std::size_t new_count, std::vector<std::size_t>& partner,
              std::vector<bool>& paired) {
    using Keyed = std::pair<std::string, std::size_t>;  // key, place in its list
    auto keyed = [&key](const List& items, const HashedPlace* run, std::size_t count) {
        std::vector<Keyed> keys(count);
        for (std::size_t n = 0; n < count; ++n) keys[n] = {key(items[run[n].at]), run[n].at};
        // By key, and by place among the items of one key.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<Keyed> old_keys = keyed(old_items, old_run, old_count), new_keys = keyed(new_items, new_run, new_count);
    for (std::size_t i = 0, j = 0; i < old_keys.size() && j < new_keys.size();) {
        int order = old_keys[i].first.compare(new_keys[j].first);
        if (order < 0) {
            ++i;
        } else if (order > 0) {
            ++j;
        } else {
            // The n-th item of a key in one list pairs with the n-th in the other.
            std::size_t old_end = i, new_end = j;
            while (old_end < old_keys.size() && old_keys[old_end].first == old_keys[i].first) ++old_end;
            while (new_end < new_keys.size() && new_keys[new_end].first == old_keys[i].first) ++new_end;
            for (std::size_t n = 0; i + n < old_end && j + n < new_end; ++n) {
                partner[old_keys[i + n].second] = new_keys[j + n].second;
                paired[new_keys[j + n].second] = true;
            }
            i = old_end;
            j = new_end;
        }
    }
}

// A list is a std::vector or a FileRecordList, whose items are made as
// they are read: an item is read once for its key and once for its visit.
template <typename Item, typename List>
void pair_up(const List& old_items, const List& new_items, const std::function<std::string(const Item&)>& key,
             const std::function<void(const Item*, const Item*)>& visit) {
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partner(old_items.size(), NONE);  // old place -> new place
    std::vector<bool> paired(new_items.size(), false);
    {
        std::vector<HashedPlace> old_places = hashed_places<List, Item>(old_items, key);
        std::vector<HashedPlace> new_places = hashed_places<List, Item>(new_items, key);
        for (std::size_t i = 0, j = 0; i < old_places.size() && j < new_places.size();) {
            std::size_t hash = old_places[i].hash;
            if (hash < new_places[j].hash) {
                ++i;
            } else if (new_places[j].hash < hash) {
                ++j;
            } else {
                std::size_t old_end = i, new_end = j;
                while (old_end < old_places.size() && old_places[old_end].hash == hash) ++old_end;
                while (new_end < new_places.size() && new_places[new_end].hash == hash) ++new_end;
                pair_run<List, Item>(old_items, new_items, key, &old_places[i], old_end - i, &new_places[j],
                                     new_end - j, partner, paired);
                i = old_end;
                j = new_end;
            }
        }
    }
    for (std::size_t i = 0; i < old_items.size(); ++i) {
        decltype(auto) old_item = old_items[i];
        if (partner[i] == NONE) {
            visit(&old_item, nullptr);
        } else {
            decltype(auto) new_item = new_items[partner[i]];
            visit(&old_item, &new_item);
        }
    }
    for (std::size_t j = 0; j < new_items.size(); ++j) {
        if (paired[j]) continue;
        decltype(auto) new_item = new_items[j];
        visit(nullptr, &new_item);
    }
}

// --- report and system ---

void compare_header(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("report");
    out.add("", "Tool version", a.tool_version, b.tool_version);
    out.add("", "Running in Wow64", a.wow64 ? "yes" : "no", b.wow64 ? "yes" : "no");
    out.add("", "Redacted", a.redacted ? "yes" : "no", b.redacted ? "yes" : "no");
    out.add("", "Outcome", a.refused ? "executed from invalid path" : "report",
            b.refused ? "executed from invalid path" : "report");
    // Lines that fit nowhere are compared as a whole, whatever their place.
    std::function<std::string(const std::string&)> self = [](const std::string& line) { return line; };
    pair_up<std::string>(a.other_lines, b.other_lines, self, [&](const std::string* x, const std::string* y) {
        if (!x || !y) out.add("", "Unread line", x ? Value(*x) : Value(), y ? Value(*y) : Value());
    });
}

std::string os_text(const SystemRecord& s) {
    return s.os_name + " " + number(s.major) + "." + number(s.minor) + "." + number(s.build);
}

std::string processor_text(const SystemRecord& s) {
    std::string text = "(";
    text += number(s.processor_count) + ") " + s.architecture + " " + number(s.processor_level) + ".";
    return text + number(s.revision_high) + "." + number(s.revision_low);
}

void compare_system(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("system");
    if (!a.system || !b.system) {
        out.add("", "Windows info", a.system ? Value(os_text(*a.system)) : Value(),
                b.system ? Value(os_text(*b.system)) : Value());
        return;
    }
    const SystemRecord &x = *a.system, &y = *b.system;
    out.add("", "OS", os_text(x), os_text(y));
    auto pack = [](const SystemRecord& s) { return s.service_pack == 0 ? std::string("none") : number(s.service_pack); };
    out.add("", "Service Pack", pack(x), pack(y));
    // The clock is left out: it is estimated over a tenth of a second and
    // spreads by a fifth between two runs of a loaded or virtual machine; a
    // different processor shows in its CPUID signature and name.
    out.add("", "Processor", processor_text(x), processor_text(y));
    out.add("", "Memory", number(x.memory_mb) + " MB", number(y.memory_mb) + " MB");
}

// Facts of the system details that change between two runs of an unchanged
// machine, as the creation time does: the uptime, the free space of the
// system drive (logs, caches, the page file) and the time zone's current
// offset, which daylight saving time moves twice a year. A move to another
// zone shows in the zone's name.
const std::set<std::string> UNCOUNTED_FACTS = {"Uptime", DRIVE_FREE_FACT, UTC_OFFSET_FACT};

void compare_system_details(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("system_details");
    if (!a.system_details || !b.system_details) {
        out.add("", "System details", a.system_details ? Value("asked") : Value(),
                b.system_details ? Value("asked") : Value());
        return;
    }
    using Fact = std::pair<std::string, std::string>;
    std::function<std::string(const Fact&)> key = [](const Fact& fact) { return fact.first; };
    pair_up<Fact>(a.system_details->facts, b.system_details->facts, key, [&](const Fact* x, const Fact* y) {
        const std::string& name = (x ? x : y)->first;
        if (!UNCOUNTED_FACTS.count(name))
            out.add("", name, x ? Value(x->second) : Value(), y ? Value(y->second) : Value());
    });
}

// --- CPUID ---

std::string hex8(std::uint32_t value, bool upper) {
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%08X" : "%08x", static_cast<unsigned>(value));
    return text;
}

std::string cpuid_value(const CpuidLine& line) {
    switch (line.kind) {
        case CpuidLineKind::vendor: return hex8(line.eax, true) + " [" + line.text + "]";
        case CpuidLineKind::name: return line.text;
        case CpuidLineKind::registers: break;
    }
    return hex8(line.eax, false) + " " + hex8(line.ebx, false) + " " + hex8(line.ecx, false) + " " +
           hex8(line.edx, false);
}

bool same_cpuid(const CpuidLine& x, const CpuidLine& y) {
    CpuidLine a = without_core_bits(x), b = without_core_bits(y);
    return a.kind == b.kind && a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx &&
           a.text == b.text;
}

void compare_cpuid(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("cpuid");
    if (!a.cpuid || !b.cpuid) {
        auto count = [](const ReportRecord& r) {
            return r.cpuid ? Value(number(static_cast<long long>(r.cpuid->size())) + " lines") : Value();
        };
        out.add("", "CPUID info", count(a), count(b));
        return;
    }
    std::function<std::string(const CpuidLine&)> key = [](const CpuidLine& line) {
        return hex8(line.leaf, true) + (line.kind == CpuidLineKind::name ? " name" : "");
    };
    pair_up<CpuidLine>(*a.cpuid, *b.cpuid, key, [&](const CpuidLine* x, const CpuidLine* y) {
        if (x && y && same_cpuid(*x, *y)) return;
        out.add(hex8((x ? x : y)->leaf, true), "", x ? Value(cpuid_value(*x)) : Value(),
                y ? Value(cpuid_value(*y)) : Value());
    });
}

// --- files ---

std::string file_rest_text(const FileRecord& f) {
    switch (f.outcome) {
        case FileOutcome::not_found: return "Not found";
        case FileOutcome::not_readable: return "Not readable";
        case FileOutcome::not_a_module: return "Not a module";
        case FileOutcome::unreadable: return f.raw;
        case FileOutcome::module: break;
    }
    std::string text = or_unknown(f.file_version) + " : " + or_unknown(f.file_version_string) + " : " +
                       or_unknown(f.module_info_version) + " [" + std::string(1, f.build_letter) + "]";
    if (f.special_build) text += " (" + or_unknown(f.special_build_text) + ")";
    return text;
}

Value special_text(const FileRecord& f) {
    if (!f.special_build) return std::nullopt;
    std::string text = "(";
    return text + or_unknown(f.special_build_text) + ")";
}

void compare_details(const std::map<std::string, std::string>& x, const std::map<std::string, std::string>& y,
                     const std::string& subject, const std::string& prefix, ChangeList& out) {
    std::map<std::string, std::pair<Value, Value>> both;
    for (const auto& [name, value] : x) both[name].first = value;
    for (const auto& [name, value] : y) both[name].second = value;
    for (const auto& [name, values] : both) out.add(subject, prefix + name, values.first, values.second);
}

// One file's line in both reports: the whole rest when it is a module in
// only one of them (or unreadable), else field by field.
void compare_file(const FileRecord& x, const FileRecord& y, const std::string& subject, const std::string& prefix,
                  ChangeList& out) {
    if (x.outcome != FileOutcome::module || y.outcome != FileOutcome::module) {
        out.add(subject, prefix, file_rest_text(x), file_rest_text(y));
    } else {
        out.add(subject, prefix + "file version", or_unknown(x.file_version), or_unknown(y.file_version));
        out.add(subject, prefix + "FileVersion", or_unknown(x.file_version_string), or_unknown(y.file_version_string));
        out.add(subject, prefix + "module-info version", or_unknown(x.module_info_version),
                or_unknown(y.module_info_version));
        out.add(subject, prefix + "build", std::string(1, x.build_letter), std::string(1, y.build_letter));
        out.add(subject, prefix + "special build", special_text(x), special_text(y));
    }
    auto verdict = [](const FileRecord& f) { return f.signature ? Value(f.signature->verdict) : Value(); };
    out.add(subject, prefix + "sha256", x.sha256, y.sha256);
    out.add(subject, prefix + "signature", verdict(x), verdict(y));
    using SignatureLine = std::optional<std::string> SignatureRecord::*;
    const std::pair<const char*, SignatureLine> lines[] = {
        {"signer", &SignatureRecord::signer},         {"signed at", &SignatureRecord::signed_at},
        {"issuer", &SignatureRecord::issuer},         {"thumbprint", &SignatureRecord::thumbprint},
        {"catalog", &SignatureRecord::catalog},
    };
    for (const auto& entry : lines) {
        SignatureLine line = entry.second;
        auto value = [line](const FileRecord& f) { return f.signature ? (*f.signature).*line : Value(); };
        out.add(subject, prefix + entry.first, value(x), value(y));
    }
    compare_details(x.details, y.details, subject, prefix, out);
}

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
    std::function<std::string(const FileRecord&)> key = [](const FileRecord& f) { return name_in_upper_case(f.path); };
    if (names_sources(a) && names_sources(b))
        key = [](const FileRecord& f) {
            // No line of wzinfo.ini holds a NUL, so the two parts never run into each other.
            std::string entry = name_in_upper_case(*f.entry);
            return f.relative ? entry + '\0' + name_in_upper_case(*f.relative) : entry;
        };
    pair_up<FileRecord>(a, b, key, [&](const FileRecord* x, const FileRecord* y) {
        if (x && y)
            compare_file(*x, *y, x->path, "", out);
        else
            out.add((x ? x : y)->path, "", x ? Value(file_rest_text(*x)) : Value(), y ? Value(file_rest_text(*y)) : Value());
    });
}

// --- devices ---

// The report shows "&" and "\" of a hardware ID as blanks; IDs are
// compared as it shows them, so a text and a JSON report agree.
std::string device_text(const DeviceLine& d) {
    return printed_hardware_id(d.hardware_id) + (d.description ? " (" + *d.description + ")" : "");
}

void compare_device_list(const std::vector<DeviceLine>& a, const std::vector<DeviceLine>& b,
                         const std::string& subject, const std::string& field, ChangeList& out) {
    std::function<std::string(const DeviceLine&)> key = [](const DeviceLine& d) {
        return printed_hardware_id(d.hardware_id);
    };
    pair_up<DeviceLine>(a, b, key, [&](const DeviceLine* x, const DeviceLine* y) {
        out.add(subject, field, x ? Value(device_text(*x)) : Value(), y ? Value(device_text(*y)) : Value());
    });
}

void compare_parents(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                     ChangeList& out) {
    if (x.parents_asked != y.parents_asked) {
        out.add(subject, "parents", x.parents_asked ? Value("asked") : Value(), y.parents_asked ? Value("asked") : Value());
        return;
    }
    // A parent chain is an order: compared level by level.
    std::size_t levels = std::max(x.parents.size(), y.parents.size());
    for (std::size_t i = 0; i < levels; ++i) {
        auto at = [&](const DeviceMatchRecord& m) {
            return i < m.parents.size() ? Value(device_text(m.parents[i])) : Value();
        };
        out.add(subject, "parent " + number(static_cast<long long>(i + 1)), at(x), at(y));
    }
}

void compare_neighbourhoods(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                            ChangeList& out) {
    std::function<std::string(const NeighbourhoodRecord&)> key = [](const NeighbourhoodRecord& n) {
        return number(n.level);
    };
    pair_up<NeighbourhoodRecord>(x.neighbourhoods, y.neighbourhoods, key,
                                 [&](const NeighbourhoodRecord* p, const NeighbourhoodRecord* q) {
        std::string field = "neighbourhood lev." + number((p ? p : q)->level);
        if (p && q)
            compare_device_list(p->devices, q->devices, subject, field, out);
        else
            out.add(subject, field, p ? Value("asked") : Value(), q ? Value("asked") : Value());
    });
}

// The driver package and the service state, each line as the report
// labels it; a record without them has no value.
void compare_driver(const DeviceDetailsRecord& p, const DeviceDetailsRecord& q, const std::string& subject,
                    ChangeList& out) {
    for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) {
        auto value = [&](const DeviceDetailsRecord& d) {
            return d.package ? Value(or_unknown((*d.package).*field.member)) : Value();
        };
        out.add(subject, field.label, value(p), value(q));
    }
    auto start = [](const DeviceDetailsRecord& d) { return d.service_state ? Value(or_unknown(d.service_state->start)) : Value(); };
    auto status = [](const DeviceDetailsRecord& d) {
        return d.service_state ? Value(or_unknown(d.service_state->status)) : Value();
    };
    out.add(subject, "start", start(p), start(q));
    out.add(subject, "status", status(p), status(q));
}

void compare_details_record(const DeviceDetailsRecord& p, const DeviceDetailsRecord& q, const std::string& subject,
                            ChangeList& out) {
    out.add(subject, "state", p.state, q.state);
    out.add(subject, "instance", p.instance, q.instance);
    out.add(subject, "service", p.service, q.service);
    if (p.file && q.file && name_in_upper_case(p.file->path) == name_in_upper_case(q.file->path)) {
        compare_file(*p.file, *q.file, subject, "driver " + p.file->path + " ", out);
    } else {
        auto line = [](const std::optional<FileRecord>& f) {
            return f ? Value(f->path + " " + file_rest_text(*f)) : Value();
        };
        out.add(subject, "driver file", line(p.file), line(q.file));
    }
    compare_driver(p, q, subject, out);
    compare_details(p.details, q.details, subject, "", out);
}

void compare_device_details(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                            ChangeList& out) {
    if (!x.details || !y.details) {
        out.add(subject, "state", x.details ? Value(x.details->state) : Value(),
                y.details ? Value(y.details->state) : Value());
        return;
    }
    compare_details_record(*x.details, *y.details, subject, out);
}

void compare_devices(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("devices");
    // Matches are told apart by their [devices] entry where both reports
    // name it; the text report does not, and then the hardware ID alone
    // pairs them.
    auto all_named = [](const ReportRecord& r) {
        for (const auto& m : r.devices)
            if (!m.pattern) return false;
        return true;
    };
    bool by_entry = all_named(a) && all_named(b);
    std::function<std::string(const DeviceMatchRecord&)> key = [&](const DeviceMatchRecord& m) {
        std::string id = printed_hardware_id(m.device.hardware_id);
        return by_entry ? *m.pattern + "\n" + m.options.value_or("") + "\n" + id : id;
    };
    pair_up<DeviceMatchRecord>(a.devices, b.devices, key, [&](const DeviceMatchRecord* x, const DeviceMatchRecord* y) {
        const DeviceMatchRecord& any = x ? *x : *y;
        std::string subject = printed_hardware_id(any.device.hardware_id);
        if (by_entry) {
            std::string options = any.options.value_or("");
            subject += " [" + *any.pattern + (options.empty() ? "" : "," + options) + "]";
        }
        if (!x || !y) {
            out.add(subject, "", x ? Value("matched") : Value("not matched"), y ? Value("matched") : Value("not matched"));
            return;
        }
        out.add(subject, "description", x->device.description, y->device.description);
        compare_device_details(*x, *y, subject, out);
        compare_parents(*x, *y, subject, out);
        compare_neighbourhoods(*x, *y, subject, out);
    });
}

// Devices in trouble, paired by hardware ID: one that joins or leaves the
// list shows its state and description, one in both lists what changed.
void compare_problem_devices(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("problem_devices");
    auto listed = [](const ReportRecord& r) { return r.problem_devices && r.problem_devices->listed; };
    if (!listed(a) || !listed(b)) {
        auto shown = [](const ReportRecord& r) {
            if (!r.problem_devices) return Value();
            if (!r.problem_devices->listed) return Value("unknown");
            if (r.problem_devices->devices.empty()) return Value("none");
            return Value(number(static_cast<long long>(r.problem_devices->devices.size())) + " in trouble");
        };
        out.add("", "Problem device info", shown(a), shown(b));
        return;
    }
    std::function<std::string(const ProblemDeviceRecord&)> key = [](const ProblemDeviceRecord& d) {
        return printed_hardware_id(d.device.hardware_id);
    };
    pair_up<ProblemDeviceRecord>(a.problem_devices->devices, b.problem_devices->devices, key,
                                 [&](const ProblemDeviceRecord* x, const ProblemDeviceRecord* y) {
        std::string subject = printed_hardware_id((x ? x : y)->device.hardware_id);
        if (x && y) {
            out.add(subject, "description", x->device.description, y->device.description);
            compare_details_record(x->details, y->details, subject, out);
            return;
        }
        out.add(subject, "", x ? Value(x->details.state) : Value(), y ? Value(y->details.state) : Value());
        out.add(subject, "description", x ? x->device.description : Value(), y ? y->device.description : Value());
    });
}

}  // namespace

CpuidLine without_core_bits(const CpuidLine& line) {
    CpuidLine bare = line;
    if (bare.kind != CpuidLineKind::registers) return bare;
    switch (bare.leaf) {
        case 0x1: bare.ebx &= 0x00FFFFFFu; break;  // initial APIC ID
        case 0xB:
        case 0x1F: bare.edx = 0; break;  // x2APIC ID
        case 0x1A: bare.eax = 0; break;  // hybrid core type and native model
        case 0x8000001Eu:  // extended APIC ID, core (compute unit) and node IDs
            bare.eax = 0;
            bare.ebx &= ~0xFFu;
            bare.ecx &= ~0xFFu;
            break;
        case 0x80000026u: bare.edx = 0; break;  // extended topology: x2APIC ID
        default: break;
    }
    return bare;
}

std::vector<ReportChange> compare_reports(const ReportRecord& a, const ReportRecord& b) {
    if (a.code_page.has_value() != b.code_page.has_value()) {
        // A text report against a JSON one: the JSON one's names as the
        // text's code page shows them, in a copy (match_code_pages spares
        // it where the caller's records may change).
        ReportRecord limited = a.code_page ? b : a;
        limit_report_to_code_page(&limited, a.code_page ? *a.code_page : *b.code_page);
        return a.code_page ? compare_reports(a, limited) : compare_reports(limited, b);
    }
    std::vector<ReportChange> changes;
    ChangeList out(&changes);
    compare_header(a, b, out);
    compare_system(a, b, out);
    compare_system_details(a, b, out);
    compare_cpuid(a, b, out);
    out.section("files");
    compare_file_list(a.files, b.files, out);
    out.section("folders");
    compare_folder_outcomes(a, b, &changes);
    compare_file_list(a.folders, b.folders, out);
    compare_devices(a, b, out);
    compare_problem_devices(a, b, out);
    return changes;
}
