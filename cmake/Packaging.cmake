# The Debian package, made by CPack's DEB generator from what `cmake --install` puts in place
# (scripts/package.sh drives it). Libraries the executable links come in through dpkg-shlibdeps;
# what it loads or starts at run time (QML modules, Qt's platform plugins, GStreamer elements,
# helper programs) is named here, since no linker sees it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrava-media-converter)
set(CPACK_PACKAGE_VENDOR "The Kestrava developers")
set(CPACK_PACKAGE_CONTACT "The Kestrava developers <hello@kestrava.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts and tidies local photos, videos and PDFs")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrava Media Converter is a desktop application that converts between
photo and video formats, reduces files to a target size, crops, renames
copies, embeds subtitles, extracts music, combines PDFs, renders PDF pages
to images and finds byte-identical duplicates. Everything runs locally and
originals are never changed. A local AI assistant can drive it through the
Model Context Protocol.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrava.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, \
qml6-module-qtquick-window, qt6-qpa-plugins, \
gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, \
ffmpeg, libjpeg-turbo-progs, procps, libsqlite3-0, libblkid1, libexiv2-27")
# Qt's own translations say its dialogs and shortcuts in the window's language, and the CJK fonts
# draw the Japanese and Chinese translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, gstreamer1.0-plugins-bad, qt6-translations-l10n, fonts-noto-cjk")
include(CPack)
