/*
 * Masks each device in trouble in place: its listing first, then its status and driver details.
 */
#include "problem_devices_redact.h"

#include "../device_details/device_details_redact.h"

void redact_problem_devices(Redactor& redactor, ProblemDeviceReport* report) {
    for (ProblemDevice& problem : report->devices) {
        redact_listed_device(redactor, &problem.device);
        redact_device_details(redactor, &problem.details);
    }
}
