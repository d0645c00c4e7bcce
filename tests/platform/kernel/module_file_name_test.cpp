// GetModuleFileNameA: the running program, a loaded library, short buffers
// and handles that name no module.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/module.h"
#include "tests/platform/kernel/private_runtime.h"

namespace {

std::string FileName(HMODULE module) {
    char name[4096];
    const DWORD n = GetModuleFileNameA(module, name, sizeof name);
    return n > 0 && n < sizeof name ? std::string(name, n) : std::string();
}

TEST(ModuleFileName, TheProgramAndALoadedLibrary) {
    PrivateRuntime runtime;
    EXPECT_EQ(std::filesystem::canonical(FileName(0)),
              std::filesystem::canonical("/proc/self/exe"));
    const HMODULE library = LoadLibraryA("WDXC7.DLL");
    ASSERT_NE(library, 0u) << "the sample model data library must be built";
    const std::filesystem::path path = FileName(library);
    EXPECT_EQ(path.filename(), "libwdxc7.so");
    EXPECT_EQ(std::filesystem::canonical(path.parent_path()),
              std::filesystem::canonical(std::filesystem::path(FileName(0)).parent_path()));
    EXPECT_TRUE(FreeLibrary(library));
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(library, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ModuleFileName, ShortBuffersGetTheCutName) {
    const std::string whole = FileName(0);
    ASSERT_GT(whole.size(), 4u);
    char name[5];
    std::memset(name, 'x', sizeof name);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(0, name, sizeof name), sizeof name);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(name), whole.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameA(0, name, 0), 0u);
    EXPECT_EQ(name[0], whole[0]) << "nothing written with size 0";

    char exact[4096];
    EXPECT_EQ(GetModuleFileNameA(0, exact, static_cast<DWORD>(whole.size() + 1)), whole.size());
    EXPECT_EQ(std::string(exact), whole);
}

}  // namespace
