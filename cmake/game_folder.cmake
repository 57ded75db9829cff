# build/game: the folder a player runs the game in.
set(ZORB_GAME_DIR ${PROJECT_BINARY_DIR}/game)
file(MAKE_DIRECTORY ${ZORB_GAME_DIR})

# The four support files, built from data/ by zorbtool.
file(GLOB_RECURSE zorb_data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set(zorb_support_files
  ${ZORB_GAME_DIR}/default.pal ${ZORB_GAME_DIR}/zorbalon.fnt
  ${ZORB_GAME_DIR}/zorbalon.img ${ZORB_GAME_DIR}/VINTO.IMG)
add_custom_command(OUTPUT ${zorb_support_files}
  COMMAND zorbtool build ${PROJECT_SOURCE_DIR}/data ${ZORB_GAME_DIR}
  DEPENDS zorbtool ${zorb_data_files}
  COMMENT "Building the support files from data/")
add_custom_target(support_files ALL DEPENDS ${zorb_support_files})

if(TARGET zorbalon)
  set_target_properties(zorbalon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORB_GAME_DIR})
  set(zorb_game_exe $<TARGET_FILE:zorbalon>)
  set(zorb_game_dep zorbalon)
endif()

# tallyr's file table: the five files in the checker's order, each with the checker's own
# checksum, after zorbalon is linked. Without the window there is no zorbalon, and building
# tallyr stops there.
include(${PROJECT_SOURCE_DIR}/cmake/checker_table.cmake)
set(zorb_sums ${PROJECT_BINARY_DIR}/generated/checked_files.inc)
zorb_checker_table(${zorb_sums}
  FILES ZORBALON.EXE=${zorb_game_exe} DEFAULT.PAL=${ZORB_GAME_DIR}/default.pal
        ZORBALON.FNT=${ZORB_GAME_DIR}/zorbalon.fnt VINTO.IMG=${ZORB_GAME_DIR}/VINTO.IMG
        ZORBALON.IMG=${ZORB_GAME_DIR}/zorbalon.img
  DEPENDS ${zorb_game_dep} ${zorb_support_files})

add_executable(tallyr ${PROJECT_SOURCE_DIR}/checker/main.cpp ${zorb_sums})
target_include_directories(tallyr PRIVATE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(tallyr PRIVATE zorb_checker_core zorb_terminal)
set_target_properties(tallyr PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORB_GAME_DIR})
add_custom_target(game_folder ALL DEPENDS tallyr support_files ${zorb_game_dep})
