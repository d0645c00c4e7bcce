# Cross build for 32-bit Windows with the i686 mingw-w64 toolchain (posix
# threads, for std::mutex and std::thread). The runtime libraries are linked
# statically so that every .exe and .dll runs without further DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KSV_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KSV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KSV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KSV_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${KSV_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${KSV_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${KSV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine (see tests/win32/wine_run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine_run.sh)
