# The Debian package built by `make package` (CPack): lareo_<version>_amd64.deb.
# Shared libraries come from the binaries (dpkg-shlibdeps, which also brings the
# X11 platform plugin with Qt GUI, and the PDF and barcode libraries with the
# bill reader in libexec/lareo); the QML modules the screens import and
# the OFX library (opened on the first statement read) are
# loaded at run time, so they are named here. The program loads no Qt
# translation catalogue.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lareo)
set(CPACK_PACKAGE_VENDOR "Lareo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "day-to-day money for the whole household")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lareo helps a family look after its day-to-day money: it records what came
in and what went out, keeps the fixed monthly bills, the instalment purchases
and the debts, and shows how much can still be spent today and on each
remaining day of the month. All data stays in one SQLite file on the
computer, with automatic backups, copies to a USB stick and a restore that
can be undone. The screens are in Brazilian Portuguese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LAREO_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LAREO_SITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qt6-translations-l10n, libxlsxwriter4, libofx7")
# The desktop's own file dialogs: its portal with a backend, or Qt's GTK theme.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-wayland, xdg-desktop-portal, xdg-desktop-portal-gtk | xdg-desktop-portal-backend, qt6-gtk-platformtheme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
