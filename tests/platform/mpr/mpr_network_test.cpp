// Redirected devices from WIN.INI's [Network] section.
#include "platform/mpr/network.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/kernel/last_error.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

// Writes a WIN.INI with two redirected printer ports and asks for their remote names, with the
// colon present or missing on either side.
TEST(MprNetwork, RedirectedDevicesAnswerTheirRemoteName) {
    PrivateRuntime runtime;
    // The LPT2 entry under [windows] is a decoy: only the [Network] section may answer.
    std::ofstream(runtime.root() + "/drive_c/WINDOWS/WIN.INI")
        << "[windows]\nLPT2=x\n[Network]\nLPT2:=\\\\SERVER\\COLOR\nlpt3=\\\\S\\P\n";
    char remote[520];
    DWORD length = sizeof remote;
    EXPECT_EQ(WNetGetConnectionA("LPT2", remote, &length), NO_ERROR);
    EXPECT_STREQ(remote, "\\\\SERVER\\COLOR");
    EXPECT_EQ(WNetGetConnectionA("LPT3:", remote, &length), NO_ERROR);
    EXPECT_STREQ(remote, "\\\\S\\P");
    EXPECT_EQ(WNetGetConnectionA("LPT1", remote, &length), ERROR_NOT_CONNECTED);
    length = 4;
    EXPECT_EQ(WNetGetConnectionA("LPT2", remote, &length), ERROR_MORE_DATA);
    // The needed size comes back in length: \\SERVER\COLOR is 14 characters, and the terminator
    // makes 15.
    EXPECT_EQ(length, 15u);
    EXPECT_EQ(WNetGetConnectionA("", remote, &length), ERROR_BAD_DEVICE);
}

TEST(MprNetwork, AWinIniThatIsAFifoRedirectsNothing) {
    alarm(60);  // a blocking read of the FIFO ends the program instead of hanging it
    PrivateRuntime runtime;
    ASSERT_EQ(mkfifo((runtime.root() + "/drive_c/WINDOWS/WIN.INI").c_str(), 0600), 0);
    char remote[520];
    DWORD length = sizeof remote;
    EXPECT_EQ(WNetGetConnectionA("LPT1", remote, &length), ERROR_NOT_CONNECTED);
    alarm(0);
}

}  // namespace
