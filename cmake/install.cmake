# What `cmake --install` puts where: the program, its manual page (compressed),
# its bash completion and its documentation, under CMAKE_INSTALL_PREFIX (and
# DESTDIR), in the GNU directory layout.
include(GNUInstallDirs)

install(TARGETS jcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The picture module, where the program looks for it (see src/CMakeLists.txt).
install(TARGETS jcalc_pictures LIBRARY DESTINATION ${JCALC_PICTURE_MODULE_INSTALL_DIR})

# The manual page, compressed as manual pages are installed: gzip -n keeps the
# name and time stamp out of the archive, so the same page gives the same bytes.
find_program(JCALC_GZIP gzip REQUIRED)
set(JCALC_MAN_PAGE ${CMAKE_BINARY_DIR}/man/jcalc.1.gz)
add_custom_command(
  OUTPUT ${JCALC_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${JCALC_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/man/jcalc.1 > ${JCALC_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/man/jcalc.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(jcalc_man_page ALL DEPENDS ${JCALC_MAN_PAGE})
install(FILES ${JCALC_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The completion goes where bash-completion looks for it when that directory
# lies under the install prefix (a prefix of /usr), else into the same layout
# under the prefix's data directory (bash-completion also looks there for a
# program installed under that prefix).
set(JCALC_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_get_variable(JCALC_SYSTEM_COMPLETIONS_DIR bash-completion completionsdir)
  if(JCALC_SYSTEM_COMPLETIONS_DIR)
    cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${JCALC_SYSTEM_COMPLETIONS_DIR}" NORMALIZE
               JCALC_COMPLETIONS_UNDER_PREFIX)
    if(JCALC_COMPLETIONS_UNDER_PREFIX)
      cmake_path(RELATIVE_PATH JCALC_SYSTEM_COMPLETIONS_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
                 OUTPUT_VARIABLE JCALC_COMPLETIONS_DIR)
    endif()
  endif()
endif()
install(FILES ${CMAKE_SOURCE_DIR}/completion/jcalc DESTINATION ${JCALC_COMPLETIONS_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)
