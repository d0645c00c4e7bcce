// LPTBIDI.DLL under Wine: the export table the service's GetProcAddress
// calls rely on, and the six operations over loopback TCP to the Linux
// build's printersim, which tests/win32/with_lpt_printersim.sh starts and
// names in KSV_TEST_LPT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "lptbidi/lptbidi.h"
#include "lptbidi/sim_protocol.h"
#include "tests/win32/dll_image.h"

namespace {

using win32test::DllImage;
using win32test::ExportTable;

std::string LibraryPath() {
    return win32test::program_folder() + "LPTBIDI.DLL";
}

TEST(LptbidiDll, ExportsTheSixOperationsByPlainNameAtTheirOrdinals) {
    DllImage image(LibraryPath());
    ASSERT_NE(image.module(), nullptr);
    const ExportTable expected = {{6, "LptBidiDeviceId"}, {7, "LptBidiOpen"},
                                  {8, "LptBidiClose"},    {9, "LptBidiWrite"},
                                  {10, "LptBidiRead"},    {11, "LptBidiCondition"}};
    EXPECT_EQ(image.exports(), expected);
}

// The library as the service loads it, with the port entries of WIN.INI
// that the test puts in place and removes again.
class LptbidiDllPorts : public testing::Test {
protected:
    void SetUp() override {
        const char* target = std::getenv("KSV_TEST_LPT");
        if (target == nullptr) {
            GTEST_SKIP() << "no simulated local printer (KSV_TEST_LPT)";
        }
        target_ = target;
        module_ = LoadLibraryA(LibraryPath().c_str());
        ASSERT_NE(module_, nullptr);
        open_ = Entry<LptBidiOpenProc>("LptBidiOpen");
        close_ = Entry<LptBidiCloseProc>("LptBidiClose");
        deviceId_ = Entry<LptBidiDeviceIdProc>("LptBidiDeviceId");
        write_ = Entry<LptBidiWriteProc>("LptBidiWrite");
        read_ = Entry<LptBidiReadProc>("LptBidiRead");
        condition_ = Entry<LptBidiConditionProc>("LptBidiCondition");
    }
    void TearDown() override {
        for (const std::string& port : configured_) {
            WriteProfileStringA("lptbidi", port.c_str(), nullptr);
        }
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    void Configure(const std::string& port, const std::string& entry) {
        ASSERT_TRUE(WriteProfileStringA("lptbidi", port.c_str(), entry.c_str()));
        configured_.push_back(port);
    }

    // Reads until the printer's end marker, within a bounded number of reads.
    std::string ReadReport(uint32_t channel, uint32_t capacity) {
        std::string all;
        for (int i = 0; i < 1000; ++i) {
            char buffer[256];
            uint32_t count = 0xDEAD;
            if (read_(channel, buffer, capacity, &count) == 0) {
                ADD_FAILURE() << "read failed";
                return all;
            }
            EXPECT_LE(count, capacity);
            all.append(buffer, count);
            if (all.size() >= 2 && all.compare(all.size() - 2, 2, "\x1b ") == 0) {
                return all;
            }
        }
        ADD_FAILURE() << "no end marker in " << all.size() << " bytes";
        return all;
    }

    std::string target_;
    LptBidiOpenProc open_ = nullptr;
    LptBidiCloseProc close_ = nullptr;
    LptBidiDeviceIdProc deviceId_ = nullptr;
    LptBidiWriteProc write_ = nullptr;
    LptBidiReadProc read_ = nullptr;
    LptBidiConditionProc condition_ = nullptr;

private:
    template <class Proc>
    Proc Entry(const char* name) {
        FARPROC proc = GetProcAddress(module_, name);
        EXPECT_NE(proc, nullptr) << name;
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(proc));
    }

    HMODULE module_ = nullptr;
    std::vector<std::string> configured_;
};

TEST_F(LptbidiDllPorts, DeviceIdWriteReadAndConditionOverTcp) {
    Configure("LPT1", target_);
    const uint32_t channel = open_(0, 0, "lpt1");
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(condition_(), lptsim::kConditionReady);

    char id[256];
    uint32_t length = 0;
    ASSERT_NE(deviceId_(channel, id, sizeof id, &length), 0u);
    EXPECT_NE(std::string(id, length).find(";MDL:LOCAL PRINTER 7;"), std::string::npos)
        << std::string(id, length);
    ASSERT_NE(deviceId_(channel, id, 4, &length), 0u);
    EXPECT_EQ(std::string(id, length), "MFG:");

    // Unprompted, the printer reports its status; small reads cut it up.
    const std::string report = ReadReport(channel, 3);
    EXPECT_EQ(report.rfind("\x1bS@", 0), 0u) << report;

    // Data longer than one request goes out in pieces, all of it taken.
    const std::string data(200000, 'x');
    uint32_t count = 0;
    ASSERT_NE(write_(channel, data.data(), static_cast<uint32_t>(data.size()), &count), 0u);
    EXPECT_EQ(count, data.size());
    EXPECT_NE(close_(channel), 0u);
    EXPECT_EQ(close_(channel), 0u);
    EXPECT_EQ(condition_(), lptsim::kConditionNoAnswer);
}

// Only a loopback endpoint, spelt exactly, is a TCP port entry; a Unix
// socket path has no stream on Windows.
TEST_F(LptbidiDllPorts, RefusesEntriesItCannotReachSafely) {
    const std::string endpoint = target_.substr(target_.find(':', 4) + 1);  // after "sim:tcp:"
    const std::string port = endpoint.substr(endpoint.find(':') + 1);
    const std::pair<const char*, std::string> entries[] = {
        {"LPT2", "sim:tcp:0.0.0.0:" + port}, {"LPT3", "sim:tcp:localhost:" + port},
        {"LPT4", "sim:tcp:127.1:" + port},   {"LPT5", "sim:tcp:127.0.0.1:0"},
        {"LPT6", "sim:/tmp/lpt.sock"},       {"LPT7", "usb:" + endpoint},
    };
    for (const auto& [name, entry] : entries) {
        Configure(name, entry);
        EXPECT_EQ(open_(0, 0, name), 0u) << entry;
        EXPECT_EQ(condition_(), lptsim::kConditionNoAnswer) << entry;
    }
    EXPECT_EQ(open_(0, 0, "LPT9"), 0u) << "no entry at all";
    uint32_t count = 0;
    char byte = 0;
    EXPECT_EQ(read_(4242, &byte, 1, &count), 0u);
    EXPECT_EQ(write_(4242, &byte, 1, &count), 0u);
    EXPECT_EQ(close_(4242), 0u);
}

}  // namespace
