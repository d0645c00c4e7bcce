// wsprintfA formatting and message boxes on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/user/message_box.h"
#include "platform/user/wsprintf.h"

namespace {

// Checks the text that wsprintfA produces and the lines that MessageBoxA writes to descriptor 2.
// The box tests point that descriptor at a temporary file and read the file back. Tests of
// repeated boxes do so in a forked child, because the count of the last run is written only when
// the process ends.
TEST(UserWsprintf, FormatsAs32BitWindows) {
    char out[1100];
    struct Case {
        std::string got;
        std::string want;
    };
    // Every call formats into the same `out`, so the text is copied into a string before the next
    // case overwrites it.
    auto f = [&](auto... args) {
        wsprintfA(out, args...);
        return std::string(out);
    };
    // The last two rows fix the odd formats: an unknown conversion such as %q is copied as it
    // stands, while a lone % at the end is dropped.
    const Case cases[] = {
        {f("%d|%i|%u", -5, 7, 4000000000u), "-5|7|4000000000"},
        {f("%ld %lu %lx", -1, 1u, 255u), "-1 1 ff"},
        {f("%04X|%-4d|%4d", 0xabu, 3, 3), "00AB|3   |   3"},
        {f("%s:%.2s|%c", "LPT1", "abc", 'z'), "LPT1:ab|z"},
        {f("100%%"), "100%"},
        {f("%q"), "%q"},
        {f("end %"), "end "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
    std::string longText(2000, 'a');
    // The output stops at 1023 characters; with the terminator that is 1024 bytes, which fits the
    // 1100 of `out`.
    EXPECT_EQ(wsprintfA(out, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::string(out).size(), 1023u);
}

TEST(UserMessageBox, WritesUtf8ToStandardErrorAndAnswersTheDefault) {
    char path[] = "/tmp/ksvmbXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Text still buffered must reach the real standard error before descriptor 2 is swapped, or it
    // would land in the file.
    fflush(stderr);
    int saved = dup(2);
    dup2(fd, 2);
    // "プリンタ" in Shift-JIS, caption "KSVEXE".
    INT answer = MessageBoxA(0, "\x83\x76\x83\x8a\x83\x93\x83\x5e", "KSVEXE", MB_SYSTEMMODAL);
    INT yes = MessageBoxA(0, "q", "c", MB_YESNO);
    dup2(saved, 2);
    close(saved);
    close(fd);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(yes, IDYES);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Each box gives one line of caption, colon and text; the eight Shift-JIS bytes become four
    // katakana in UTF-8.
    EXPECT_EQ(text.str(), "KSVEXE: \u30d7\u30ea\u30f3\u30bf\nc: q\n");
    unlink(path);
}

struct Box {
    const char* caption;
    const char* text;
    int pauseMs;  // before the box
};

// What a child process that shows the boxes and ends writes on its
// standard error.
std::string boxes_of_child(const std::vector<Box>& boxes) {
    char path[] = "/tmp/ksvmbXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        return "no file";
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(fd, 2);
        for (const Box& box : boxes) {
            usleep(static_cast<useconds_t>(box.pauseMs) * 1000);
            if (MessageBoxA(0, box.text, box.caption, MB_OK) != IDOK) {
                _exit(1);
            }
        }
        std::exit(0);  // ends the last run
    }
    close(fd);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    // A failed child yields a text that no expectation contains, so the comparison in the caller
    // reports it.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text.str() : "child failed";
}

// A run is broken by a change of text or of caption, so "d: same" starts anew. The count leaves
// out the box already written: three equal boxes give "2 more times".
TEST(UserMessageBox, RepeatedBoxIsWrittenOnceAndCountedWhenTheRunEnds) {
    EXPECT_EQ(boxes_of_child({{"c", "same", 0},
                              {"c", "same", 0},
                              {"c", "same", 0},
                              {"c", "other", 0},
                              {"c", "other", 0},
                              {"d", "same", 0},
                              {"d", "same", 0}}),
              "c: same\n"
              "c: same (repeated 2 more times)\n"
              "c: other\n"
              "c: other (repeated 1 more time)\n"
              "d: same\n"
              "d: same (repeated 1 more time)\n");
}

// The third box comes 10.1 seconds after the second, so the count of two is written then; the
// fourth starts a new count, written as 1 at exit.
TEST(UserMessageBox, LongRunOfRepeatsIsCountedEveryTenSeconds) {
    EXPECT_EQ(boxes_of_child(
                  {{"c", "flood", 0}, {"c", "flood", 0}, {"c", "flood", 10100}, {"c", "flood", 0}}),
              "c: flood\n"
              "c: flood (repeated 2 more times)\n"
              "c: flood (repeated 1 more time)\n");
}

}  // namespace
