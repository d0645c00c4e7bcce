// Windows paths on the host, drive roots and the runtime directory.
#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how platform::host_path turns Windows paths into host paths, and which folder
// platform::runtime_dir settles on. The fixture builds a throwaway tree under /tmp and points HOME
// and KSVMGR_SYSTEM_ROOT into it; choose() then runs the look-up with standard error captured, so
// a test sees both the folder and the reasons given. The table test rebuilds the tree for each
// row, while the last test keeps one tree through several look-ups, since it is about what carries
// over between calls. The environment belongs to the whole process, so the fixture saves and
// restores the variables it touches.
TEST(Paths, WindowsPathsMapUnderTheirDriveRoot) {
    setenv("KSVMGR_DRIVE_C", "/tmp/dc", 1);
    // Only drive C is given a root here. D: is expected below the data folder instead, in
    // ksvmgr/drive_d.
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    struct Case {
        const char* in;
        std::string out;
    };
    // The drive letter counts in either case, a rooted path without a letter belongs to drive C,
    // and a relative path only has its separators turned.
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\TAVWRDEX.LOG", "/tmp/dc/WINDOWS/SYSTEM/TAVWRDEX.LOG"},
        {"c:\\a", "/tmp/dc/a"},
        {"D:\\LOGS\\X.LOG", "/tmp/data/ksvmgr/drive_d/LOGS/X.LOG"},
        {"\\WINDOWS\\WIN.INI", "/tmp/dc/WINDOWS/WIN.INI"},
        {"sub\\file.bmp", "sub/file.bmp"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::host_path(c.in), c.out) << c.in;
    }
    unsetenv("KSVMGR_DRIVE_C");
    unsetenv("XDG_DATA_HOME");
}

// A scratch world for the runtime folder: a system root standing for "/"
// (with a sticky tmp), a home folder, a folder for XDG_RUNTIME_DIR; the
// environment is put back afterwards.
class RuntimeDir : public ::testing::Test {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char base[] = "/tmp/ksvrtXXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        root = base;
        for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "KSVMGR_SYSTEM_ROOT"}) {
            const char* value = std::getenv(name);
            // nullopt keeps "was unset" apart from "was set but empty". The list is not cleared
            // when the table test calls SetUp again; TearDown has just put the values back, so the
            // later entries repeat the first ones.
            saved.emplace_back(name,
                               value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        std::filesystem::create_directories(root + "/sys/tmp");
        // The mode is set separately because the umask cuts the one create_directories uses.
        chmod((root + "/sys/tmp").c_str(), 01777);
        mkdir(home().c_str(), 0700);
        mkdir(xdg().c_str(), 0700);
        setenv("HOME", home().c_str(), 1);
        setenv("KSVMGR_SYSTEM_ROOT", (root + "/sys").c_str(), 1);
        // Without this a real session folder of the machine would be chosen ahead of the scratch
        // home. Cases that need the variable set it themselves.
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        // The error_code overload does not throw, so a failed clean-up does not fail the test.
        std::filesystem::remove_all(root, ignored);
    }
    std::string home() const { return root + "/home"; }
    std::string xdg() const { return root + "/xdg"; }
    std::string runUser() const { return root + "/sys/run/user/" + std::to_string(getuid()); }
    std::string tmp() const { return root + "/sys/tmp/ksvmgr-" + std::to_string(getuid()); }

    // The folder chosen, and what was said on standard error.
    std::string choose(std::string& said) const {
        ::testing::internal::CaptureStderr();
        const std::string dir = platform::runtime_dir();
        said = ::testing::internal::GetCapturedStderr();
        return dir;
    }

    std::string root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A folder made by someone else: another user's when the test may give it
// away, else one opened to everybody.
void squat(const std::string& path) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    if (geteuid() == 0) {
        // The mode stays 0700, so the owner is the one thing wrong with the folder. Only root can
        // give a folder away, hence the other branch.
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    } else {
        // chmod is not subject to the umask, so the mode is exactly the 0777 that squatter_reason
        // names.
        ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    }
}
// Has to branch on the same condition as squat, since it words the refusal that squat provokes.
std::string squatter_reason() {
    return geteuid() == 0 ? "belongs to user 65534" : "has mode 0777, not 0700";
}

// The rows walk down the order of preference: XDG_RUNTIME_DIR, the /run/user folder, .ksvmgr in
// the home folder, the folder in tmp, and at last an empty answer. A row spoils one candidate and
// expects the next one that serves.
TEST_F(RuntimeDir, FirstCandidateThatServesIsChosenAndRefusalsAreNamed) {
    struct Case {
        const char* what;
        std::function<void(RuntimeDir&)> arrange;
        std::function<std::string(const RuntimeDir&)> chosen;  // empty: none
        std::vector<std::string> said;                         // parts of the lines said
    };
    const auto home = [](const RuntimeDir& t) { return t.home() + "/.ksvmgr"; };
    const auto tmp = [](const RuntimeDir& t) { return t.tmp(); };
    const Case cases[] = {
        {"XDG_RUNTIME_DIR",
         [](RuntimeDir& t) { setenv("XDG_RUNTIME_DIR", t.xdg().c_str(), 1); },
         [](const RuntimeDir& t) { return t.xdg() + "/ksvmgr"; },
         {}},
        {"the user's own /run/user folder",
         [](RuntimeDir& t) {
             std::filesystem::create_directories(t.runUser());
             chmod(t.runUser().c_str(), 0700);
         },
         [](const RuntimeDir& t) { return t.runUser() + "/ksvmgr"; },
         {}},
        {"a /run/user folder open to others",
         [](RuntimeDir& t) {
             std::filesystem::create_directories(t.runUser());
             chmod(t.runUser().c_str(), 0755);
         },
         home,
         {"/run/user/", "has mode 0755, not 0700"}},
        {"no runtime folder of the session", [](RuntimeDir&) {}, home, {}},
        {"a squatted folder in XDG_RUNTIME_DIR",
         [](RuntimeDir& t) {
             setenv("XDG_RUNTIME_DIR", t.xdg().c_str(), 1);
             squat(t.xdg() + "/ksvmgr");
         },
         home,
         {"/xdg/ksvmgr not used: it " + squatter_reason()}},
        {"a link in XDG_RUNTIME_DIR",
         [](RuntimeDir& t) {
             setenv("XDG_RUNTIME_DIR", t.xdg().c_str(), 1);
             mkdir((t.root + "/elsewhere").c_str(), 0700);
             // The target is a private folder of the same user, so the link itself is the only
             // ground for refusal.
             symlink((t.root + "/elsewhere").c_str(), (t.xdg() + "/ksvmgr").c_str());
         },
         home,
         {"/xdg/ksvmgr not used: it is a symbolic link"}},
        {"XDG_RUNTIME_DIR too long for socket addresses",
         [](RuntimeDir& t) {
             // The scratch root has 16 characters and "/xdg" adds 4, so this makes 16 + 4 + 1 + 60
             // = 81, over the limit of 75 even before "/ksvmgr" is added.
             const std::string longer = t.xdg() + "/" + std::string(60, 'x');
             mkdir(longer.c_str(), 0700);
             setenv("XDG_RUNTIME_DIR", longer.c_str(), 1);
         },
         home,
         {"is too long for socket addresses", "at most 75"}},
        {"the home folder's one open to others",
         [](RuntimeDir& t) { mkdir((t.home() + "/.ksvmgr").c_str(), 0755); },
         tmp,
         {"/home/.ksvmgr not used: it has mode 0755, not 0700"}},
        {"a home folder others may write to",
         [](RuntimeDir& t) { chmod(t.home().c_str(), 0777); },
         tmp,
         {"/home has mode 0777: others may write to it"}},
        {"a squatted tmp folder while home serves",
         [](RuntimeDir& t) { squat(t.tmp()); },
         home,
         {}},
        {"nothing serves",
         [](RuntimeDir& t) {
             // A plain file takes the name, so the folder cannot be made there. The stream is a
             // temporary and closes at the end of the statement.
             std::ofstream(t.home() + "/.ksvmgr") << "a file";
             squat(t.tmp());
         },
         {},
         {"/home/.ksvmgr not used: it is not a folder",
          "/ksvmgr-" + std::to_string(getuid()) + " not used: it " + squatter_reason(),
          "no private runtime folder can be used"}},
    };
    for (const Case& c : cases) {
        // Removing the previous row's tree also removes the folder chosen there; otherwise a
        // look-up that stays with its last choice would answer with the old one.
        TearDown();
        SetUp();
        c.arrange(*this);
        std::string said;
        const std::string dir = choose(said);
        EXPECT_EQ(dir, c.chosen ? c.chosen(*this) : "") << c.what;
        for (const std::string& part : c.said) {
            EXPECT_NE(said.find(part), std::string::npos) << c.what << ": " << said;
        }
        // A row without parts demands silence, not merely that nothing is compared.
        if (c.said.empty()) {
            EXPECT_EQ(said, "") << c.what;
        }
        if (!dir.empty()) {
            struct stat st {};
            // lstat does not follow links, so a link to a good folder would fail the check below.
            ASSERT_EQ(lstat(dir.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
            // The wider mask also rules out the set-user, set-group and sticky bits.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
        }
    }
}

TEST_F(RuntimeDir, MadePrivateWhateverTheUmaskAndLeftWhenItStopsServing) {
    setenv("XDG_RUNTIME_DIR", xdg().c_str(), 1);
    // With this umask a bare mkdir of 0700 would leave 0500, a folder its owner cannot write to.
    const mode_t old = umask(0277);
    std::string said;
    const std::string dir = choose(said);
    // Put back before the first assertion, which could leave the test early.
    umask(old);
    ASSERT_EQ(dir, xdg() + "/ksvmgr");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Opening the folder to others ends its use: the look-up moves to the home folder and gives
    // the reason.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(choose(said), home() + "/.ksvmgr");
    EXPECT_NE(said.find("has mode 0755, not 0700"), std::string::npos) << said;
    // A process stays where its objects are while that folder serves.
    chmod(dir.c_str(), 0700);
    // The preferred folder is good again, yet the answer must not go back to it.
    EXPECT_EQ(choose(said), home() + "/.ksvmgr");

    // Said once per process, not on every look-up.
    chmod(dir.c_str(), 0755);
    // Now the folder in use is gone and the preferred one is bad, so the look-up has to choose
    // afresh. It meets the same refusal as before but must not repeat it.
    ASSERT_EQ(rmdir((home() + "/.ksvmgr").c_str()), 0);
    EXPECT_EQ(choose(said), home() + "/.ksvmgr") << "made again";
    EXPECT_EQ(said, "");
}

}  // namespace
