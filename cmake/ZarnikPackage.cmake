# The Debian package, made by `cpack -G DEB` (or the `package` target) from what cmake --install
# places: the program in /usr/bin, its data in /usr/share/zarnik, the manual page, and the
# copyright and changelog (doc/CMakeLists.txt). Its name, version and description are the
# project's own. lintian finds no error or warning in it (a test checks); of its notes, three are
# left on purpose: hardening-no-bindnow (binding every symbol at start would slow the start that
# loading libraries late has made quick), hardening-no-fortify-functions (the build does not
# define _FORTIFY_SOURCE) and binary-has-unneeded-section (.comment, which CMake's strip keeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarnik)
set(CPACK_PACKAGE_VENDOR "the zarnik developers")
set(CPACK_PACKAGE_CONTACT "${ZARNIK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training planner for distance runners")
# Lines of at most 80 characters, as the control file's extended description wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A keyboard-driven, full-screen planner for distance runners, in an 80 x 25"
  "terminal. The runner enters a profile and a goal race of any distance; the"
  "planner assesses the runner, designs a day-by-day program up to race day,"
  "rates how likely the goal is and suggests an attainable one."
  ""
  "The program is shown week by week, printed through CUPS or saved as text, and"
  "written as an iCalendar file for calendar programs. A training diary keeps"
  "each run beside the planned one, lists the weeks, charts the weekly distance"
  "and exports to CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Whatever the build type, a package holds no debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the linked libraries, as dpkg-shlibdeps finds them, and SQLite,
# which every diary needs but which is loaded only when the first one is opened.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0 (>= 3.31)")
# Printing, the calendar and zip archives load their libraries only when used
# (gzip's zlib too, which every Debian system has), so dpkg-shlibdeps cannot see them: without
# them the planner runs and says which is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libical3, libarchive13")
# The Linux console's mouse comes from its server, whose client library is loaded the same way.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpm")

include(CPack)
