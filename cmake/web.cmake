# The browser build (emcmake cmake): build-web/site holds the page, the game's module, the
# checker's module and the support files, as plain static files.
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

# A browser starts no processes: the page's host services start the checker's module instead.
get_target_property(zorb_host_srcs zorb_host SOURCES)
list(FILTER zorb_host_srcs EXCLUDE REGEX ".*/host/posix_host_services\\.cpp$")
list(APPEND zorb_host_srcs ${PROJECT_SOURCE_DIR}/backends/web/web_host_services.cpp)
set_target_properties(zorb_host PROPERTIES SOURCES "${zorb_host_srcs}")

# The web backend, with the picture conversion the desktop uses (zorb_picture), and for the
# page's test mode the virtual-time backend with zorbsim's command line and the key scripts.
file(GLOB zorb_web_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/backends/web/*.cpp)
list(FILTER zorb_web_srcs EXCLUDE REGEX ".*/web_host_services\\.cpp$")
add_library(zorb_web STATIC ${zorb_web_srcs}
  ${PROJECT_SOURCE_DIR}/backends/headless/headless_backend.cpp
  ${PROJECT_SOURCE_DIR}/tools/zorbsim/options.cpp)
# Its headers, and those it borrows from the headless backend, zorbsim and the recording's
# types (the inputs the headless backend schedules; the page builds no recordings yet, whose
# files need zlib), in an include root of its own: no target sees the source tree as a whole.
set(zorb_web_headers_root ${PROJECT_BINARY_DIR}/include/zorb_web)
file(REMOVE_RECURSE ${zorb_web_headers_root})
file(GLOB zorb_web_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/backends/web/*.h)
foreach(header ${zorb_web_headers} backends/headless/headless_backend.h tools/zorbsim/options.h
    recording/recording.h)
  string(REGEX REPLACE "^tools/" "" linked ${header})
  get_filename_component(linked_dir ${linked} DIRECTORY)
  file(MAKE_DIRECTORY ${zorb_web_headers_root}/${linked_dir})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${zorb_web_headers_root}/${linked} SYMBOLIC)
endforeach()
target_include_directories(zorb_web PUBLIC ${zorb_web_headers_root})
target_link_libraries(zorb_web PUBLIC zorb_picture zorb_settings zorb_pc zorb_keyscript)

set(zorb_web_link_options -sMODULARIZE=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=FS,callMain)

add_executable(zorbalon_web ${PROJECT_SOURCE_DIR}/shell/web/main.cpp)
target_link_libraries(zorbalon_web PRIVATE zorb_game zorb_web)
target_link_options(zorbalon_web PRIVATE ${zorb_web_link_options} -sASYNCIFY=1 -sEXPORT_NAME=createZorbalon
  -sEXPORTED_FUNCTIONS=_main,_zorb_audio_fill,_zorb_default_settings -lidbfs.js)
set_target_properties(zorbalon_web PROPERTIES OUTPUT_NAME zorbalon RUNTIME_OUTPUT_DIRECTORY ${ZORB_SITE_DIR})

# The support files, as in the desktop folder.
file(GLOB_RECURSE zorb_data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set(zorb_web_support_files
  ${ZORB_SITE_DIR}/default.pal ${ZORB_SITE_DIR}/zorbalon.fnt ${ZORB_SITE_DIR}/zorbalon.img ${ZORB_SITE_DIR}/VINTO.IMG)
add_custom_command(OUTPUT ${zorb_web_support_files}
  COMMAND ${ZORB_HOST_ZORBTOOL} build ${PROJECT_SOURCE_DIR}/data ${ZORB_SITE_DIR}
  DEPENDS ${ZORB_HOST_ZORBTOOL} ${zorb_data_files}
  COMMENT "Building the support files from data/")

# The checker's table: in the page's folder ZORBALON.EXE is the game's module.
include(${PROJECT_SOURCE_DIR}/cmake/checker_table.cmake)
set(zorb_web_sums ${PROJECT_BINARY_DIR}/generated/checked_files.inc)
zorb_checker_table(${zorb_web_sums} TOOL ${ZORB_HOST_ZORBTOOL}
  FILES ZORBALON.EXE=${ZORB_SITE_DIR}/zorbalon.wasm DEFAULT.PAL=${ZORB_SITE_DIR}/default.pal
        ZORBALON.FNT=${ZORB_SITE_DIR}/zorbalon.fnt VINTO.IMG=${ZORB_SITE_DIR}/VINTO.IMG
        ZORBALON.IMG=${ZORB_SITE_DIR}/zorbalon.img
  DEPENDS zorbalon_web ${zorb_web_support_files})

add_executable(tallyr_web ${PROJECT_SOURCE_DIR}/checker/main.cpp ${zorb_web_sums})
target_include_directories(tallyr_web PRIVATE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(tallyr_web PRIVATE zorb_checker_core zorb_terminal)
target_link_options(tallyr_web PRIVATE ${zorb_web_link_options} -sEXPORT_NAME=createTallyr)
set_target_properties(tallyr_web PROPERTIES OUTPUT_NAME tallyr RUNTIME_OUTPUT_DIRECTORY ${ZORB_SITE_DIR})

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
add_custom_target(site ALL DEPENDS zorbalon_web tallyr_web ${zorb_web_support_files} ${zorb_site_page_files}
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
set(zorb_site_names zorbalon.js zorbalon.wasm tallyr.js tallyr.wasm title.png)
foreach(site_file ${zorb_web_support_files} ${zorb_site_page_files} ${zorb_site_icons})
  get_filename_component(site_name ${site_file} NAME)
  list(APPEND zorb_site_names ${site_name})
endforeach()
list(JOIN zorb_site_names "|" zorb_site_name_text)
add_custom_command(OUTPUT ${ZORB_SITE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZORB_SITE_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/backends/web/service-worker.js.in
    -DOUT=${ZORB_SITE_DIR}/service-worker.js "-DFILES=${zorb_site_name_text}" -P ${PROJECT_SOURCE_DIR}/cmake/site_worker.cmake
  DEPENDS zorbalon_web tallyr_web ${ZORB_SITE_DIR}/title.png
    ${zorb_web_support_files} ${zorb_site_page_files} ${zorb_site_icons}
    ${PROJECT_SOURCE_DIR}/backends/web/service-worker.js.in ${PROJECT_SOURCE_DIR}/cmake/site_worker.cmake
  COMMENT "Writing the site's service worker" VERBATIM)
add_custom_target(site_offline ALL DEPENDS ${ZORB_SITE_DIR}/service-worker.js)
add_dependencies(site site_offline)
