#include "device_info_step.h"

#include "../../report/report_output.h"
#include "device_info_json.h"
#include "device_info_redact.h"
#include "device_report.h"

void report_device_info(ReportRun& run, const DevicePort& port, bool shown) {
    const RunConfig* config = run.config;
    to_json_report(run, [](JsonStream* json) { json_stream_list_begin(json, "devices"); });
    if (shown && config->device_ids.count > 0) {
        report_print("Device info\n\n");
        for (int i = 0; i < config->device_ids.count; ++i) {
            const char* pattern = text_of(config->device_ids.items[i]);
            const char* options = text_of(string_list_at(&config->device_options, i));
            DeviceEntryReport entry;
            // One piece: no walk can leave a device half printed.
            if (gather_device_report(port, pattern, options, &entry, config->devicedetails, run.name_case)) {
                if (run.redactor) redact_device_entry(*run.redactor, &entry);
                report_print("%s", device_report_text(entry).c_str());
            }
            // The pattern is a piece of a hardware ID, which redact=1 keeps
            // as it is.
            to_json_report(run, [&](JsonStream* json) { json_stream_item(json, device_entry_json(pattern, options, entry)); });
        }
    }
    to_json_report(run, [](JsonStream* json) { json_stream_list_end(json); });
}
