// Model data libraries as Windows DLLs: the sample library WDXC7.DLL
// through the system loader, and KSVMGR.EXE loading the library of a
// printer's rule from its own folder for the status text of its log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "ksv/ksv.h"
#include "tests/win32/dll_image.h"
#include "tests/win32/win32_processes.h"

namespace {

using win32test::ProgramRun;

class SampleLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA((win32test::program_folder() + "WDXC7.DLL").c_str());
        ASSERT_NE(module_, nullptr);
        entry_ = reinterpret_cast<KsvWdxGetSimpleString>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, KSV_WDX_ENTRY_POINT)));
        ASSERT_NE(entry_, nullptr) << "the entry point under its plain name";
    }
    void TearDown() override {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    // The text for the record, or "(none)" when the library answers 0 (and
    // then leaves the buffer as it was).
    std::string TextOf(const KsvPrinterStatus& record, uint32_t size = KSV_WDX_TEXT_BYTES) {
        char buffer[KSV_WDX_TEXT_BYTES] = {};
        if (entry_(&record, buffer, size) == 0) {
            EXPECT_EQ(buffer[0], '\0');
            return "(none)";
        }
        return buffer;
    }

    HMODULE module_ = nullptr;
    KsvWdxGetSimpleString entry_ = nullptr;
};

TEST(SampleLibraryImage, ExportsTheEntryPointAlone) {
    win32test::DllImage image("WDXC7.DLL");
    ASSERT_NE(image.module(), nullptr);
    const win32test::ExportTable exports = image.exports();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports.begin()->second, KSV_WDX_ENTRY_POINT);
}

// Shift-JIS texts of the sample's conditions, as the library gives them.
constexpr const char* kTonerMissing =
    "\x83\x67\x83\x69\x81\x5B\x83\x7D\x83\x4B\x83\x57\x83\x93\x95\x73\x94\xF5";
constexpr const char* kFeedJam = "\x8B\x8B\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8";
constexpr const char* kOutputJam = "\x94\x72\x8E\x86\x95\x94\x8E\x86\x82\xC3\x82\xDC\x82\xE8";
constexpr const char* kComma = "\x81\x41";

TEST_F(SampleLibrary, NamesTheConditionsOfListAndSetStatuses) {
    KsvPrinterStatus record{};
    record.status = 107 + (84u << 16);
    record.statusList[0] = 40;
    record.statusList[1] = 44;
    record.statusListCount = 2;
    EXPECT_EQ(TextOf(record), std::string(kTonerMissing) + kComma + kFeedJam);

    KsvPrinterStatus set{};
    set.status = 106 | 1u << 16 | 1u << 22;
    EXPECT_EQ(TextOf(set), std::string(kTonerMissing) + kComma + kOutputJam);
}

TEST_F(SampleLibrary, LeavesPlainStatusesAndTextsThatDoNotFitToTheService) {
    KsvPrinterStatus record{};
    record.status = 36;
    EXPECT_EQ(TextOf(record), "(none)");
    record.status = 106 | 1u << 16;
    EXPECT_EQ(TextOf(record, static_cast<uint32_t>(std::strlen(kTonerMissing))), "(none)");
    EXPECT_EQ(TextOf(record, static_cast<uint32_t>(std::strlen(kTonerMissing) + 1)), kTonerMissing);
}

ProgramRun Ksvctl(const std::string& arguments) {
    return win32test::RunProgram("\"" + win32test::program_folder() + "KSVCTL.EXE\" " + arguments);
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A folder of its own for a copy of KSVMGR.EXE, with the deployment file
// and the library the service finds beside itself.
std::string ServiceFolderWith(const char* library, const std::string& deployment) {
    const std::string bin = win32test::program_folder();
    const std::string folder = bin + "model_service\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& name : {std::string("KSVMGR.EXE"), std::string(library)}) {
        if (!CopyFileA((bin + name).c_str(), (folder + name).c_str(), FALSE)) {
            return {};
        }
    }
    std::ofstream(folder + "wdxmodels.txt", std::ios::binary) << deployment;
    return folder;
}

// The simulated network printer (tests/win32/with_printersim.sh) reports
// the model the deployment names special; its description then selects
// the rule whose library names the status in the port's log.
TEST(ModelLibraryService, TheRulesLibraryBesideTheServiceNamesTheStatusInTheLog) {
    const char* address = std::getenv("KSV_TEST_PRINTER");
    if (address == nullptr) {
        GTEST_SKIP() << "no simulated printer (KSV_TEST_PRINTER)";
    }
    const std::string folder = ServiceFolderWith("WDXMARK.DLL",
                                                 "rule1.library=WDXMARK.DLL\r\n"
                                                 "rule1.description=Sample Network Printer\r\n"
                                                 "special.model=NET PRINTER 5\r\n"
                                                 "special.description=Sample Network Printer\r\n");
    ASSERT_FALSE(folder.empty());
    const std::string log = folder + "printer.log";
    DeleteFileA(log.c_str());
    win32test::ServiceProcess service(folder);
    ASSERT_NE(service.Window(), nullptr);
    const std::string port = address;
    ASSERT_EQ(Ksvctl("addport " + port).exitCode, 0u);
    ASSERT_EQ(Ksvctl("open " + port).exitCode, 0u);
    ASSERT_EQ(Ksvctl("setlog " + port + " --log \"" + log + "\"").exitCode, 0u);
    ASSERT_EQ(Ksvctl("setwatch " + port + " 400").exitCode, 0u);

    const ProgramRun status = Ksvctl("prninfo " + port + " --wait 8000");
    ASSERT_EQ(status.exitCode, 0u) << status.output << status.errors;
    EXPECT_NE(status.output.find("description: Sample Network Printer\r\n"), std::string::npos)
        << status.output;
    EXPECT_NE(status.output.find("modelClass: 120\r\n"), std::string::npos) << status.output;
    const std::string entries = FileText(log);
    EXPECT_NE(entries.find("  Status: 17, model data for status 17 of Sample Network Printer\r\n"),
              std::string::npos)
        << entries;

    // ksvctl reads the log where the port's settings put it.
    const ProgramRun shown = Ksvctl("log " + port);
    EXPECT_EQ(shown.exitCode, 0u) << shown.errors;
    EXPECT_NE(shown.output.find("  Status: 17, model data for status 17 of Sample Network Printer"),
              std::string::npos)
        << shown.output;

    EXPECT_EQ(Ksvctl("close 0x00010001").exitCode, 0u);
    EXPECT_TRUE(service.Ends());
}

}  // namespace
