# The Windows build's tests, run under Wine: the library tests that need no
# platform layer, on the same sources as the Linux build (test sources in
# tests/win32/ and beside the Linux tests).
foreach(source bit_writer curves encoder_vectors output_digest simd_analysis tables tiers)
    ksv_win32_test(tests/rastenc/rastenc_${source}_test.cpp LIBS ksv_rastenc ksv_rastdec)
endforeach()
foreach(source differential pixel rop3 spans stretch text)
    ksv_win32_test(tests/dibops/dibops_${source}_test.cpp LIBS ksv_dibops)
endforeach()
foreach(source bitmap_header frame_geometry path_replay placement)
    ksv_win32_test(tests/wmkdraw/wmkdraw_${source}_test.cpp LIBS ksv_wmkdraw)
endforeach()
ksv_win32_test(tests/win32/records16_test.cpp LIBS ksv_dibops ksv_wmkdraw)

# The DLLs themselves: export tables, the load rule, calls after a stand-in
# thunk connection.
ksv_win32_test(tests/win32/deliverable_dlls_test.cpp LIBS)
target_sources(deliverable_dlls_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/win32/dll_image.cpp)
target_link_libraries(deliverable_dlls_test PRIVATE gdi32)
add_dependencies(deliverable_dlls_test rastenc32 dibops32 wmkdraw32)

# The Windows half of the GDI comparison (tests/win32/compare_gdi.sh).
add_executable(gdi_scenes ${PROJECT_SOURCE_DIR}/tests/win32/gdi_scenes.cpp)
target_include_directories(gdi_scenes PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gdi_scenes PRIVATE ksv_wmkdraw gdi32)
set(KSV_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build/plain CACHE PATH
    "The Linux build whose gdi_scenes draws through our GDI layer")
add_test(NAME win32.gdi_comparison
         COMMAND ${PROJECT_SOURCE_DIR}/tests/win32/compare_gdi.sh ${KSV_LINUX_BUILD}/bin/gdi_scenes
                 $<TARGET_FILE:gdi_scenes> ${PROJECT_BINARY_DIR}/gdi_comparison)
set_tests_properties(win32.gdi_comparison PROPERTIES SKIP_RETURN_CODE 77
                     ENVIRONMENT KSV_WIN32_BUILD=${PROJECT_BINARY_DIR})

# KSVMGR.EXE through a Windows client, beside the Linux build's printersim
# for the network printer it watches.
add_executable(ksvmgr_win32_test ${PROJECT_SOURCE_DIR}/tests/win32/ksvmgr_win32_test.cpp
                                 ${PROJECT_SOURCE_DIR}/tests/win32/dll_image.cpp)
target_include_directories(ksvmgr_win32_test PRIVATE ${PROJECT_SOURCE_DIR}
                                                     ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(ksvmgr_win32_test PRIVATE gtest gmock gtest_main)
add_dependencies(ksvmgr_win32_test ksvmgr)
add_test(NAME win32.ksvmgr_win32_test
         COMMAND ${PROJECT_SOURCE_DIR}/tests/win32/with_printersim.sh ${KSV_LINUX_BUILD}/bin/printersim
                 ${PROJECT_SOURCE_DIR}/tests/win32/net_printer.scenario
                 $<TARGET_FILE:ksvmgr_win32_test> --gtest_brief=1)
set_tests_properties(win32.ksvmgr_win32_test PROPERTIES ENVIRONMENT KSV_WIN32_BUILD=${PROJECT_BINARY_DIR})

# The parallel port under Wine: LPTBIDI.DLL itself, and KSVMGR.EXE watching
# and suspending the local port LPT1, each beside its own printersim that
# serves the parallel side on loopback TCP. These and the test above share
# the prefix's desktop (one service) and WIN.INI, so they take turns.
add_executable(lptbidi_win32_test ${PROJECT_SOURCE_DIR}/tests/win32/lptbidi_win32_test.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/win32/dll_image.cpp)
target_include_directories(lptbidi_win32_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(lptbidi_win32_test PRIVATE gtest gmock gtest_main)
add_dependencies(lptbidi_win32_test lptbidi)
set(ksv_with_lpt_printer ${PROJECT_SOURCE_DIR}/tests/win32/with_lpt_printersim.sh
    ${KSV_LINUX_BUILD}/bin/printersim ${PROJECT_SOURCE_DIR}/tests/win32/lpt_printer.scenario)
add_test(NAME win32.lptbidi_win32_test
         COMMAND ${ksv_with_lpt_printer} $<TARGET_FILE:lptbidi_win32_test> --gtest_brief=1)
add_test(NAME win32.ksvmgr_local_port
         COMMAND ${ksv_with_lpt_printer} $<TARGET_FILE:ksvmgr_win32_test> --gtest_brief=1
                 --gtest_filter=KsvmgrWin32LocalPort.*)
set_tests_properties(win32.lptbidi_win32_test win32.ksvmgr_local_port PROPERTIES
                     ENVIRONMENT KSV_WIN32_BUILD=${PROJECT_BINARY_DIR})
set_tests_properties(win32.ksvmgr_win32_test win32.ksvmgr_local_port win32.lptbidi_win32_test
                     PROPERTIES RESOURCE_LOCK ksv_wine_desktop_and_win_ini)
