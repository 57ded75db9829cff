# The browser build (emcmake cmake): build-web/site holds the page, the game's module (the
# checker runs inside it), the checker's table and the support files, as plain static files.
set(ZORB_HOST_ZORBTOOL "" CACHE FILEPATH "zorbtool built for this machine: makes the support files and the sums")
if(NOT ZORB_HOST_ZORBTOOL)
  message(FATAL_ERROR "the browser build needs -DZORB_HOST_ZORBTOOL=path/to/zorbtool (scripts/web.sh passes it)")
endif()
set(ZORB_HOST_ZORBSIM "" CACHE FILEPATH "zorbsim built for this machine: shoots the page's still of the title")
set(ZORB_HOST_GAME_DIR "" CACHE PATH "the game folder built for this machine, which that zorbsim plays")
if(NOT ZORB_HOST_ZORBSIM OR NOT ZORB_HOST_GAME_DIR)
  message(FATAL_ERROR "the browser build needs -DZORB_HOST_ZORBSIM= and -DZORB_HOST_GAME_DIR= (scripts/web.sh passes them)")
endif()
set(ZORB_SITE_DIR ${PROJECT_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${ZORB_SITE_DIR})

# A browser starts no processes: the page runs the checker in-process (shell/web/main.cpp).
get_target_property(zorb_host_srcs zorb_host SOURCES)
list(FILTER zorb_host_srcs EXCLUDE REGEX ".*/host/posix_host_services\\.cpp$")
list(APPEND zorb_host_srcs ${PROJECT_SOURCE_DIR}/backends/web/web_host_services.cpp)
set_target_properties(zorb_host PROPERTIES SOURCES "${zorb_host_srcs}")

# The web backend, with the picture conversion the desktop uses (zorb_picture).
file(GLOB zorb_web_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/backends/web/*.cpp)
list(FILTER zorb_web_srcs EXCLUDE REGEX ".*/web_host_services\\.cpp$")
add_library(zorb_web STATIC ${zorb_web_srcs})
# Its headers in an include root of their own: no target sees the source tree as a whole.
set(zorb_web_headers_root ${PROJECT_BINARY_DIR}/include/zorb_web)
file(REMOVE_RECURSE ${zorb_web_headers_root})
file(MAKE_DIRECTORY ${zorb_web_headers_root}/backends/web)
file(GLOB zorb_web_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/backends/web/*.h)
foreach(header ${zorb_web_headers})
  get_filename_component(header_name ${header} NAME)
  file(CREATE_LINK ${header} ${zorb_web_headers_root}/backends/web/${header_name} SYMBOLIC)
endforeach()
target_include_directories(zorb_web PUBLIC ${zorb_web_headers_root})
target_link_libraries(zorb_web PUBLIC zorb_picture zorb_settings zorb_pc zorb_recording)

set(zorb_web_link_options -sMODULARIZE=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=FS,callMain)

add_executable(zorbalon_web ${PROJECT_SOURCE_DIR}/shell/web/main.cpp
  ${PROJECT_SOURCE_DIR}/shell/web/page_recording.cpp)
# The page's test mode reads the headless run's options, key scripts and recordings; its
# play records every game (finding a game's entry in the hall of fame).
target_link_libraries(zorbalon_web PRIVATE zorb_game zorb_web zorb_headless zorb_keyscript zorb_checker_core
  zorb_recording zorb_halloffame)
# The page steps the machine from its timer: nothing in the module waits, so no stack of
# its own has to be kept across the browser's event loop.
target_link_options(zorbalon_web PRIVATE ${zorb_web_link_options} -sEXPORT_NAME=createZorbalon
  -sEXPORTED_FUNCTIONS=_main,_zorb_audio_fill,_zorb_default_settings,_zorb_step,_zorb_play_again,_zorb_keep_recording -lidbfs.js)
set_target_properties(zorbalon_web PROPERTIES OUTPUT_NAME zorbalon RUNTIME_OUTPUT_DIRECTORY ${ZORB_SITE_DIR})

# The support files, as in the desktop folder.
file(GLOB_RECURSE zorb_data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set(zorb_web_support_files
  ${ZORB_SITE_DIR}/default.pal ${ZORB_SITE_DIR}/zorbalon.fnt ${ZORB_SITE_DIR}/zorbalon.img ${ZORB_SITE_DIR}/VINTO.IMG)
add_custom_command(OUTPUT ${zorb_web_support_files}
  COMMAND ${ZORB_HOST_ZORBTOOL} build ${PROJECT_SOURCE_DIR}/data ${ZORB_SITE_DIR}
  DEPENDS ${ZORB_HOST_ZORBTOOL} ${zorb_data_files}
  COMMENT "Building the support files from data/")

# The checker's table, the folder's TALLYR.EXE in the page: the sums of the module the page
# runs (its ZORBALON.EXE is the bytes fetched and run, page.js) and of the support files.
# It cannot be inside the module it sums; the checker in the module reads it.
include(${PROJECT_SOURCE_DIR}/cmake/checker_table.cmake)
zorb_checker_table(${ZORB_SITE_DIR}/tallyr.sums TOOL ${ZORB_HOST_ZORBTOOL}
  FILES ZORBALON.EXE=${ZORB_SITE_DIR}/zorbalon.wasm DEFAULT.PAL=${ZORB_SITE_DIR}/default.pal
        ZORBALON.FNT=${ZORB_SITE_DIR}/zorbalon.fnt VINTO.IMG=${ZORB_SITE_DIR}/VINTO.IMG
        ZORBALON.IMG=${ZORB_SITE_DIR}/zorbalon.img
  DEPENDS zorbalon_web ${zorb_web_support_files})

# The first screen's still of the title, from the game's own title screen.
add_custom_command(OUTPUT ${ZORB_SITE_DIR}/title.png
  COMMAND ${CMAKE_COMMAND} -DZORBSIM=${ZORB_HOST_ZORBSIM} -DGAME_DIR=${ZORB_HOST_GAME_DIR}
    -DOUT=${ZORB_SITE_DIR}/title.png -DWORK=${PROJECT_BINARY_DIR}/title-still
    -P ${PROJECT_SOURCE_DIR}/cmake/title_still.cmake
  DEPENDS ${ZORB_HOST_ZORBSIM} ${zorb_data_files} ${PROJECT_SOURCE_DIR}/cmake/title_still.cmake
  COMMENT "Shooting the title for the page's first screen")

# The page itself.
file(GLOB zorb_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/backends/web/page/*)
set(zorb_site_page_files)
foreach(page_file ${zorb_page_files})
  get_filename_component(page_name ${page_file} NAME)
  add_custom_command(OUTPUT ${ZORB_SITE_DIR}/${page_name}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_file} ${ZORB_SITE_DIR}/${page_name}
    DEPENDS ${page_file})
  list(APPEND zorb_site_page_files ${ZORB_SITE_DIR}/${page_name})
endforeach()
add_custom_target(site ALL DEPENDS zorbalon_web ${ZORB_SITE_DIR}/tallyr.sums ${zorb_web_support_files} ${zorb_site_page_files}
  ${ZORB_SITE_DIR}/title.png)

# The icons of the installed page, drawn as the desktop's are.
set(zorb_site_icons)
foreach(size 192 512)
  set(icon ${ZORB_SITE_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${ZORB_HOST_ZORBTOOL} icon ${ZORB_SITE_DIR}/zorbalon.img ${size} ${icon}
    DEPENDS ${ZORB_HOST_ZORBTOOL} ${ZORB_SITE_DIR}/zorbalon.img)
  list(APPEND zorb_site_icons ${icon})
endforeach()

# The service worker keeps every file of the site; its version changes with any of them.
set(zorb_site_names zorbalon.js zorbalon.wasm tallyr.sums title.png)
foreach(site_file ${zorb_web_support_files} ${zorb_site_page_files} ${zorb_site_icons})
  get_filename_component(site_name ${site_file} NAME)
  list(APPEND zorb_site_names ${site_name})
endforeach()
list(JOIN zorb_site_names "|" zorb_site_name_text)
add_custom_command(OUTPUT ${ZORB_SITE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZORB_SITE_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/backends/web/service-worker.js.in
    -DOUT=${ZORB_SITE_DIR}/service-worker.js "-DFILES=${zorb_site_name_text}" -P ${PROJECT_SOURCE_DIR}/cmake/site_worker.cmake
  DEPENDS zorbalon_web ${ZORB_SITE_DIR}/tallyr.sums ${ZORB_SITE_DIR}/title.png
    ${zorb_web_support_files} ${zorb_site_page_files} ${zorb_site_icons}
    ${PROJECT_SOURCE_DIR}/backends/web/service-worker.js.in ${PROJECT_SOURCE_DIR}/cmake/site_worker.cmake
  COMMENT "Writing the site's service worker" VERBATIM)
add_custom_target(site_offline ALL DEPENDS ${ZORB_SITE_DIR}/service-worker.js)
add_dependencies(site site_offline)
