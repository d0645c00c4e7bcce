// Named mappings shared between processes, view sizes and lifetimes.
#include "platform/kernel/mapping.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/faults.h"
#include "platform/base/handles.h"
#include "platform/kernel/last_error.h"
#include "tests/platform/kernel/private_runtime.h"
#include "tests/platform/kernel/view_bytes.h"

namespace {

TEST(KernelMapping, AnotherProcessSeesAndWritesTheSameBytes) {
    PrivateRuntime runtime;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10715,
                                        "fmap_getportinfo_l");
    ASSERT_NE(mapping, 0u);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view_bytes(view), 10715u);
    EXPECT_EQ(view[10714], 0);
    std::strcpy(view, "LPT1");
    pid_t child = fork();
    if (child == 0) {
        HANDLE opened = OpenFileMappingA(FILE_MAP_WRITE, TRUE, "fmap_getportinfo_l");
        auto* v = static_cast<char*>(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 0));
        bool ok = v != nullptr && view_bytes(v) == 10715 && std::strcmp(v, "LPT1") == 0;
        if (ok) {
            v[10714] = 'x';
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(view[10714], 'x');
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST(KernelMapping, ViewsKeepTheMappingAfterItsHandleCloses) {
    PrivateRuntime runtime;
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "fmap_x_l");
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    CloseHandle(mapping);
    // The handle is closed and only the view holds the object, yet the name can still be opened.
    HANDLE again = OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_x_l");
    EXPECT_NE(again, 0u);
    CloseHandle(again);
    UnmapViewOfFile(view);
    // With the second handle closed and the view unmapped nothing holds the object, and its name
    // goes with it.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "fmap_x_l"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::Mapping), 0u);
    EXPECT_EQ(platform::live_objects(platform::ObjectKind::View), 0u);
}

TEST(KernelMapping, CreatingAnExistingNameKeepsItsSize) {
    PrivateRuntime runtime;
    HANDLE a = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, "m");
    HANDLE b = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 9000, "m");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    void* view = MapViewOfFile(b, FILE_MAP_WRITE, 0, 0, 0);
    EXPECT_EQ(view_bytes(view), 4u);
    EXPECT_EQ(MapViewOfFile(b, FILE_MAP_WRITE, 0, 0, 5), nullptr);
    UnmapViewOfFile(view);
    CloseHandle(a);
    CloseHandle(b);
}

TEST(KernelMapping, RefusedRequests) {
    PrivateRuntime runtime;
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "z"), 0u);
    EXPECT_EQ(CreateFileMappingA(0x100, nullptr, PAGE_READWRITE, 0, 8, "z"), 0u);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 0, "z"), 0u);
    platform::fail_next(platform::Fault::Mapping);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "z"), 0u);
    EXPECT_EQ(MapViewOfFile(0x1234, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    HANDLE ro = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 8, nullptr);
    EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    void* view = MapViewOfFile(ro, FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(view, nullptr);
    UnmapViewOfFile(view);
    CloseHandle(ro);
    EXPECT_EQ(view_bytes(nullptr), 0u);
}

}  // namespace
