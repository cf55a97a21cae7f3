# What `cmake --install` puts under the prefix, and the Debian package cpack makes of it:
#
#   bin/twinestep
#   share/twinestep/assets/, share/twinestep/twinestep-host.jar   (found from the binary)
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man6/
#   share/doc/twinestep/   licences, third-party notices, changelog
include(GNUInstallDirs)

set(TWINESTEP_APP_ID jp.kirune.Twinestep)
set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/ports/sdl/packaging)

if(TARGET twinestep)
    install(TARGETS twinestep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/twinestep/assets)
if(TARGET twinestep-host)
    install(FILES ${CMAKE_BINARY_DIR}/host/twinestep-host.jar
            DESTINATION ${CMAKE_INSTALL_DATADIR}/twinestep)
endif()

install(FILES ${PACKAGING_DIR}/${TWINESTEP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/${TWINESTEP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/twinestep_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME twinestep.png)
endforeach()

# Debian wants manual pages compressed, reproducibly (no name, no time).
set(MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/packaging/twinestep.6.gz)
add_custom_command(OUTPUT ${MAN_PAGE_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${PACKAGING_DIR}/twinestep.6 > ${MAN_PAGE_GZ}
    DEPENDS ${PACKAGING_DIR}/twinestep.6 VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${MAN_PAGE_GZ})
install(FILES ${MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES.md
              ${CMAKE_SOURCE_DIR}/assets/fonts/main_font.LICENSE.txt ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/twinestep)
# Debian's place for the licence of everything in the package.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/twinestep RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinestep)
set(CPACK_PACKAGE_VENDOR "Twinestep developers")
set(CPACK_PACKAGE_CONTACT "Twinestep developers <twinestep@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch arcade game: steer a rope through obstacles")
set(CPACK_PACKAGE_DESCRIPTION "While a finger (mouse button, key) is down the head of the rope climbs,
otherwise it falls; the field scrolls and ten kinds of obstacles stand in
the way. Stages, rope skins, saved progress and a tutorial.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY twinestep)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, with their versions, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop Java host needs a Java runtime; without one the game plays on and logs its calls.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-jre-headless | java11-runtime-headless")
set(CPACK_STRIP_FILES ON)
include(CPack)
