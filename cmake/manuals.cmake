# The manual pages: scdoc sources in doc/man/ made into roff at build time
# when scdoc is found, installed into the man1 section.
find_program(SCDOC scdoc)
if(NOT SCDOC)
    message(STATUS "scdoc not found: the manual pages are neither built nor installed")
    return()
endif()
file(GLOB ksv_manual_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man/*.scd)
set(ksv_manuals)
foreach(source ${ksv_manual_sources})
    get_filename_component(page ${source} NAME_WE)
    get_filename_component(section_name ${source} NAME_WLE)
    set(roff ${PROJECT_BINARY_DIR}/man/${section_name})
    add_custom_command(OUTPUT ${roff}
                       COMMAND ${SCDOC} < ${source} > ${roff}
                       DEPENDS ${source}
                       COMMENT "Manual page ${section_name}" VERBATIM)
    list(APPEND ksv_manuals ${roff})
endforeach()
add_custom_target(ksv_manuals ALL DEPENDS ${ksv_manuals})
install(FILES ${ksv_manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT service)
