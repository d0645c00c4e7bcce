# The 32-bit Windows build (mingw-w64, cmake/toolchain-mingw32.cmake): the
# three DLLs with their .def exports, and Windows test programs run under
# Wine. The top-level CMakeLists.txt hands over to this file on WIN32.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wundef -Werror)
# SSE2 as on x86-64, so that the vector paths build and floating point rounds
# as in the Linux build (the same digests); callers from 16-bit code or the
# system may hand over a stack aligned to 4 bytes only.
add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
# windows.h without its rarely used parts and without min/max macros.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
# The public headers (include/ksv/) are reached as "ksv/<name>.h" by all.
include_directories(${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/generated)

enable_testing()

# Programs beside the DLLs, so that they load the build's own.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/archive)

# GoogleTest from Debian's source package, built with this toolchain.
set(KSV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KSV_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -w)
endforeach()

# ThunkConnect32 lives in KERNEL32 but is missing from mingw's import
# library: an import library of our own names it, undecorated.
set(KSV_THUNK_DEF ${PROJECT_BINARY_DIR}/kernel32_thunk.def)
set(KSV_THUNK_IMPLIB ${PROJECT_BINARY_DIR}/archive/libkernel32_thunk.a)
file(WRITE ${KSV_THUNK_DEF} "LIBRARY KERNEL32.dll\nEXPORTS\n    ThunkConnect32@24\n")
add_custom_command(OUTPUT ${KSV_THUNK_IMPLIB}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/archive
                   COMMAND ${CMAKE_DLLTOOL} -k -d ${KSV_THUNK_DEF} -l ${KSV_THUNK_IMPLIB}
                   DEPENDS ${KSV_THUNK_DEF} VERBATIM)
add_custom_target(ksv_kernel32_thunk_implib DEPENDS ${KSV_THUNK_IMPLIB})
add_library(ksv_kernel32_thunk STATIC IMPORTED GLOBAL)
set_target_properties(ksv_kernel32_thunk PROPERTIES IMPORTED_LOCATION ${KSV_THUNK_IMPLIB})
add_dependencies(ksv_kernel32_thunk ksv_kernel32_thunk_implib)

# The platform code the libraries use beyond Win32 itself.
add_library(ksv_platform_base STATIC ${PROJECT_SOURCE_DIR}/platform/base/cpu_tiers.cpp)
target_include_directories(ksv_platform_base PUBLIC ${PROJECT_SOURCE_DIR})

# A deliverable NAME (rastenc32, ...) from every .cpp of its SOURCES folders:
# ksv_<stem> as a static library for the tests, and NAME as the upper-case
# .DLL exporting exactly what its folder's NAME.def lists.
function(ksv_win32_deliverable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    string(REGEX REPLACE "32$" "" stem ${name})
    set(folder ${PROJECT_SOURCE_DIR}/${stem})
    set(sources)
    foreach(sub ${ARG_SOURCES})
        file(GLOB found CONFIGURE_DEPENDS ${folder}/${sub}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    add_library(${name}_objects OBJECT ${sources})
    target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_objects PUBLIC ${ARG_LIBS})

    add_library(ksv_${stem} STATIC $<TARGET_OBJECTS:${name}_objects>)
    target_include_directories(ksv_${stem} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(ksv_${stem} PUBLIC ${ARG_LIBS})

    string(TOUPPER ${name} upper)
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects> ${folder}/${name}.def)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ksv_kernel32_thunk)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${upper} SUFFIX ".DLL"
                                             RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

ksv_win32_deliverable(rastenc32 SOURCES . thunk16 LIBS ksv_platform_base)
ksv_win32_deliverable(dibops32 SOURCES . thunk16 LIBS ksv_platform_base)
ksv_win32_deliverable(wmkdraw32 SOURCES . thunk16 LIBS ksv_platform_base gdi32)

# The decoders the stream tests check the encoders against.
file(GLOB rastdec_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/rastdec/*.cpp)
add_library(ksv_rastdec STATIC ${rastdec_sources})
target_include_directories(ksv_rastdec PUBLIC ${PROJECT_SOURCE_DIR})

# KSVMGR.EXE: the service's own code over the real USER, KERNEL, WinSock
# and MPR, a GUI program without a console.
file(GLOB_RECURSE printer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/service/printer/*.cpp)
add_library(ksv_printer STATIC ${printer_sources})
target_include_directories(ksv_printer PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(ksv_printer PUBLIC ws2_32 mpr)
file(GLOB service_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/service/*.cpp ${PROJECT_SOURCE_DIR}/service/requests/*.cpp
     ${PROJECT_SOURCE_DIR}/service/ports/*.cpp ${PROJECT_SOURCE_DIR}/service/monitoring/*.cpp
     ${PROJECT_SOURCE_DIR}/service/lifecycle/*.cpp ${PROJECT_SOURCE_DIR}/service/delivery/*.cpp)
add_library(ksv_service STATIC ${service_sources})
target_link_libraries(ksv_service PUBLIC ksv_printer)
add_executable(ksvmgr WIN32 ${PROJECT_SOURCE_DIR}/service/main/main.cpp
                            ${PROJECT_SOURCE_DIR}/service/main/window_class.cpp)
target_link_libraries(ksvmgr PRIVATE ksv_service)
set_target_properties(ksvmgr PROPERTIES OUTPUT_NAME KSVMGR SUFFIX ".EXE")

# LPTBIDI.DLL beside KSVMGR.EXE, which loads it at run time; its simulator
# backend reaches printersim over loopback TCP through WinSock.
ksv_win32_deliverable(lptbidi SOURCES . win32 LIBS ws2_32)
add_dependencies(ksvmgr lptbidi)

# One test program per source, run whole under Wine as one CTest test.
function(ksv_win32_test source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${PROJECT_SOURCE_DIR}/${source})
    target_include_directories(${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${stem} PRIVATE ${ARG_LIBS} gtest gmock gtest_main)
    add_test(NAME win32.${stem} COMMAND ${stem} --gtest_brief=1)
    set_tests_properties(win32.${stem} PROPERTIES ENVIRONMENT KSV_WIN32_BUILD=${PROJECT_BINARY_DIR})
endfunction()

include(${PROJECT_SOURCE_DIR}/cmake/win32_tests.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/win32_client.cmake)
