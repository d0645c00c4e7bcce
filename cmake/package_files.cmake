# pkg-config files for each library and the CMake package ksv with one
# component and imported target per library.
include(CMakePackageConfigHelpers)

set(ksv_pc_rastenc32 "ksv-rastenc32;The raster-line encoders and curve converters")
set(ksv_pc_dibops32 "ksv-dibops32;The DIB raster operations")
set(ksv_pc_wmkdraw32 "ksv-wmkdraw32;The watermark drawing library;ksv-win32")
set(ksv_pc_ksvwin32 "ksv-win32;The platform layer's kernel and GDI calls")
set(ksv_pc_ksvclient "ksvclient;The client calls of the printer status service")
# The files name the prefix relative to their own folder, so that a tree
# installed anywhere or unpacked from a package is found as it lies.
file(RELATIVE_PATH KSV_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KSV_PC_TO_PREFIX "${KSV_PC_TO_PREFIX}")
foreach(library ${KSV_LIBRARIES})
    list(GET ksv_pc_${library} 0 KSV_PC_NAME)
    list(GET ksv_pc_${library} 1 KSV_PC_DESCRIPTION)
    # The watermark library draws on the shared layer's device contexts.
    set(KSV_PC_REQUIRES)
    list(LENGTH ksv_pc_${library} fields)
    if(fields GREATER 2)
        list(GET ksv_pc_${library} 2 KSV_PC_REQUIRES)
    endif()
    set(KSV_PC_LIBRARY ${library})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/ksv-library.pc.in
                   ${PROJECT_BINARY_DIR}/install-files/${KSV_PC_NAME}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/install-files/${KSV_PC_NAME}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

set(KSV_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ksv)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ksvConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/install-files/ksvConfig.cmake
                              INSTALL_DESTINATION ${KSV_CMAKEDIR}
                              PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install-files/ksvConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install-files/ksvConfig.cmake
              ${PROJECT_BINARY_DIR}/install-files/ksvConfigVersion.cmake
        DESTINATION ${KSV_CMAKEDIR} COMPONENT development)
