# `cpack -G DEB` in the build folder makes vortel_<version>_<arch>.deb. The libraries the
# programs link are found by dpkg-shlibdeps; the packages below are what they need besides
# (Qt's X11 platform plug-in, fonts for the windows' text, the mime database for file types).
set(CPACK_PACKAGE_NAME vortel)
set(CPACK_PACKAGE_VENDOR "Vortel developers")
set(CPACK_PACKAGE_CONTACT "Vortel developers <vortel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Music program that builds songs out of one-measure sample loops")
set(CPACK_PACKAGE_DESCRIPTION "Vortel chains up to 1024 one-measure patterns of twelve sample \
channels with drive, filter, panorama, slice and scratch effects, gate masks, cross-fades and a \
stereo delay, with a built-in drum machine and bassline sequencer. It plays in real time through \
PulseAudio, ALSA or JACK and renders songs to WAV files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_STRIP_FILES ON)
include(CPack)
