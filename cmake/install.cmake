# cmake --install and cpack -G DEB: the game folder is installed whole into one shared
# folder, with the programs linked onto the games path, a desktop entry, icons drawn from
# the game's own art, AppStream metainfo and the manual pages.
if(NOT TARGET zorbalon)
  return()
endif()

include(GNUInstallDirs)
set(ZORB_HOMEPAGE_URL "https://zorbalon.example.org/" CACHE STRING "Where the project lives")
set(ZORB_SCREENSHOT_URL "${ZORB_HOMEPAGE_URL}docs/screens/play.png" CACHE STRING
    "The AppStream screenshot, as published")
set(zorb_app_id org.zorbalon.Zorbalon)
set(zorb_shared_dir lib/games/zorbalon)  # the game folder every player's own folder lies over
set(zorb_install_out ${PROJECT_BINARY_DIR}/install-files)
set(ZORB_SHARED_FOLDER_MARKER .shared-game-folder)  # as platform/game_folder.h names it

# The programs are installed byte for byte as the game folder has them (already stripped):
# tallyr's sums were taken over these very files, so nothing may strip them again or
# rewrite their paths.
install(PROGRAMS ${zorb_shipped_zorbalon} ${zorb_shipped_tallyr} DESTINATION ${zorb_shared_dir})
install(FILES ${zorb_support_files} DESTINATION ${zorb_shared_dir})
file(WRITE ${zorb_install_out}/${ZORB_SHARED_FOLDER_MARKER}
     "An installed Zorbalon: each player's files go to $XDG_DATA_HOME/zorbalon.\n")
install(FILES ${zorb_install_out}/${ZORB_SHARED_FOLDER_MARKER} DESTINATION ${zorb_shared_dir})
foreach(program zorbalon tallyr)
  file(CREATE_LINK ../${zorb_shared_dir}/${program} ${zorb_install_out}/${program} SYMBOLIC)
  install(FILES ${zorb_install_out}/${program} DESTINATION games)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${zorb_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${zorb_app_id}.metainfo.xml.in
               ${zorb_install_out}/${zorb_app_id}.metainfo.xml @ONLY)
install(FILES ${zorb_install_out}/${zorb_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(page zorbalon tallyr)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.6 ${zorb_install_out}/${page}.6 @ONLY)
  install(FILES ${zorb_install_out}/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# The icon at the usual sizes, drawn by zorbtool from the built image set.
set(zorb_icons)
foreach(size 16 24 32 48 64 128 256)
  set(icon ${zorb_install_out}/icons/${size}x${size}/${zorb_app_id}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zorb_install_out}/icons/${size}x${size}
    COMMAND zorbtool icon ${ZORB_GAME_DIR}/zorbalon.img ${size} ${icon}
    DEPENDS zorbtool ${zorb_support_files})
  list(APPEND zorb_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${zorb_icons})

# The Debian package: zorbalon_VERSION_amd64.deb.
set(CPACK_PACKAGE_NAME zorbalon)
set(CPACK_PACKAGE_VENDOR "The Zorbalon project")
set(CPACK_PACKAGE_CONTACT "The Zorbalon project <${ZORB_HOMEPAGE_URL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: shoot down the marching invaders")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)  # see the programs above
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZORB_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the SDL2 runtime and libc, as dpkg-shlibdeps finds them
set(CPACK_GENERATOR DEB)
include(CPack)
