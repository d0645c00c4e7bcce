# Debian packages through CPack, one per component: libksv1 (the shared
# libraries), libksv-dev (headers, link names, pkg-config and CMake files,
# needing libksv1 of the same version) and ksv (the service and the tools).
# Library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ksv)
set(CPACK_PACKAGE_VENDOR "the ksv developers")
set(CPACK_PACKAGE_CONTACT "the ksv developers <ksv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENTS_ALL runtime development service)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(ksv_deb_version "${PROJECT_VERSION}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libksv1)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "${PROJECT_DESCRIPTION}: shared libraries\n The raster-line encoders, the DIB raster operations, the watermark\n library with the kernel and GDI layer it draws through, and the client\n library of the printer status service.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libksv-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libksv1 (= ${ksv_deb_version})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "${PROJECT_DESCRIPTION}: development files\n C and C++ headers, pkg-config files and the CMake package of the\n libraries.")
set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME ksv)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "libksv1 (= ${ksv_deb_version})")
# The watermark text's default face.
set(CPACK_DEBIAN_SERVICE_PACKAGE_RECOMMENDS fonts-ipaexfont-gothic)
set(CPACK_DEBIAN_SERVICE_DESCRIPTION
    "${PROJECT_DESCRIPTION}: service and tools\n ksvmgr, the printer status service, with its parallel-port and model\n data libraries; ksvctl, printersim, rastenc, wmkdraw and lptquery.")
# libksvclient is found in the runtime package being staged beside the
# others, wherever cpack is asked to stage them (read when cpack runs).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/install-files/cpack_project.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS \"\${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-Linux/runtime/usr/${CMAKE_INSTALL_LIBDIR}\")\n")
include(CPack)
