# cmake --install and cpack -G DEB: the game folder is installed whole into one shared
# folder, with the programs linked onto the users' path, a desktop entry, icons drawn from
# the game's own art, AppStream metainfo and the manual pages.
if(NOT TARGET zorbalon)
  return()
endif()

include(GNUInstallDirs)
# Builds configured before there was a homepage kept a made-up one in their cache.
if(ZORB_HOMEPAGE_URL STREQUAL "https://zorbalon.example.org/")
  unset(ZORB_HOMEPAGE_URL CACHE)
  unset(ZORB_SCREENSHOT_URL CACHE)
endif()
set(ZORB_HOMEPAGE_URL "" CACHE STRING
    "Where the project lives: the package's Homepage and the metainfo's address (none if empty)")
set(ZORB_SCREENSHOT_URL "" CACHE STRING "The AppStream screenshot, as published (none if empty)")
set(ZORB_MAINTAINER "The Zorbalon project <zorbalon@zorbalon.invalid>" CACHE STRING
    "The package's maintainer, as \"Name <address>\": whoever publishes the package")
# bin/ is on the path of a user's prefix (~/.local/bin) and of /usr/local; Debian keeps the
# games of its packages in /usr/games.
set(ZORB_PROGRAM_DIR bin CACHE STRING "Where cmake --install links the programs, under the prefix")
set(ZORB_PACKAGE_PROGRAM_DIR games CACHE STRING "Where the package links the programs, under /usr")
set(zorb_app_id org.zorbalon.Zorbalon)
set(zorb_shared_dir lib/games/zorbalon)  # the game folder every player's own folder lies over
set(zorb_install_out ${PROJECT_BINARY_DIR}/install-files)
set(ZORB_SHARED_FOLDER_MARKER .shared-game-folder)  # as dos/game_folder.h names it

# Made at configure time: the folder marker, the metainfo, the package's copyright.
file(WRITE ${zorb_install_out}/${ZORB_SHARED_FOLDER_MARKER}
     "An installed Zorbalon: each player's files go to $XDG_DATA_HOME/zorbalon.\n")
set(zorb_metainfo_links "")
if(ZORB_HOMEPAGE_URL)
  string(APPEND zorb_metainfo_links "  <url type=\"homepage\">${ZORB_HOMEPAGE_URL}</url>\n")
endif()
if(ZORB_SCREENSHOT_URL)
  string(APPEND zorb_metainfo_links "  <screenshots>\n    <screenshot type=\"default\">\n"
         "      <caption>Playing the first wave</caption>\n"
         "      <image>${ZORB_SCREENSHOT_URL}</image>\n    </screenshot>\n  </screenshots>\n")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/${zorb_app_id}.metainfo.xml.in
               ${zorb_install_out}/${zorb_app_id}.metainfo.xml @ONLY)
# Debian's machine-readable form, the licence text indented as its fields are.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zorb_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" zorb_copyright_line "${zorb_license}")
set(zorb_copyright "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission)" "\\1" zorb_license "${zorb_license}")
string(REGEX REPLACE "\n+$" "" zorb_license "${zorb_license}")
string(REPLACE "\n\n" "\n.\n" zorb_license "${zorb_license}")
string(REPLACE "\n" "\n " zorb_license " ${zorb_license}")
file(WRITE ${zorb_install_out}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Zorbalon\n\nFiles: *\nCopyright: ${zorb_copyright}\nLicense: Expat\n"
     "${zorb_license}\n")
# Copied into the build, so that an install reads nothing from the source.
set(zorb_desktop_template ${zorb_install_out}/${zorb_app_id}.desktop.in)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${zorb_app_id}.desktop.in ${zorb_desktop_template}
               COPYONLY)
set(zorb_lintian_overrides ${zorb_install_out}/lintian-overrides)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lintian-overrides ${zorb_lintian_overrides} COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/install_entry_points.cmake.in
               ${zorb_install_out}/entry_points.cmake @ONLY)

# Made at build time (the target install_files): the icon at the usual sizes, drawn by
# zorbtool from the built image set, and the manual pages and changelog compressed as
# Debian has them (gzip -9n: no name or time inside, so the same bytes at every build).
set(zorb_built_install_files)
set(zorb_icon_sizes 16 24 32 48 64 128 256)
foreach(size ${zorb_icon_sizes})
  set(icon ${zorb_install_out}/icons/${size}x${size}/${zorb_app_id}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zorb_install_out}/icons/${size}x${size}
    COMMAND zorbtool icon ${ZORB_GAME_DIR}/zorbalon.img ${size} ${icon}
    DEPENDS zorbtool ${zorb_support_files})
  list(APPEND zorb_built_install_files ${icon})
endforeach()
function(zorb_gzip_configured source output)
  configure_file(${source} ${output} @ONLY)
  add_custom_command(OUTPUT ${output}.gz
    COMMAND gzip -9n -c ${output} > ${output}.gz.new
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.gz.new ${output}.gz
    DEPENDS ${output})
endfunction()
foreach(page zorbalon tallyr)
  zorb_gzip_configured(${PROJECT_SOURCE_DIR}/packaging/${page}.6 ${zorb_install_out}/${page}.6)
  list(APPEND zorb_built_install_files ${zorb_install_out}/${page}.6.gz)
endforeach()
zorb_gzip_configured(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${zorb_install_out}/changelog)
list(APPEND zorb_built_install_files ${zorb_install_out}/changelog.gz)
add_custom_target(install_files ALL DEPENDS ${zorb_built_install_files})

# First, before anything is copied: the files must all be there and the folders writable, so
# that an install stops with nothing half installed where that can be known beforehand.
set(zorb_installed_files ${zorb_game_folder_files} ${zorb_built_install_files}
    ${zorb_desktop_template} ${zorb_lintian_overrides})
set(zorb_install_dirs ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_MANDIR}/man6
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor ${CMAKE_INSTALL_DATADIR}/doc/zorbalon
    ${CMAKE_INSTALL_DATADIR}/applications)
# The libretro core goes where Debian's front ends look for cores and their info files
# (RetroArch: libretro_directory, libretro_info_path); stripped, as the programs are.
if(TARGET zorbalon_libretro)
  # Debian's own folder for cores is multiarch (/usr/lib/x86_64-linux-gnu/libretro), whatever
  # the prefix's library folder is called; a plugin there is loaded by path, never by ldconfig.
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(zorb_core_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/libretro)
  else()
    set(zorb_core_dir ${CMAKE_INSTALL_LIBDIR}/libretro)
  endif()
  set(zorb_core_info_dir ${CMAKE_INSTALL_DATADIR}/libretro/info)
  set(zorb_shipped_core ${PROJECT_BINARY_DIR}/libretro/zorbalon_libretro.so)
  add_custom_command(OUTPUT ${zorb_shipped_core}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/libretro
    COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment -o ${zorb_shipped_core}
            $<TARGET_FILE:zorbalon_libretro>
    DEPENDS zorbalon_libretro VERBATIM)
  # The core's checker sums the core's own file as the game, against sums that cannot be
  # inside the file they sum: they lie beside it, made over each core as it is, the one the
  # build's tests load and the stripped one installed (and packaged) byte for byte.
  set(zorb_built_core_sums ${PROJECT_BINARY_DIR}/zorbalon_libretro.sums)
  set(zorb_shipped_core_sums ${PROJECT_BINARY_DIR}/libretro/zorbalon_libretro.sums)
  foreach(pair "${zorb_built_core_sums}|$<TARGET_FILE:zorbalon_libretro>"
               "${zorb_shipped_core_sums}|${zorb_shipped_core}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 sums)
    list(GET pair 1 summed_core)
    zorb_checker_table(${sums}
      FILES ZORBALON.EXE=${summed_core} DEFAULT.PAL=${ZORB_GAME_DIR}/default.pal
            ZORBALON.FNT=${ZORB_GAME_DIR}/zorbalon.fnt VINTO.IMG=${ZORB_GAME_DIR}/VINTO.IMG
            ZORBALON.IMG=${ZORB_GAME_DIR}/zorbalon.img
      DEPENDS zorbalon_libretro ${zorb_shipped_core} ${zorb_support_files})
  endforeach()
  add_custom_target(shipped_libretro_core ALL
    DEPENDS ${zorb_shipped_core} ${zorb_built_core_sums} ${zorb_shipped_core_sums})
  add_dependencies(install_files shipped_libretro_core)  # play.sh builds what the install copies
  list(APPEND zorb_install_dirs ${zorb_core_dir} ${zorb_core_info_dir})
  list(APPEND zorb_installed_files ${zorb_shipped_core} ${zorb_shipped_core_sums})
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/install_preflight.cmake.in
               ${zorb_install_out}/preflight.cmake @ONLY)
install(SCRIPT ${zorb_install_out}/preflight.cmake)

# The programs are installed byte for byte as the game folder has them (already stripped):
# tallyr's sums were taken over these very files, so nothing may strip them again or
# rewrite their paths.
install(PROGRAMS ${zorb_shipped_zorbalon} ${zorb_shipped_tallyr} DESTINATION ${zorb_shared_dir})
install(FILES ${zorb_support_files} ${zorb_install_out}/${ZORB_SHARED_FOLDER_MARKER}
        DESTINATION ${zorb_shared_dir})
install(FILES ${zorb_install_out}/${zorb_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${zorb_install_out}/zorbalon.6.gz ${zorb_install_out}/tallyr.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size ${zorb_icon_sizes})
  install(FILES ${zorb_install_out}/icons/${size}x${size}/${zorb_app_id}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${zorb_install_out}/copyright ${zorb_install_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorbalon)
install(SCRIPT ${zorb_install_out}/entry_points.cmake)
if(TARGET zorbalon_libretro)
  install(FILES ${zorb_shipped_core} ${zorb_shipped_core_sums} DESTINATION ${zorb_core_dir})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/libretro/zorbalon_libretro.info
          DESTINATION ${zorb_core_info_dir})
endif()

# The Debian package: zorbalon_VERSION_amd64.deb.
set(CPACK_PACKAGE_NAME zorbalon)
set(CPACK_PACKAGE_VENDOR "The Zorbalon project")
set(CPACK_PACKAGE_CONTACT "${ZORB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: shoot down the marching invaders")
# Lines as Debian wants them in the control file, under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A formation of 36 invaders marches sideways across a 320 x 200 screen,\n"
    "steps down at each edge and drops bombs. Steer the cannon along the bottom\n"
    "with Ctrl and Alt and fire with the space bar; three bunkers give cover and\n"
    "wear away pixel by pixel, and a mystery ship crosses the top from time to\n"
    "time.\n\n"
    "Twenty-six waves, PC-speaker sound, two image sets and a hall of fame of the\n"
    "fifteen best scores for each player. A companion program, tallyr, checks\n"
    "the game's support files at every start.")
# The install script sees the real prefix (/usr), not the staging folder, so that the
# desktop entry names the installed program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)  # see the programs above
set(CPACK_PROJECT_CONFIG_FILE ${zorb_install_out}/package_config.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "set(ENV{ZORB_PACKAGE_PROGRAM_DIR} \"${ZORB_PACKAGE_PROGRAM_DIR}\")\n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
if(ZORB_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZORB_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the SDL2 runtime and libc, as dpkg-shlibdeps finds them
set(CPACK_GENERATOR DEB)
include(CPack)
