#include "scan_status.h"

std::string scan_status_text(const std::string& folder, long files, std::size_t width) {
    std::string tail = " (";
    tail.append(std::to_string(files)).append(files == 1 ? " file)" : " files)");
    std::string text = "Scanning ";
    std::size_t room = width > text.size() + tail.size() + 3 ? width - text.size() - tail.size() : 3;
    if (folder.size() <= room) {
        text.append(folder);
    } else {
        text.append("...");
        text.append(folder, folder.size() - (room - 3), std::string::npos);
    }
    text.append(tail);
    if (text.size() > width) text.resize(width);
    return text;
}

ScanStatus::ScanStatus(Writer write, Clock now_ms, std::size_t width, std::uint64_t interval_ms)
    : write_(write), now_ms_(now_ms), interval_ms_(interval_ms), line_width_(width) {}

bool ScanStatus::file_counted() {
    ++files_;
    counted_at_ = now_ms_();
    return !shown_ || counted_at_ - last_shown_ >= interval_ms_;
}

void ScanStatus::show(const std::string& folder) {
    std::string text = scan_status_text(folder, files_, line_width_);
    // Blanks cover what a longer line before left behind.
    std::size_t pad = shown_width_ > text.size() ? shown_width_ - text.size() : 0;
    std::string line = "\r";
    line.append(text).append(pad, ' ');
    write_(line);
    if (text.size() > shown_width_) shown_width_ = text.size();
    shown_ = true;
    last_shown_ = counted_at_;
}

void ScanStatus::erase() {
    if (!shown_) return;
    std::string blank = "\r";
    blank.append(shown_width_, ' ').append("\r");
    write_(blank);
    shown_ = false;
}
