/*
 * Gathers the devices in trouble and masks them when redaction is on and the list was had. It then
 * prints the section and writes "problem_devices", which is null when no device list could be had.
 */
#include "problem_devices_step.h"

#include "../../report/report_output.h"
#include "problem_devices.h"
#include "problem_devices_json.h"
#include "problem_devices_redact.h"

void report_problem_devices(ReportRun& run, const DevicePort& port) {
    ProblemDeviceReport problems;
    bool listed = gather_problem_devices(port, &problems, run.config->devicedetails);
    if (listed && run.redactor) redact_problem_devices(*run.redactor, &problems);
    report_print("%s", problem_devices_section(listed, problems).c_str());
    to_json_report(run, [&](JsonStream* json) {
        json_stream_member(json, "problem_devices", listed ? problem_devices_json(problems) : Json(nullptr));
    });
}
