# Project-wide build rules: warnings, sanitizers, library exports and tests.
# KSV_WERROR and the project version come from the top CMakeLists.txt.

include(GoogleTest)

option(KSV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wundef)
if(KSV_WERROR)
    add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 reports overlaps and overflows inside std::string and
    # std::vector's own copies that cannot happen. The optimised (benchmark)
    # build leaves these two out; the plain and sanitizer builds keep them.
    add_compile_options($<$<CONFIG:Release>:-Wno-restrict> $<$<CONFIG:Release>:-Wno-stringop-overflow>)
endif()
if(KSV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer needs clang; the sanitizer build uses it, the plain build does not.
# There every object carries coverage counters, so that a fuzzer sees what it
# reaches in the ordinary libraries; programs other than fuzzers take the
# counters' callbacks from the sanitizer runtime.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KSV_SANITIZE)
    set(KSV_FUZZ ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
else()
    set(KSV_FUZZ OFF)
endif()
# One line per fuzzer for `./run.sh fuzz`: name, program, seed folder and
# dictionary (or "-").
set(KSV_FUZZERS_LIST ${PROJECT_BINARY_DIR}/fuzzers.txt)
file(WRITE ${KSV_FUZZERS_LIST} "")

# Adds a child folder when it has a CMakeLists.txt.
function(ksv_add_folder folder)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
        add_subdirectory(${folder})
    endif()
endfunction()

# Adds every child folder of the current one that has a CMakeLists.txt.
function(ksv_add_child_folders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child})
            ksv_add_folder(${child})
        endif()
    endforeach()
endfunction()

# A static library of build-time code (the platform layer): every
# .cpp of the current folder, headers included from the repository root.
function(ksv_static_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        # Headers only so far; becomes a static library with its first .cpp.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# A shared library that exports exactly the named C functions:
# a linker version script hides everything else, and a test checks the
# dynamic symbol table against the list.
function(ksv_export_library name)
    cmake_parse_arguments(ARG "" "" "EXPORTS;SOURCES;LIBS" ${ARGN})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    list(JOIN ARG_EXPORTS "; " joined)
    file(WRITE ${script} "{\n  global: ${joined};\n  local: *;\n};\n")
    add_library(${name} SHARED ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS ${script}
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    target_link_options(${name} PRIVATE -Wl,--version-script=${script} -Wl,--no-undefined)
    if(KSV_SANITIZE)
        # The sanitizer runtime lives in the program that loads the library.
        target_link_options(${name} PRIVATE -Wl,-z,undefs)
    endif()
    list(JOIN ARG_EXPORTS "," expected)
    add_test(NAME ${name}.exports
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/check_exports.sh $<TARGET_FILE:${name}> ${expected})
endfunction()

# A deliverable library NAME (rastenc32, dibops32, wmkdraw32) made of every
# .cpp in its SOURCES folders (relative to the current one; `.` is itself):
# - ksv_<NAME without 32>: that code as a static library, which tests, tools
#   and benchmarks link;
# - NAME: the shared library of ksv_export_library, the same code with the
#   DLL start-up, exporting exactly the EXPORTS names. They are defined in
#   the folder's exports.cpp, the one file compiled with default visibility.
# Both libraries link LIBS; the shared one links SHARED_LIBS instead when
# given (the shared platform layer in place of its static parts).
function(ksv_deliverable name)
    cmake_parse_arguments(ARG "" "" "EXPORTS;SOURCES;LIBS;SHARED_LIBS" ${ARGN})
    if(NOT ARG_SHARED_LIBS)
        set(ARG_SHARED_LIBS ${ARG_LIBS})
    endif()
    set(sources)
    foreach(folder ${ARG_SOURCES})
        get_filename_component(folder ${folder} ABSOLUTE)
        file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    set(exports ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp)
    if(NOT exports IN_LIST sources)
        message(FATAL_ERROR "${name}: its exports belong in ${exports}")
    endif()
    set_source_files_properties(${exports} PROPERTIES COMPILE_OPTIONS -fvisibility=default)

    set(objects ${name}_objects)
    add_library(${objects} OBJECT ${sources})
    target_include_directories(${objects} PUBLIC ${PROJECT_SOURCE_DIR})
    # The public header takes its layout checks and calling convention from
    # the contract's headers.
    target_link_libraries(${objects} PUBLIC ksv_contract ${ARG_LIBS})
    set_target_properties(${objects} PROPERTIES
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # Functions start on cache lines, so that the speed of a hot loop does not
    # shift with the size of unrelated code placed before it.
    target_compile_options(${objects} PRIVATE -falign-functions=64)

    string(REGEX REPLACE "32$" "" stem ${name})
    add_library(ksv_${stem} STATIC $<TARGET_OBJECTS:${objects}>)
    target_include_directories(ksv_${stem} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(ksv_${stem} PUBLIC ksv_contract ${ARG_LIBS})

    ksv_export_library(${name} EXPORTS ${ARG_EXPORTS}
                       SOURCES $<TARGET_OBJECTS:${objects}> $<TARGET_OBJECTS:ksv_dll_startup>
                       LIBS ${ARG_SHARED_LIBS})
    target_link_libraries(${name} PUBLIC ksv_contract)
endfunction()

# One GoogleTest program per *_test.cpp of the current folder, each linked
# with LIBS; the cases are discovered when CTest runs.
function(ksv_gtest_folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(source ${tests})
        get_filename_component(stem ${source} NAME_WE)
        set(target ${stem})
        add_executable(${target} ${source})
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES ENVIRONMENT "KSV_BUILD_DIR=${PROJECT_BINARY_DIR}")
    endforeach()
endfunction()

# A libFuzzer target (sanitizer build only) and a short CTest run of it.
# CORPUS is its seed folder in the tree and DICT its dictionary, both
# relative to the current folder and optional. Runs start from a working
# corpus in the build folder, to which libFuzzer adds what it finds, with
# the tree's seeds read beside it, so the tree keeps only the small seeds.
# ENVIRONMENT (NAME=VALUE settings) and OPTIONS (libFuzzer flags) apply to
# the short run only.
function(ksv_fuzzer name)
    cmake_parse_arguments(ARG "" "SECONDS;CORPUS;DICT" "SOURCES;LIBS;ENVIRONMENT;OPTIONS" ${ARGN})
    if(NOT KSV_FUZZ)
        return()
    endif()
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS 20)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})

    set(work ${PROJECT_BINARY_DIR}/fuzz-work/${name})
    file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
    set(inputs ${work}/corpus)
    set(options -artifact_prefix=${work}/artifacts/ ${ARG_OPTIONS})
    set(seeds -)
    set(dict -)
    if(ARG_CORPUS)
        get_filename_component(seeds ${ARG_CORPUS} ABSOLUTE)
        if(NOT IS_DIRECTORY ${seeds})
            message(FATAL_ERROR "${name}: no seed folder ${seeds}")
        endif()
        list(APPEND inputs ${seeds})
    endif()
    if(ARG_DICT)
        get_filename_component(dict ${ARG_DICT} ABSOLUTE)
        if(NOT EXISTS ${dict})
            message(FATAL_ERROR "${name}: no dictionary ${dict}")
        endif()
        list(APPEND options -dict=${dict})
    endif()
    add_test(NAME ${name}.fuzz COMMAND ${name} -max_total_time=${ARG_SECONDS} -seed=1
             -print_final_stats=1 ${options} ${inputs})
    if(ARG_ENVIRONMENT)
        set_tests_properties(${name}.fuzz PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    file(APPEND ${KSV_FUZZERS_LIST} "${name} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name} ${seeds} ${dict}\n")
endfunction()

# A Google Benchmark program; `./run.sh bench` runs every one of them.
function(ksv_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
