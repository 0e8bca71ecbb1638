#include "cli/progress.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

constexpr int BarWidth = 20;
constexpr int MinBarWidth = 5;
// "100%  999.9 KiB/s  99:59 left"
constexpr size_t FullTail = 30;
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
// A rate needs a little time behind it before it means anything.
constexpr double RateAfterSeconds = 0.2;
// The core shows the address in work once every this many addresses.
constexpr int64_t ReportStep = 256;

}  // namespace

std::string ProgressMeter::Rate(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond >= 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / (1024.0 * 1024.0));
    else if (bytesPerSecond >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", bytesPerSecond);
    return text;
}

std::string ProgressMeter::Duration(double seconds) {
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

void ProgressMeter::begin(int64_t first, int64_t last) {
    active_ = enabled_;
    first_ = first;
    total_ = std::max<int64_t>(1, last - first + 1);
    label_.clear();
    unfinished_.clear();
    lastDone_ = 0;
    decile_ = 0;
    percent_ = -1;
    started_ = false;
    settled_ = false;
    phaseStart_ = Clock::now();
}

bool ProgressMeter::ranThrough() const {
    return started_ && !settled_ && decile_ < 10 && percent_ < 100 && lastDone_ + ReportStep >= total_;
}

void ProgressMeter::end() {
    if (active_ && ranThrough()) complete(label_.empty() ? std::string("Working") : label_);
    if (active_) console_.clearRedrawn();
    active_ = false;
}

void ProgressMeter::phase(std::string_view label) {
    if (!active_) return;
    unfinished_ = ranThrough() ? label_ : std::string();
    lastDone_ = 0;
    label_ = std::string(label);
    settled_ = false;
    decile_ = 0;
    percent_ = -1;
    started_ = false;
    phaseStart_ = Clock::now();
    console_.redraw(label_);
}

void ProgressMeter::address(int64_t address) {
    if (!active_) return;
    const int64_t done = std::clamp<int64_t>(address - first_, 0, total_);
    // The first address of a phase only sets where it starts: a verdict shown after the loop
    // (the address then past the end) is no progress of its own.
    if (settled_) return;
    if (!started_) {
        started_ = true;
        if (!unfinished_.empty()) complete(unfinished_);
        unfinished_.clear();
        if (done >= total_) {
            decile_ = 10;
            settled_ = true;
            return;
        }
    }
    lastDone_ = done;
    draw(done);
}

void ProgressMeter::complete(const std::string& label) {
    if (!console_.terminal()) {
        console_.line(label + " 100%");
        return;
    }
    // The finished phase stays on the screen as a line of its own.
    const size_t columns = console_.columns();
    const size_t rest = label.size() + std::string_view(" []  100%").size();
    const int width = columns == 0 ? BarWidth
                                   : static_cast<int>(std::clamp<size_t>(
                                         columns > rest + 1 ? columns - rest - 1 : 0, MinBarWidth, BarWidth));
    console_.line(label + " [" + std::string(static_cast<size_t>(width), '#') + "] 100%");
}

void ProgressMeter::draw(int64_t done) {
    const int percent = static_cast<int>(done * 100 / total_);
    const std::string label = label_.empty() ? std::string("Working") : label_;
    if (!console_.terminal()) {
        const int decile = percent / 10;
        if (decile > decile_) {
            decile_ = decile;
            console_.line(label + " " + std::to_string(decile * 10) + "%");
        }
        return;
    }
    const auto now = Clock::now();
    if (percent == percent_ && now - lastDraw_ < RedrawEvery) return;
    percent_ = percent;
    lastDraw_ = now;
    char share[8];
    std::snprintf(share, sizeof share, "%3d%%", percent);
    std::string tail = share;
    const double seconds = std::chrono::duration<double>(now - phaseStart_).count();
    if (seconds >= RateAfterSeconds && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        tail += "  " + Rate(rate) + "  " + Duration(static_cast<double>(total_ - done) / rate) + " left";
    }
    // The bar takes what the terminal leaves beside the rest, within bounds (the rate and time
    // left come only after a moment: room for them is kept from the start).
    const size_t rest = label.size() + std::string_view(" [] ").size() + FullTail;
    const size_t columns = console_.columns();
    const int width = columns == 0 ? BarWidth
                                   : static_cast<int>(std::clamp<size_t>(
                                         columns > rest + 1 ? columns - rest - 1 : 0, MinBarWidth, BarWidth));
    const int filled = static_cast<int>(done * width / total_);
    console_.redraw(label + " [" + std::string(static_cast<size_t>(filled), '#') +
                    std::string(static_cast<size_t>(width - filled), ' ') + "] " + tail);
}

}  // namespace cli
