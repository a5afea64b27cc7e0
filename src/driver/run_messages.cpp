#include "run_messages.h"

namespace {

// One sentence: the system's texts end in a line break (FormatMessage) or in
// no stop at all (strerror).
std::string as_sentence(std::string reason) {
    while (!reason.empty() && static_cast<unsigned char>(reason.back()) <= ' ') reason.pop_back();
    if (reason.empty()) reason = "unknown error";
    if (reason.back() != '.') reason += '.';
    return reason;
}

}  // namespace

std::string report_not_created_message(const std::string& reason, const char* file_name) {
    return std::string(file_name) + " cannot be written: " + as_sentence(reason) + "\n";
}

std::string report_incomplete_message(const std::string& reason, const char* file_name) {
    return std::string(file_name) + " is incomplete: " + as_sentence(reason) + "\n";
}
