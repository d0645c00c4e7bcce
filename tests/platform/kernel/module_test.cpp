// Run-time libraries: name mapping, search beside the program, entry points.
#include "platform/kernel/module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

// The sample model data library, built beside the test programs.
constexpr char kSample[] = "WDXC7.DLL";

// Loads shared libraries under their Windows names, looks up entry points and frees them again. A
// name is first turned into a host file name, which is then sought beside the program, or in the
// named folder when a path is given. Teardown holds each test to the rule that every successful
// load is matched by one free.
class Modules : public ::testing::Test {
protected:
    void TearDown() override {
        // A fault armed but not used up would otherwise hit a later test.
        platform::clear_faults();
        EXPECT_EQ(platform::live_objects(platform::ObjectKind::Module), 0u);
    }
    PrivateRuntime runtime;
};

TEST_F(Modules, WindowsNamesMapToSharedObjects) {
    // Folders go with either kind of slash, letters become lower case and .dll is dropped, while
    // another extension stays: "A.DRV" gives "liba.drv.so".
    const std::pair<const char*, const char*> cases[] = {
        {"WDXC7.DLL", "libwdxc7.so"}, {"C:\\LIB\\Foo.Dll", "libfoo.so"}, {"bar", "libbar.so"},
        {"A.DRV", "liba.drv.so"},     {"dir/x.dll", "libx.so"},          {"", ""},
    };
    for (const auto& [windows, host] : cases) {
        EXPECT_EQ(platform::shared_object_name(windows), host) << windows;
    }
    EXPECT_EQ(platform::shared_object_name(nullptr), "");
}

TEST_F(Modules, ProgramFolderIsTheBuildBin) {
    const char* build = std::getenv("KSV_BUILD_DIR");
    // Has to stop the test, since a std::string cannot be built from a null pointer below.
    ASSERT_NE(build, nullptr);
    // Both sides are resolved first, so links or different spellings of one folder do not matter.
    EXPECT_EQ(std::filesystem::canonical(platform::executable_dir()),
              std::filesystem::canonical(std::string(build) + "/bin"));
}

TEST_F(Modules, LoadsBesideTheProgramAndFindsEntryPoints) {
    const HMODULE module = LoadLibraryA(kSample);
    ASSERT_NE(module, 0u) << "the sample model data library must be built";
    EXPECT_NE(GetProcAddress(module, "WdxGetSimpleString"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    // A small number in place of a name asks for an entry by ordinal. It is no address to read
    // from, and the answer is null.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(6)), nullptr);
    const HMODULE second = LoadLibraryA("wdxc7");
    EXPECT_NE(second, 0u);
    // Two loads of one library give separate handles, so freeing the first leaves the second
    // usable.
    EXPECT_NE(second, module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_NE(GetProcAddress(second, "WdxGetSimpleString"), nullptr);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(second, "WdxGetSimpleString"), nullptr);
}

TEST_F(Modules, PathNamesLookInThatFolderOnly) {
    const std::string folder = runtime.root() + "/drive_c/LIBS";
    std::filesystem::create_directories(folder);
    // The library exists beside the program, yet a name with a path must not fall back to it.
    // C:\LIBS is the drive_c/LIBS folder made above.
    EXPECT_EQ(LoadLibraryA("C:\\LIBS\\WDXC7.DLL"), 0u);
    std::filesystem::copy_file(platform::executable_dir() + "/libwdxc7.so",
                               folder + "/libwdxc7.so");
    const HMODULE module = LoadLibraryA("C:\\LIBS\\WDXC7.DLL");
    EXPECT_NE(module, 0u);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Modules, MissingLibrariesAndFaults) {
    EXPECT_EQ(LoadLibraryA("NOSUCHLIBRARY.DLL"), 0u);
    EXPECT_EQ(LoadLibraryA(""), 0u);
    EXPECT_EQ(LoadLibraryA(nullptr), 0u);
    platform::fail_next(platform::Fault::Library);
    EXPECT_EQ(LoadLibraryA(kSample), 0u);
    // The same load now succeeds: the fault covered one attempt only.
    const HMODULE module = LoadLibraryA(kSample);
    EXPECT_NE(module, 0u);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(0));
}

}  // namespace
