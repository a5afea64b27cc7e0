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
    return text.append(tail);
}

ScanStatus::ScanStatus(Writer write, Clock now_ms, std::uint64_t interval_ms)
    : write_(write), now_ms_(now_ms), interval_ms_(interval_ms) {}

void ScanStatus::file_seen(const std::string& folder) {
    ++files_;
    std::uint64_t now = now_ms_();
    if (shown_ && now - last_shown_ < interval_ms_) return;
    std::string text = scan_status_text(folder, files_);
    // Blanks cover what a longer line before left behind.
    std::size_t pad = width_ > text.size() ? width_ - text.size() : 0;
    std::string line = "\r";
    line.append(text).append(pad, ' ');
    write_(line);
    if (text.size() > width_) width_ = text.size();
    shown_ = true;
    last_shown_ = now;
}

void ScanStatus::erase() {
    if (!shown_) return;
    std::string blank = "\r";
    blank.append(width_, ' ').append("\r");
    write_(blank);
    shown_ = false;
}
