#include "report_json_reader.h"

#include <new>
#include <stdexcept>

#include "json_shape.h"
#include "section_list.h"

namespace {

using json = ReportJson;

// The section that reads the entries of a top-level list, if one does.
const ReportSection* list_reader(const std::string& list) {
    for (const ReportSection* section : report_sections())
        if (section->json_list && list == section->json_list) return section;
    return nullptr;
}

// The document's lists of files and devices hold almost all of a large
// report. Each entry becomes its record as soon as the parser has it and
// leaves the parsed document, which then holds only the small rest: the
// memory is the records and the text, not a tree of the whole report too.
class EntryStream {
public:
    explicit EntryStream(ReportRecord* records) : records_(records) {}

    bool keep(int depth, json::parse_event_t event, json& parsed) {
        using event_t = json::parse_event_t;
        if (depth == 1 && event == event_t::key) {
            member_ = parsed.get<std::string>();
        } else if (depth == 1 && (event == event_t::array_start || event == event_t::object_start)) {
            list_ = event == event_t::array_start ? list_reader(member_) : nullptr;
        } else if (depth == 2 && event == event_t::object_end && list_) {
            // The first fault is told once the document is known to be a
            // report of this schema; the entries after it are dropped.
            if (!error_.empty()) return false;
            try {
                list_->read_json_entry(parsed, records_);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                error_ = e.what();
            }
            return false;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    ReportRecord* records_;
    std::string member_;                     // the top-level member being read
    const ReportSection* list_ = nullptr;    // the section of the top-level list being read
    std::string error_;
};

// The members besides the streamed lists. The parser took every entry
// object out of those; what is left there is refused here.
void read_document(const json& doc, ReportRecord* report) {
    for (const ReportSection* section : report_sections()) {
        if (section->read_json) section->read_json(doc, report);
        if (section->json_list)
            for (const json& entry : json_array(doc.at(section->json_list))) section->read_json_entry(entry, report);
    }
}

std::string_view without_byte_order_mark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

bool looks_like_report_json(std::string_view text) {
    text = without_byte_order_mark(text);
    std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

bool read_report_json(std::string_view text, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    EntryStream stream(report);
    json doc = json::parse(
        without_byte_order_mark(text),
        [&stream](int depth, json::parse_event_t event, json& parsed) { return stream.keep(depth, event, parsed); },
        false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a JSON report: the text is no JSON object";
        return false;
    }
    auto schema = doc.find("schema");
    if (schema == doc.end() || !schema->is_number_integer()) {
        *error = "not a wzinfo JSON report: no \"schema\" version";
        return false;
    }
    if (schema->get<long long>() != REPORT_JSON_SCHEMA) {
        *error = "JSON report of schema version " + std::to_string(schema->get<long long>()) +
                 ", which this wzcompare does not know (it reads version " + std::to_string(REPORT_JSON_SCHEMA) + ")";
        return false;
    }
    try {
        if (!stream.error().empty()) throw ShapeError(stream.error());
        read_document(doc, report);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        *report = ReportRecord{};
        *error = std::string("JSON report does not have the shape of schema version 1: ") + e.what();
        return false;
    }
    return true;
}
