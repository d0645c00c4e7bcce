// Message boxes on standard error, a repeated box once with its count.
#include "platform/user/message_box.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// While the same box (caption and text) is shown again and again, its
// repeats are counted rather than written: one line gives the count when a
// different box comes, when the process ends, and at the first repeat after
// this long without a line, so that a flood of boxes writes next to nothing.
constexpr auto kRepeatReportInterval = std::chrono::seconds(10);

struct LastBox {
    std::mutex lock;
    bool shown = false;
    std::string caption;  // as given, in Shift-JIS
    std::string text;
    unsigned long long repeats = 0;  // not yet reported
    Clock::time_point lastLine;
};

// Shift-JIS (code page 932) to UTF-8; bytes that do not convert become '?'.
std::string to_utf8(const char* text) {
    std::string in = text != nullptr ? text : "";
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Without a converter for this code page the text is passed on unconverted rather than lost.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return in;
    }
    char* src = in.data();
    size_t srcLeft = in.size();
    char chunk[256];
    // Each pass converts at most one chunk of output; E2BIG only means that the chunk is full and
    // the next pass goes on from src.
    while (srcLeft > 0) {
        char* dst = chunk;
        size_t dstLeft = sizeof chunk;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk, static_cast<size_t>(dst - chunk));
        // Any other error leaves src at an invalid or cut-off character. Skipping one byte
        // guarantees progress, so the loop ends.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

INT default_button(UINT type) {
    // The low four bits select the button set: MB_YESNO | MB_ICONHAND is 0x14, which masks to 4
    // and answers IDYES.
    switch (type & 0x0F) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        // Covers MB_OK, MB_OKCANCEL and values without a case.
        default:
            return IDOK;
    }
}

// A standard error that is closed, broken (its reader gone) or full takes
// nothing more of the line.
void write_line(const std::string& line) {
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, at, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
}

void report_repeats(LastBox& box, Clock::time_point now) {
    if (box.repeats > 0) {
        write_line(to_utf8(box.caption.c_str()) + ": " + to_utf8(box.text.c_str()) + " (repeated " +
                   std::to_string(box.repeats) +
                   (box.repeats == 1 ? " more time)\n" : " more times)\n"));
        box.repeats = 0;
    }
    box.lastLine = now;
}

void report_at_exit();

LastBox& last_box() {
    // Kept past static destruction: other threads may still show boxes.
    static LastBox* box = [] {
        std::atexit(report_at_exit);
        return new LastBox;
    }();
    return *box;
}

void report_at_exit() {
    LastBox& box = last_box();
    std::lock_guard guard(box.lock);
    report_repeats(box, Clock::now());
}

}  // namespace

INT MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string captionBytes = caption != nullptr ? caption : "Error";
    const std::string textBytes = text != nullptr ? text : "";
    LastBox& box = last_box();
    std::lock_guard guard(box.lock);
    const auto now = Clock::now();
    if (box.shown && box.caption == captionBytes && box.text == textBytes) {
        ++box.repeats;
        if (now - box.lastLine >= kRepeatReportInterval) {
            report_repeats(box, now);
        }
        return default_button(type);
    }
    report_repeats(box, now);
    write_line(to_utf8(captionBytes.c_str()) + ": " + to_utf8(textBytes.c_str()) + "\n");
    box.shown = true;
    box.caption = captionBytes;
    box.text = textBytes;
    return default_button(type);
}
