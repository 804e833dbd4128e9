# `make package` (cpack): a Debian package of what `cmake --install` puts under
# /usr, with the files a Debian package carries besides: the copyright file
# (made from LICENSE) and the changelog, both in the documentation directory.
# The package is native (its version is the project's, without a Debian
# revision), so its changelog is changelog.gz. Its dependencies come from the shared libraries the program links
# (dpkg-shlibdeps), plus the font the plots are drawn in.
set(JCALC_PACKAGE_MAINTAINER "jcalc authors <jcalc-authors@example.org>"
    CACHE STRING "The Maintainer field of the Debian package: Name <address>")

set(JCALC_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian)

# The copyright file in the machine-readable format: the MIT licence is
# "Expat" there, and the licence text is a continuation field (each line
# indented by one blank, an empty line written as " .").
file(READ ${CMAKE_SOURCE_DIR}/LICENSE JCALC_LICENSE_TEXT)
string(REGEX REPLACE "^MIT License\n\n" "" JCALC_LICENSE_TEXT "${JCALC_LICENSE_TEXT}")
string(REGEX REPLACE "\n+$" "" JCALC_LICENSE_TEXT "${JCALC_LICENSE_TEXT}")
string(REGEX REPLACE "^Copyright \\(c\\) ([^\n]*)\n\n" "" JCALC_LICENSE_BODY "${JCALC_LICENSE_TEXT}")
set(JCALC_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" JCALC_LICENSE_BODY "${JCALC_LICENSE_BODY}")
string(REPLACE "\n" "\n " JCALC_LICENSE_BODY "${JCALC_LICENSE_BODY}")
file(WRITE ${JCALC_DEBIAN_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: jcalc

Files: *
Copyright: ${JCALC_COPYRIGHT_HOLDER}
License: Expat
 ${JCALC_LICENSE_BODY}
")

# The changelog entry of the version, in the Debian format; its date honours SOURCE_DATE_EPOCH.
string(TIMESTAMP JCALC_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${JCALC_DEBIAN_DIR}/changelog @ONLY)
set(JCALC_CHANGELOG ${JCALC_DEBIAN_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${JCALC_CHANGELOG}
  COMMAND ${JCALC_GZIP} -9 -n -c ${JCALC_DEBIAN_DIR}/changelog > ${JCALC_CHANGELOG}
  DEPENDS ${JCALC_DEBIAN_DIR}/changelog
  VERBATIM)
add_custom_target(jcalc_debian_changelog ALL DEPENDS ${JCALC_CHANGELOG})

# These two belong to the package only: a plain `cmake --install` leaves them out.
install(FILES ${JCALC_DEBIAN_DIR}/copyright ${JCALC_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jcalc)
set(CPACK_PACKAGE_VENDOR "the jcalc authors")
set(CPACK_PACKAGE_CONTACT "${JCALC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal workbench for complex expressions and circuits")
set(CPACK_PACKAGE_DESCRIPTION
"jcalc is a full-screen workbench for engineers on an 80 x 25 terminal
screen: expressions in complex arithmetic over one-letter variables, a
calculator tape, stored expressions in files, an equation solver, plots of an
expression or of its image in the complex plane (shown as sixel or kitty
graphics or in braille characters, or written as PNG, PDF or SVG), and a
package of engineering programs: complex linear systems, polynomial roots,
harmonic analysis, the expansion theorem, the trapezoid method, the steady
state of a DC or AC circuit and the transient process of an RLC circuit.
The screen texts are Latvian.
.
Besides the workbench, it runs calculator lines, package programs and plots
from the command line, for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The program's files and the package's own: not the licence file of a plain
# install (the copyright file carries it).
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};jcalc;Unspecified;/"
    "${CMAKE_BINARY_DIR};jcalc;debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The terminal library is loaded at run time, so the dependency scan does not
# see it: it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, ${JCALC_CURSES_PACKAGE}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
