#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report_compare.h"
#include "version_order.h"

// What a section's comparison writes its changes into: each change under
// the section name last set, a value equal on both sides left out, and a
// version of four numbers marked as going down or up.
using ChangeValue = std::optional<std::string>;

class ChangeList {
public:
    explicit ChangeList(std::vector<ReportChange>* changes) : changes_(changes) {}
    void section(std::string name) { section_ = std::move(name); }
    void add(const std::string& subject, const std::string& field, const ChangeValue& old_value,
             const ChangeValue& new_value) {
        if (old_value == new_value) return;
        std::optional<std::string> order;
        if (old_value && new_value) order = version_order(*old_value, *new_value);
        changes_->push_back({section_, subject, field, old_value, new_value, order});
    }

private:
    std::vector<ReportChange>* changes_;
    std::string section_;
};

inline std::string change_number(long long value) { return std::to_string(value); }
inline std::string or_unknown(const ChangeValue& value) { return value ? *value : "unknown"; }
