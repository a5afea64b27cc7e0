#pragma once

#include <cstdio>
#include <string>

#include "report/report_output.h"

// Points report_sinks at two temporary files for the life of the object and
// reads back what each received.
class CapturedReport {
public:
    CapturedReport() {
        streams_[0] = std::tmpfile();
        streams_[1] = std::tmpfile();
        report_sinks.streams = streams_;
        report_sinks.count = 2;
        report_sinks.file_error = 0;
    }
    ~CapturedReport() {
        report_sinks.count = 0;
        report_sinks.streams = nullptr;
        std::fclose(streams_[0]);
        std::fclose(streams_[1]);
    }
    CapturedReport(const CapturedReport&) = delete;
    CapturedReport& operator=(const CapturedReport&) = delete;

    std::string text(int sink) const {
        std::FILE* f = streams_[sink];
        std::fflush(f);
        long size = std::ftell(f);
        std::string out(static_cast<std::size_t>(size), '\0');
        std::rewind(f);
        std::size_t got = std::fread(out.data(), 1, out.size(), f);
        out.resize(got);
        std::fseek(f, 0, SEEK_END);
        return out;
    }
    // The report file's text, after checking that the console got the same.
    std::string both() const {
        std::string file = text(0);
        if (file != text(1)) return "sinks differ: [" + file + "] vs [" + text(1) + "]";
        return file;
    }

private:
    std::FILE* streams_[2];
};
