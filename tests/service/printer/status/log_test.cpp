// The status log on real files: banner, entries, rotation and backup paths.
#include "service/printer/status/status_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/datetime.h"
#include "service/printer/models/deployment.h"
#include "service/printer/status/status_ops.h"
#include "tests/service/printer/status_fixtures.h"

namespace {

using status_test::read_file;
using status_test::utf8;
using status_test::write_file;

// Runs the status log functions on real files in a temporary directory and compares whole file
// contents. The fixture maps drives C and D to that directory and sets the clock, so the time
// stamp in each entry is known in advance. A test sets the paths, and perhaps a size limit, in
// settings, then logs through status() or the start and end entries. An entry that takes the log
// beyond its limit moves the content to a backup and restarts the log. The log calls share
// settings, which also keeps the defaults and the backup path they fill in.
constexpr char kStamp[] = "1999/01/25 22:04:02";

class Log : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KSVMGR_DRIVE_C", drive.path().c_str(), 1);
        setenv("KSVMGR_DRIVE_D", drive.path().c_str(), 1);
        std::filesystem::create_directories(drive.file("LOGS"));
        // The third value is the day of the week, 1 for Monday; the day of the month, 25, comes
        // after it.
        const SYSTEMTIME clock{1999, 1, 1, 25, 22, 4, 2, 0};
        platform::set_clock(&clock);
        // Zeroed settings mean no paths and no limit. The log functions replace them with the
        // system directory paths and 32767.
        std::memset(&settings, 0, sizeof settings);
        ResetPrinterStatus(record);
    }
    // Besides resetting the clock and any fault still armed, so that neither reaches the next
    // test, this checks after each test that no file handle or memory block stayed open, on
    // failure paths too.
    void TearDown() override {
        platform::set_clock(nullptr);
        platform::clear_faults();
        EXPECT_EQ(settings.fileHandle, 0u);
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::File), 0u);
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Memory), 0u);
    }

    // An empty backup asks for a path formed from the log path. It has to be set again for each
    // new log path, because BackupPath stores what it forms and would otherwise find the old one.
    void paths(const char* log, const char* backup = "") {
        std::strcpy(settings.logPath, log);
        std::strcpy(settings.backupPath, backup);
    }
    std::string host(const std::string& name) const { return drive.file(name); }
    // A null text selects the built-in text for the code.
    void status(uint32_t code, const char* text = nullptr) {
        record.status = code;
        LogStatusEntry(settings, record, text);
    }

    static std::string start() { return std::string(kStamp) + std::string(kLogStartText); }
    static std::string end() { return std::string(kStamp) + std::string(kLogEndText); }
    // The status entry of status 0 without a caller text: 42 bytes.
    static std::string entry0() {
        // 19 bytes of stamp, 13 up to the blank after the comma, 8 for four double-byte characters
        // and 2 for the line end make the 42.
        return std::string(kStamp) + "  Status: 0, " + "\x88\xD9\x8F\xED\x82\xC8\x82\xB5" + "\r\n";
    }

    status_test::TempDir drive;
    LogSettings settings;
    PrinterStatus record;
};

TEST_F(Log, BannerIsFiveLinesOf53Characters) {
    // Five lines of 53 characters plus CR LF: 5 * 55 = 275. The offsets below are multiples of 55
    // for that reason.
    ASSERT_EQ(kLogBanner.size(), 275u);
    for (size_t line = 0; line < 5; ++line) {
        const std::string_view text = kLogBanner.substr(line * 55, 55);
        EXPECT_EQ(text.substr(53), "\r\n");
        EXPECT_EQ(text.substr(0, 5), "*****");
        EXPECT_EQ(text.substr(48, 5), "*****");
    }
    EXPECT_EQ(kLogBanner.substr(0, 53), std::string(53, '*'));
    EXPECT_EQ(kLogBanner.substr(4 * 55, 53), std::string(53, '*'));
    // The frame takes 5 stars on either side, which leaves 53 - 10 = 43 blanks.
    EXPECT_EQ(kLogBanner.substr(55 + 5, 43), std::string(43, ' '));
    EXPECT_EQ(kLogBanner.substr(3 * 55 + 5, 43), std::string(43, ' '));
    EXPECT_EQ(kLogBanner.substr(2 * 55, 53),
              "*****     TAVRO Printer Wardex Logging File     *****");
}

TEST_F(Log, NewLogGetsTheBannerThenEntriesAreAppended) {
    paths("D:\\LOGS\\PORT1.TXT");
    LogStartEntry(settings);
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), std::string(kLogBanner) + start());
    status(0);
    // Low byte 106 marks a set of codes: bit 16 stands for 40 and bit 20 for 44, so the line shows
    // 40,44.
    status(106 | 1u << 16 | 1u << 20, "given text");
    LogEndEntry(settings);
    // The banner stands once, although four calls wrote to the file.
    const std::string expected = std::string(kLogBanner) + start() + entry0() + kStamp +
                                 "  Status: 40,44, given text\r\n" + end();
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), expected);
    EXPECT_EQ(utf8(entry0()), "1999/01/25 22:04:02  Status: 0, 異常なし\r\n");
    EXPECT_EQ(settings.sizeLimit, 32767u);
}

TEST_F(Log, DefaultPathsInTheSystemDirectory) {
    LogStartEntry(settings);
    EXPECT_STREQ(settings.logPath, "C:\\WINDOWS\\SYSTEM\\TAVWRDEX.LOG");
    EXPECT_EQ(read_file(host("WINDOWS/SYSTEM/TAVWRDEX.LOG")), std::string(kLogBanner) + start());
    EXPECT_STREQ(BackupPath(settings), "C:\\WINDOWS\\SYSTEM\\TAVWRDEX.bak");
    EXPECT_STREQ(settings.backupPath, "C:\\WINDOWS\\SYSTEM\\TAVWRDEX.bak");
}

TEST_F(Log, BackupPathRule) {
    struct Case {
        const char* log;
        const char* backupSet;
        const char* expected;  // null: none
    };
    // The dot is at index 515, so adding .bak gives 519 characters, or 520 bytes with the NUL.
    // That is the longest path accepted; with the dot one place further on, no backup path is
    // formed.
    const std::string dotAt515 = "D:" + std::string(513, 'a') + ".LOG";
    const std::string dotAt516 = "D:" + std::string(514, 'a') + ".LOG";
    const std::string bakAt515 = dotAt515.substr(0, 515) + ".bak";
    // The last dot of the whole path counts, even one in a directory name, as in A.B. A dot in
    // first place gives no backup. Neither does a result equal to the log path, and for a backup
    // set by the caller that comparison ignores case.
    const Case cases[] = {
        {"D:\\LOGS\\PORT1.TXT", "", "D:\\LOGS\\PORT1.bak"},
        {"D:\\A.B\\LOG", "", "D:\\A.bak"},
        {"D:\\LOGS\\PORT1", "", nullptr},
        {".LOG", "", nullptr},
        {"D:\\LOGS\\PORT1.bak", "", nullptr},
        {"D:\\LOGS\\PORT1.TXT", "E:\\OTHER.OLD", "E:\\OTHER.OLD"},
        {"D:\\LOGS\\PORT1.TXT", "d:\\logs\\port1.txt", nullptr},
        {dotAt515.c_str(), "", bakAt515.c_str()},
        {dotAt516.c_str(), "", nullptr},
    };
    for (const Case& c : cases) {
        paths(c.log, c.backupSet);
        const char* backup = BackupPath(settings);
        if (c.expected == nullptr) {
            EXPECT_EQ(backup, nullptr) << c.log;
            EXPECT_STREQ(settings.backupPath, c.backupSet) << "nothing formed is stored";
        } else {
            EXPECT_STREQ(backup, c.expected) << c.log;
            EXPECT_STREQ(settings.backupPath, c.expected);
        }
    }
}

TEST_F(Log, RotatesBeyondTheLimitOnly) {
    paths("D:\\LOGS\\PORT1.TXT");
    // 32767 - 42 = 32725 bytes, so one entry brings the log exactly to the limit. Rotation needs
    // more than that, which the extra g provides further down.
    const std::string filler(32767 - entry0().size(), 'f');
    write_file(host("LOGS/PORT1.TXT"), filler);
    status(0);
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), filler + entry0()) << "32767 bytes stay";
    EXPECT_FALSE(std::filesystem::exists(host("LOGS/PORT1.bak")));

    write_file(host("LOGS/PORT1.TXT"), filler + "g");
    status(0);
    // The entry that crossed the limit goes into the backup, closed by an end entry. The size is
    // therefore judged after the entry is written.
    EXPECT_EQ(read_file(host("LOGS/PORT1.bak")), filler + "g" + entry0() + end());
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), std::string(kLogBanner) + start());
}

TEST_F(Log, NoEntryIsLostAcrossRotations) {
    paths("D:\\LOGS\\PORT1.TXT");
    // Entries 0 to 9 take 41 bytes each and bring the log to 275 + 410 = 685. Entry 10 takes 43,
    // makes 728 and is the first to rotate.
    settings.sizeLimit = 700;
    std::string log;  // what the log must hold
    int rotations = 0;
    for (uint32_t i = 0; i < 60; ++i) {
        const SYSTEMTIME clock{1999, 1, 1, 25, 22, 4, static_cast<WORD>(i), 0};
        platform::set_clock(&clock);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "1999/01/25 22:04:%02u", i);
        const std::string text = "entry " + std::to_string(i);
        status(i, text.c_str());

        // Mirrors the log by hand: a new file starts with the banner, and after a rotation the
        // text goes on from banner and start entry.
        const std::string grown = (log.empty() ? std::string(kLogBanner) : log) + stamp +
                                  "  Status: " + std::to_string(i) + ", " + text + "\r\n";
        if (grown.size() > 700) {
            ASSERT_EQ(read_file(host("LOGS/PORT1.bak")), grown + stamp + std::string(kLogEndText))
                << i;
            log = std::string(kLogBanner) + stamp + std::string(kLogStartText);
            ++rotations;
        } else {
            log = grown;
        }
        ASSERT_EQ(read_file(host("LOGS/PORT1.TXT")), log) << i;
    }
    // Guards the test itself: without several rotations the comparisons above would prove little.
    EXPECT_GE(rotations, 4);
}

TEST_F(Log, NoBackupPathStillRestartsTheLog) {
    paths("D:\\LOGS\\PORT1");
    // Below the 275 bytes of the banner, so the first entry already rotates. The restarted log is
    // over the limit too, but its start entry does not set off another rotation.
    settings.sizeLimit = 100;
    status(0);
    EXPECT_EQ(read_file(host("LOGS/PORT1")), std::string(kLogBanner) + start());
    // One directory entry, the log itself, so no backup was made under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host("LOGS")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Log, BackupThatIsTheLogUnderAnotherNameIsNotWritten) {
    paths("D:\\LOGS\\PORT1.TXT", "D:\\LOGS\\ALIAS.BAK");
    write_file(host("LOGS/PORT1.TXT"), std::string(200, 'x'));
    // The two paths differ as text, so comparing names cannot show that they are one file. Writing
    // the backup through the link would overwrite the log being copied.
    ASSERT_EQ(symlink(host("LOGS/PORT1.TXT").c_str(), host("LOGS/ALIAS.BAK").c_str()), 0);
    settings.sizeLimit = 100;
    status(0);
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), std::string(kLogBanner) + start());
}

TEST_F(Log, FailingBackupCreationOrAllocationKeepsTheLogAndAnOlderBackup) {
    paths("D:\\LOGS\\PORT1.TXT", "D:\\MISSING\\PORT1.BAK");
    settings.sizeLimit = 100;
    // The log after one failed rotation: over the limit, but with the new entry kept.
    const std::string full = std::string(200, 'x') + entry0();
    write_file(host("LOGS/PORT1.TXT"), std::string(200, 'x'));
    status(0);
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), full);
    // With the directory in place, the next entry finds the log still over the limit and rotates
    // it.
    std::filesystem::create_directories(host("MISSING"));
    status(0);
    EXPECT_EQ(read_file(host("MISSING/PORT1.BAK")), full + entry0() + end()) << "tried again";
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), std::string(kLogBanner) + start());

    paths("D:\\LOGS\\PORT1.TXT");
    write_file(host("LOGS/PORT1.bak"), "older backup");
    write_file(host("LOGS/PORT1.TXT"), std::string(200, 'x'));
    // The older backup must survive this, so it may not be overwritten before the memory for the
    // copy is there.
    platform::fail_next(platform::Fault::Allocation);
    status(0);
    EXPECT_EQ(read_file(host("LOGS/PORT1.bak")), "older backup");
    EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), full);
}

// The backup copy on a full disk, as a child process whose files cannot
// grow beyond a size (writes past it fail): the partial backup is removed,
// the log keeps every entry, and the next rotation with room makes the
// backup.
TEST_F(Log, FullDiskKeepsTheLogUntilABackupCanBeMade) {
    paths("D:\\LOGS\\PORT1.TXT");
    settings.sizeLimit = 4096;
    std::string log = std::string(kLogBanner);
    // Stops once less than one entry is missing from 5006. Lines of 41, 42 and 43 bytes bring the
    // size to 4981 after number 111, and the last line fills the rest with 23 dashes and a line
    // end.
    for (int i = 0; log.size() < 5006 - entry0().size(); ++i) {
        log += std::string(kStamp) + "  Status: 1, entry " + std::to_string(i) + "\r\n";
    }
    log += std::string(5006 - log.size() - 2, '-') + "\r\n";
    ASSERT_EQ(log.size(), 5006u);
    struct Case {
        const char* what;
        rlim_t room;  // bytes a file may reach
        bool entryFits;
    };
    // The log already holds 5006 bytes, so with room for 0 or 4096 not even the entry can be
    // appended. In the last case entry and copy fit, and the backup fails on the final byte of its
    // end entry.
    const Case cases[] = {
        {"no room", 0, false},
        {"room for part of the log", 4096, false},
        {"room for all but the end entry's last byte", 5006 + entry0().size() + end().size() - 1,
         true},
    };
    for (const Case& c : cases) {
        write_file(host("LOGS/PORT1.TXT"), log);
        write_file(host("LOGS/PORT1.bak"), "older backup");
        // The lowered hard limit cannot be raised again by an ordinary process, so it is set in a
        // child that then ends.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default this signal ends the process; ignored, it lets the write fail with an
            // error instead.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.room, c.room};
            setrlimit(RLIMIT_FSIZE, &limit);
            status(0);
            // Leaves without running the destructors or test framework of the copied process,
            // which would remove the directory the parent still uses. The exit code tells whether
            // the log file was closed.
            _exit(settings.fileHandle == 0 ? 0 : 1);
        }
        int exit = -1;
        ASSERT_EQ(waitpid(child, &exit, 0), child);
        ASSERT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << c.what;
        const std::string kept = c.entryFits ? log + entry0() : log;
        EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), kept) << c.what;
        // The older backup is gone as well, unlike after a failed allocation, since the copy had
        // already begun to replace it.
        EXPECT_FALSE(std::filesystem::exists(host("LOGS/PORT1.bak"))) << c.what;

        // Runs in the parent, which has no size limit and whose settings the child did not change.
        status(0);
        EXPECT_EQ(read_file(host("LOGS/PORT1.bak")), kept + entry0() + end()) << c.what;
        EXPECT_EQ(read_file(host("LOGS/PORT1.TXT")), std::string(kLogBanner) + start()) << c.what;
    }
}

TEST_F(Log, LogThatCannotBeOpenedIsSkippedWithoutHarm) {
    paths("D:\\NOWHERE\\PORT1.TXT");
    write_file(host("LOGS/PORT1.bak"), "older backup");
    LogStartEntry(settings);
    status(0);
    LogEndEntry(settings);
    // The default limit is filled in even though no file could be opened.
    EXPECT_EQ(settings.sizeLimit, 32767u);
    EXPECT_FALSE(std::filesystem::exists(host("NOWHERE")));

    paths("D:\\LOGS\\PORT1.TXT");
    platform::fail_next(platform::Fault::FileOpen, 2);
    status(0);
    EXPECT_FALSE(std::filesystem::exists(host("LOGS/PORT1.TXT")));
    EXPECT_EQ(read_file(host("LOGS/PORT1.bak")), "older backup");

    // A path field without its NUL names no file.
    std::memset(settings.logPath, 'A', sizeof settings.logPath);
    status(0);
    EXPECT_EQ(LogPath(settings), nullptr);
    EXPECT_EQ(BackupPath(settings), nullptr);
}

}  // namespace
