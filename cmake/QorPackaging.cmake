# Install rules (packaging/) and the Debian package made by CPack:
#   cpack -G DEB --config <build>/CPackConfig.cmake
# scripts/package.sh builds it from a clean tree in Release.
include(GNUInstallDirs)

set(QOR_RELEASE_DATE "2026-12-19" CACHE STRING "Release date of this version (YYYY-MM-DD)")
set(QOR_HOMEPAGE "https://qorplus.example" CACHE STRING "The program's web site")
set(QOR_SCREENSHOT_URL "${QOR_HOMEPAGE}/docs/main-window.png" CACHE STRING
    "Address of the main window's picture (docs/main-window.png) for the AppStream data")
set(QOR_PACKAGE_VENDOR "QOR Plus")
set(CPACK_PACKAGE_CONTACT "QOR Plus Support <support@qorplus.example>")

add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorplus)
set(CPACK_PACKAGE_VENDOR "${QOR_PACKAGE_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds new vehicle listings for dealers as they appear")
set(CPACK_PACKAGE_DESCRIPTION
    "QOR Plus follows the data service's feed of marketplace listings for eight
vehicle classes, checks every listing against the dealer's search masks and
shows each new hit at once, with sound, desktop, e-mail and phone
notifications. Parked offers are kept in a local database and watched for
price changes and removal. Its user interface is German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QOR_HOMEPAGE}")
# Libraries the programs link come from dpkg-shlibdeps; these are used at
# run time without being linked: the sound back end's GStreamer plugins
# (MP3 decoder, PulseAudio output), xdg-open for links and folders, Qt's
# German texts, and Qt's SVG image plugin (the window icon drawn from the
# mark where the icon theme has none).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, xdg-utils, qt6-translations-l10n, libqt6svg6")
# The location of the machine, where a source of it exists.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6positioning6-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
