#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The status line's width when the console does not tell its own.
constexpr std::size_t SCAN_STATUS_WIDTH = 79;

// A sign of life on an interactive console while the folder scans run: one
// status line, rewritten in place, at most every interval_ms; erased before
// the report goes on, so the console then shows exactly the report. Never
// used for a redirected or piped run, and never for the report file.
class ScanStatus {
public:
    using Writer = void (*)(const std::string& text);
    using Clock = std::uint64_t (*)();  // milliseconds

    // width: the most characters a line may take; one less than the
    // console's columns keeps it from wrapping, where a carriage return
    // would no longer reach its start.
    ScanStatus(Writer write, Clock now_ms, std::size_t width = SCAN_STATUS_WIDTH, std::uint64_t interval_ms = 250);
    // One more file seen while listing folder.
    void file_seen(const std::string& folder) {
        if (file_counted()) show(folder);
    }
    // The same in two steps, for a caller whose folder text costs something
    // to make: one more file seen, and true when the line is due again; then
    // the line for the folder being listed.
    bool file_counted();
    void show(const std::string& folder);
    // Blanks the line out when one was shown.
    void erase();

private:
    Writer write_;
    Clock now_ms_;
    std::uint64_t interval_ms_;
    std::size_t line_width_;
    std::uint64_t last_shown_ = 0;
    std::uint64_t counted_at_ = 0;
    bool shown_ = false;
    long files_ = 0;
    std::size_t shown_width_ = 0;  // the longest line shown
};

// "Scanning <folder> (<n> files)", the folder cut from the left to keep the
// line within width characters; on a console too narrow for even that, the
// line's end is cut.
std::string scan_status_text(const std::string& folder, long files, std::size_t width = SCAN_STATUS_WIDTH);
