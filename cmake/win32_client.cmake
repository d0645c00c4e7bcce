# KSVCTL.EXE: the client command line of tools/ksvctl over the system's own
# USER and KERNEL, with the client library's request lock (a named mutex)
# and service start (CreateProcessA) in their Windows forms. A console
# program beside KSVMGR.EXE.
set(ksvclient_dir ${PROJECT_SOURCE_DIR}/tools/ksvclient)
set(ksvctl_dir ${PROJECT_SOURCE_DIR}/tools/ksvctl)
add_library(ksv_client_win32 STATIC
            ${ksvclient_dir}/friendly.cpp ${ksvclient_dir}/request_exports.cpp
            ${ksvclient_dir}/request_lock_win32.cpp ${ksvclient_dir}/service_start_win32.cpp
            ${ksvctl_dir}/client.cpp ${ksvctl_dir}/shift_jis_win32.cpp)
target_include_directories(ksv_client_win32 PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)

# nlohmann-json is a header-only package of the host; its folder alone is
# reached, not the host's other headers.
set(KSV_JSON_HEADERS /usr/include/nlohmann CACHE PATH "The folder of the host's nlohmann/json.hpp")
set(ksv_json_include ${PROJECT_BINARY_DIR}/generated/json)
file(MAKE_DIRECTORY ${ksv_json_include})
file(CREATE_LINK ${KSV_JSON_HEADERS} ${ksv_json_include}/nlohmann SYMBOLIC)

add_library(ksv_platform_output STATIC ${PROJECT_SOURCE_DIR}/platform/output/standard_output.cpp)
target_include_directories(ksv_platform_output PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(ksvctl ${ksvctl_dir}/main.cpp ${ksvctl_dir}/report.cpp ${ksvctl_dir}/fields.cpp
                      ${ksvctl_dir}/watch.cpp ${ksvctl_dir}/status_gloss.cpp
                      ${ksvctl_dir}/console_win32.cpp)
target_include_directories(ksvctl PRIVATE ${ksv_json_include})
target_link_libraries(ksvctl PRIVATE ksv_client_win32 ksv_platform_output)
set_target_properties(ksvctl PROPERTIES OUTPUT_NAME KSVCTL SUFFIX ".EXE")

# Tests of KSVCTL.EXE and of the service's system calls under Wine. Every
# test that starts KSVMGR.EXE holds the one service of the Wine desktop.
add_library(ksv_win32_processes STATIC ${PROJECT_SOURCE_DIR}/tests/win32/win32_processes.cpp
                                       ${PROJECT_SOURCE_DIR}/tests/win32/dll_image.cpp)
target_include_directories(ksv_win32_processes PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
ksv_win32_test(tests/win32/ksvctl_win32_test.cpp LIBS ksv_win32_processes)
target_include_directories(ksvctl_win32_test PRIVATE ${ksv_json_include})
add_dependencies(ksvctl_win32_test ksvctl ksvmgr)
set_tests_properties(win32.ksvctl_win32_test PROPERTIES RESOURCE_LOCK ksv_wine_desktop_and_win_ini)
add_library(ksv_win32_udp_responder STATIC ${PROJECT_SOURCE_DIR}/tests/win32/udp_responder.cpp)
target_include_directories(ksv_win32_udp_responder PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ksv_win32_udp_responder PUBLIC ws2_32)
ksv_win32_test(tests/win32/ksvmgr_system_test.cpp LIBS ksv_win32_processes ksv_win32_udp_responder)
add_dependencies(ksvmgr_system_test ksvctl ksvmgr)
set_tests_properties(win32.ksvmgr_system_test PROPERTIES RESOURCE_LOCK ksv_wine_desktop_and_win_ini)

# The sample model data library (models/) as WDXC7.DLL beside KSVMGR.EXE, a
# fixture library that names every status, and their test, run beside the
# Linux build's printersim for the network printer whose model selects a
# library.
add_library(wdxc7 SHARED ${PROJECT_SOURCE_DIR}/models/wdx_sample.cpp ${PROJECT_SOURCE_DIR}/models/wdxc7.def)
target_include_directories(wdxc7 PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(wdxc7 PROPERTIES PREFIX "" OUTPUT_NAME WDXC7 SUFFIX ".DLL")
target_link_options(wdxc7 PRIVATE -Wl,--no-undefined)
configure_file(${PROJECT_SOURCE_DIR}/models/wdxmodels.txt ${PROJECT_BINARY_DIR}/bin/wdxmodels.txt COPYONLY)
add_library(wdxmark SHARED ${PROJECT_SOURCE_DIR}/tests/win32/wdx_marker.cpp
                           ${PROJECT_SOURCE_DIR}/tests/win32/wdx_marker.def)
target_include_directories(wdxmark PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(wdxmark PROPERTIES PREFIX "" OUTPUT_NAME WDXMARK SUFFIX ".DLL")

add_executable(model_library_win32_test ${PROJECT_SOURCE_DIR}/tests/win32/model_library_win32_test.cpp)
target_link_libraries(model_library_win32_test PRIVATE ksv_win32_processes gtest gmock gtest_main)
add_dependencies(model_library_win32_test wdxc7 wdxmark ksvctl ksvmgr)
add_test(NAME win32.model_library_win32_test
         COMMAND ${PROJECT_SOURCE_DIR}/tests/win32/with_printersim.sh ${KSV_LINUX_BUILD}/bin/printersim
                 ${PROJECT_SOURCE_DIR}/tests/win32/net_printer.scenario
                 $<TARGET_FILE:model_library_win32_test> --gtest_brief=1)
set_tests_properties(win32.model_library_win32_test PROPERTIES
                     ENVIRONMENT KSV_WIN32_BUILD=${PROJECT_BINARY_DIR} RESOURCE_LOCK ksv_wine_desktop_and_win_ini)
