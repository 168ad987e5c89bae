# The Debian package, made by tools/scripts/package.sh (cpack -G DEB) from the install rules.
# Its dependencies: the libraries the executables link (dpkg-shlibdeps) and the packages of
# the data they read at run time, which no linking reveals.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fb-207)
set(CPACK_PACKAGE_VENDOR "FB-207 developers")
set(CPACK_PACKAGE_CONTACT "FB-207 developers <fb207@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of a Japanese route bus fare display")
set(CPACK_PACKAGE_DESCRIPTION "FB-207 draws the fare display at the front of a Japanese route
bus that charges by distance with numbered tickets (ticket numbers and seven-segment fares,
a vertical dot-matrix stop-name strip, the backlight) and drives it stop by stop from fare
data files through an operator console. It plays the chimes, speaks the stop announcements
and previews the printed ticket. hy3tool makes fare data from CSV or GTFS-JP feeds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(FB207_RUNTIME_DATA
    # the window system plug-in of Qt (only a recommendation of Qt's own packages)
    qt6-qpa-plugins
    # faces: seven-segment digits, the 16-dot stop names, the Japanese UI faces
    fonts-dseg xfonts-shinonome xfonts-intl-japanese fonts-ipafont-gothic fonts-ipafont-mincho
    # MIDI through FluidSynth with a General MIDI soundfont (/usr/share/sounds/sf2/default-GM.sf2)
    "timgm6mb-soundfont | sf2-soundfont-gm"
    # speech: MeCab's dictionary for kanji readings, eSpeak NG's Japanese voice
    mecab-ipadic-utf8 espeak-ng-data)
list(JOIN FB207_RUNTIME_DATA ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Standard buttons and dialogs in Japanese (qtbase_ja.qm); Open JTalk with its dictionary
# speaks Japanese with its accent once a voice file is installed (the voice itself is in
# Debian's contrib, so only suggested).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, open-jtalk, open-jtalk-mecab-naist-jdic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS hts-voice-nitech-jp-atr503-m001)
include(CPack)
