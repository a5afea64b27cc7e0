#pragma once

#include <string>
#include <utility>
#include <vector>

#include "text/wide_char.h"

// A Report.wer as the error-reporting service writes it: UTF-16 little
// endian after its byte-order mark, a "key=value" line each, CR LF ends.
using ReportWerLines = std::vector<std::pair<std::basic_string<WideChar>, std::basic_string<WideChar>>>;

inline std::string report_wer_bytes(const ReportWerLines& lines) {
    std::string bytes = "\xFF\xFE";
    auto put = [&bytes](const std::basic_string<WideChar>& text) {
        for (WideChar unit : text) {
            bytes += static_cast<char>(static_cast<unsigned>(unit) & 0xFF);
            bytes += static_cast<char>(static_cast<unsigned>(unit) >> 8 & 0xFF);
        }
    };
    for (const auto& [key, value] : lines) put(key + WIDE_TEXT("=") + value + WIDE_TEXT("\r\n"));
    return bytes;
}

// The lines of an application crash of a 64-bit program, as a real report
// holds them (abridged: a real one lists a hundred modules and more state).
inline ReportWerLines app_crash_lines(const std::basic_string<WideChar>& program, const std::basic_string<WideChar>& time) {
    return {
        {WIDE_TEXT("Version"), WIDE_TEXT("1")},
        {WIDE_TEXT("EventType"), WIDE_TEXT("APPCRASH")},
        {WIDE_TEXT("EventTime"), time},
        {WIDE_TEXT("ReportType"), WIDE_TEXT("2")},
        {WIDE_TEXT("Consent"), WIDE_TEXT("1")},
        {WIDE_TEXT("ReportIdentifier"), WIDE_TEXT("5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10")},
        {WIDE_TEXT("Sig[0].Name"), WIDE_TEXT("Application Name")},
        {WIDE_TEXT("Sig[0].Value"), program},
        {WIDE_TEXT("Sig[1].Name"), WIDE_TEXT("Application Version")},
        {WIDE_TEXT("Sig[1].Value"), WIDE_TEXT("2.4.1.0")},
        {WIDE_TEXT("Sig[2].Name"), WIDE_TEXT("Application Timestamp")},
        {WIDE_TEXT("Sig[2].Value"), WIDE_TEXT("6578a1b2")},
        {WIDE_TEXT("Sig[3].Name"), WIDE_TEXT("Fault Module Name")},
        {WIDE_TEXT("Sig[3].Value"), WIDE_TEXT("render.dll")},
        {WIDE_TEXT("Sig[4].Name"), WIDE_TEXT("Fault Module Version")},
        {WIDE_TEXT("Sig[4].Value"), WIDE_TEXT("10.0.19041.3636")},
        {WIDE_TEXT("Sig[5].Name"), WIDE_TEXT("Fault Module Timestamp")},
        {WIDE_TEXT("Sig[5].Value"), WIDE_TEXT("9c1d2e3f")},
        {WIDE_TEXT("Sig[6].Name"), WIDE_TEXT("Exception Code")},
        {WIDE_TEXT("Sig[6].Value"), WIDE_TEXT("c0000005")},
        {WIDE_TEXT("Sig[7].Name"), WIDE_TEXT("Exception Offset")},
        {WIDE_TEXT("Sig[7].Value"), WIDE_TEXT("000000000004a6f0")},
        {WIDE_TEXT("DynamicSig[1].Name"), WIDE_TEXT("OS Version")},
        {WIDE_TEXT("DynamicSig[1].Value"), WIDE_TEXT("10.0.19045.2.0.0.256.48")},
        {WIDE_TEXT("LoadedModule[0]"), WIDE_TEXT("C:\\Program Files\\Sample\\") + program},
        {WIDE_TEXT("LoadedModule[1]"), WIDE_TEXT("C:\\Windows\\SYSTEM32\\ntdll.dll")},
        {WIDE_TEXT("LoadedModule[2]"), WIDE_TEXT("C:\\Program Files\\Sample\\render.dll")},
        {WIDE_TEXT("State[0].Key"), WIDE_TEXT("Transport.DoneStage1")},
        {WIDE_TEXT("State[0].Value"), WIDE_TEXT("1")},
        {WIDE_TEXT("FriendlyEventName"), WIDE_TEXT("Stopped working")},
        {WIDE_TEXT("ConsentKey"), WIDE_TEXT("APPCRASH")},
        {WIDE_TEXT("AppName"), WIDE_TEXT("Sample Tool")},
        {WIDE_TEXT("AppPath"), WIDE_TEXT("C:\\Program Files\\Sample\\") + program},
    };
}
