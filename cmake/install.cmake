# What is installed and where (GNUInstallDirs), the pkg-config files, the
# CMake package and the Debian packages. Three components: runtime (the
# shared libraries), development (headers, link names, package files) and
# service (ksvmgr with what it loads beside itself, the tools, manuals, the
# user unit and the documents).

set(KSV_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/ksv)
set(KSV_LIBRARIES rastenc32 dibops32 wmkdraw32 ksvwin32 ksvclient)

# Programs in bin/ find the libraries in lib/ of the same tree, wherever it
# was installed or unpacked.
file(RELATIVE_PATH ksv_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(ksvctl PROPERTIES INSTALL_RPATH "$ORIGIN/${ksv_bin_to_lib}")

install(TARGETS ${KSV_LIBRARIES}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development)
install(FILES ${KSV_PUBLIC_HEADERS}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ksv COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ksv/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ksv COMPONENT development
        FILES_MATCHING PATTERN "*.h")

# ksvmgr and lptquery load the parallel-port library, and ksvmgr the model
# data libraries and their deployment file, from the folder of the program
# file itself (the link in bin/ resolved), so all of them live together.
# The loaded libraries are opened by their unversioned names.
install(TARGETS ksvmgr lptquery RUNTIME DESTINATION ${KSV_LIBEXECDIR} COMPONENT service)
install(TARGETS lptbidi wdxc7
        LIBRARY DESTINATION ${KSV_LIBEXECDIR} COMPONENT service NAMELINK_COMPONENT service)
install(FILES ${PROJECT_SOURCE_DIR}/models/wdxmodels.txt DESTINATION ${KSV_LIBEXECDIR}
        COMPONENT service)
# The printing system's backend, where cupsd looks for backends. Mode 0755
# runs it as the printing system's own user (0700 would run it as root); it
# finds the parallel-port library beside ksvmgr and the client library in lib/.
set(KSV_BACKENDDIR lib/cups/backend)
file(RELATIVE_PATH ksv_backend_to_libexec ${CMAKE_INSTALL_PREFIX}/${KSV_BACKENDDIR}
     ${CMAKE_INSTALL_PREFIX}/${KSV_LIBEXECDIR})
file(RELATIVE_PATH ksv_backend_to_lib ${CMAKE_INSTALL_PREFIX}/${KSV_BACKENDDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(ksv PROPERTIES
    INSTALL_RPATH "$ORIGIN/${ksv_backend_to_libexec};$ORIGIN/${ksv_backend_to_lib}")
install(TARGETS ksv RUNTIME DESTINATION ${KSV_BACKENDDIR} COMPONENT service
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                    WORLD_EXECUTE)
file(RELATIVE_PATH ksv_bin_to_libexec ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KSV_LIBEXECDIR})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
foreach(program ksvmgr lptquery)
    file(CREATE_LINK ${ksv_bin_to_libexec}/${program} ${PROJECT_BINARY_DIR}/install-links/${program}
         SYMBOLIC)
    install(FILES ${PROJECT_BINARY_DIR}/install-links/${program}
            DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
endforeach()
install(TARGETS ksvctl printersim rastenc rastdec wmkdraw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT service)

# The user unit names the program by its absolute path, known only when
# installing (a package installs under another prefix than a build).
install(CODE "set(KSV_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
configure_file(\"${PROJECT_SOURCE_DIR}/doc/ksvmgr.service.in\"
               \"${PROJECT_BINARY_DIR}/install-files/ksvmgr.service\" @ONLY)
file(INSTALL \"${PROJECT_BINARY_DIR}/install-files/ksvmgr.service\"
     DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")"
        COMPONENT service)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT service)

include(cmake/manuals.cmake)
include(cmake/package_files.cmake)
include(cmake/debian.cmake)
