# `make package`: a Debian package of the installed tree under /opt/memorant with the desktop
# integration of desktop/. Included last from the top-level CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME memorant)
set(CPACK_PACKAGE_VENDOR "The Memorant team")
set(CPACK_PACKAGE_CONTACT "The Memorant team <support@memorant.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary trainer for memorising foreign words")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Memorant drills the words of plain-text dictionaries in three exercises: choosing the right "
  "translation out of five, recalling a word, and typing every translation of a word.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://memorant.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# The files outside the tree (/usr/bin, /usr/share) go in through DESTDIR.
set(CPACK_SET_DESTDIR ON)
# One package with the tree and the desktop files, which a plain install leaves out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified desktop)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: the toolkit loads its window-system plug-ins and its own
# translations at run time, and the speech library reads its voices from eSpeak NG's data.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, espeak-ng-data, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
