/*
 * DeviceLinesReader adds to TextSectionReader the steps that read devices printed at the
 * four-space margin and a device's detail lines, each step advancing at_ past the lines it
 * consumes. Subclasses call read_device, read_device_list and read_details at the point in the
 * report where those lines stand. Lines that cannot be parsed are passed to keep_unread and
 * skipped.
 */
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "../file_line/file_line_parts.h"
#include "device_details_parts.h"
#include "device_details_read_back.h"

// Reads the lines of listed devices and of a device's details, for the
// sections that print them.
class DeviceLinesReader : protected TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

protected:
    // The count of leading spaces; a line of spaces alone gives its whole size, which
    // at_device_line then rejects.
    static std::size_t margin_of(std::string_view text) {
        std::size_t n = text.find_first_not_of(' ');
        return n == std::string::npos ? text.size() : n;
    }

    bool at_device_line() const {
        // A device line starts with the margin, is not the "-- nobody --" line and has text after
        // its spaces.
        return !done() && report_text::starts_with(line(), report_text::MARGIN) && line() != report_text::NOBODY_LINE && margin_of(line()) < line().size();
    }

    // A device's lines: the hardware ID, and the description when the next
    // line stands at the same margin and ends the device with an empty line.
    // (A device without description is followed straight by the next line.)
    DeviceLine read_device(bool matched) {
        // The ID is the text after its own margin, which may be deeper than four spaces.
        std::size_t margin = margin_of(line());
        DeviceLine device;
        device.hardware_id = line().substr(margin);
        ++at_;
        std::string_view next = line();
        // For a matched device a state line right after the ID starts its details, so it is never
        // taken as a description.
        bool details = matched && report_text::starts_with(next, report_text::STATE_LINE);
        // A line at the same margin counts as the description only when an empty line follows it.
        // E.g. "    ID1", "    ID2", "    ID3" reads three devices, while "    ID1", "    Mouse",
        // "" reads ID1 with description Mouse.
        if (!details && !next.empty() && margin_of(next) == margin && next.size() > margin &&
            (line_after(1).empty())) {
            device.description = next.substr(margin);
            ++at_;
            skip_blank();
        }
        return device;
    }

    std::vector<DeviceLine> read_device_list() {
        std::vector<DeviceLine> devices;
        while (!done()) {
            // A blank line followed by another device line is stepped over, so the list goes on
            // across blank lines; a blank before "-- nobody --" or other text ends the list.
            if (blank() && report_text::starts_with(line_after(1), report_text::MARGIN) && line_after(1) != report_text::NOBODY_LINE) {
                ++at_;
                continue;
            }
            if (!at_device_line()) break;
            devices.push_back(read_device(false));
        }
        return devices;
    }

    DeviceDetailsRecord read_details() {
        DeviceDetailsRecord details;
        details.state = line().substr(report_text::STATE_LINE.size());
        ++at_;
        // The instance, service and file lines are each optional but are only recognised in this
        // order.
        if (report_text::starts_with(line(), report_text::INSTANCE_LINE)) {
            details.instance = report_text::known(std::string_view(line()).substr(report_text::INSTANCE_LINE.size()));
            ++at_;
        }
        if (report_text::starts_with(line(), report_text::SERVICE_LINE)) {
            details.service = line().substr(report_text::SERVICE_LINE.size());
            ++at_;
        }
        if (report_text::starts_with(line(), report_text::FILE_LINE)) {
            FileRecord file;
            // An unparsable file line is kept unread and still consumed, and no trust lines are
            // read for it.
            if (parse_file_line(std::string_view(line()).substr(report_text::FILE_LINE.size()), &file))
                details.file = std::move(file);
            else
                keep_unread();
            ++at_;
            if (details.file && file_with_trust_lines(&*details.file))
                while (!done() && read_trust_line(line(), &*details.file)) ++at_;
        }
        while (!done() && read_driver_line(line(), &details)) ++at_;
        // Trailing blank lines belong to the details and are consumed.
        skip_blank();
        return details;
    }
};
