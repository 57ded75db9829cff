# build/game: the folder a player runs the game in, exactly as it is installed and packaged.
set(ZORB_GAME_DIR ${PROJECT_BINARY_DIR}/game)
file(MAKE_DIRECTORY ${ZORB_GAME_DIR})
# The programs as linked, with their debug information, for debuggers and profilers; the
# game folder gets stripped copies (gdb -e build/game/zorbalon -s build/unstripped/zorbalon).
set(ZORB_UNSTRIPPED_DIR ${PROJECT_BINARY_DIR}/unstripped)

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

# zorb_shipped_program(TARGET): links TARGET into the unstripped folder and puts a copy
# without symbols or debug information into the game folder; sets zorb_shipped_TARGET to
# the copy. Players load, and the checker sums, a quarter of a megabyte instead of twelve.
function(zorb_shipped_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORB_UNSTRIPPED_DIR})
  set(shipped ${ZORB_GAME_DIR}/${target})
  add_custom_command(OUTPUT ${shipped}
    COMMAND ${CMAKE_STRIP} --strip-all --remove-section=.comment -o ${shipped}.new
            $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_COMMAND} -E rename ${shipped}.new ${shipped}
    DEPENDS ${target}
    COMMENT "Stripping ${target} into the game folder")
  set(zorb_shipped_${target} ${shipped} PARENT_SCOPE)
endfunction()
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "strip (binutils) is needed to make the game folder")
endif()

if(TARGET zorbalon)
  zorb_shipped_program(zorbalon)
  set(zorb_game_exe ${zorb_shipped_zorbalon})
endif()

# tallyr's file table: the five files in the checker's order, each with the checker's own
# checksum, taken over the stripped game that ships. Without the window there is no
# zorbalon, and building tallyr stops there.
include(${PROJECT_SOURCE_DIR}/cmake/checker_table.cmake)
set(zorb_sums ${PROJECT_BINARY_DIR}/generated/checked_files.inc)
zorb_checker_table(${zorb_sums}
  FILES ZORBALON.EXE=${zorb_game_exe} DEFAULT.PAL=${ZORB_GAME_DIR}/default.pal
        ZORBALON.FNT=${ZORB_GAME_DIR}/zorbalon.fnt VINTO.IMG=${ZORB_GAME_DIR}/VINTO.IMG
        ZORBALON.IMG=${ZORB_GAME_DIR}/zorbalon.img
  DEPENDS ${zorb_game_exe} ${zorb_support_files})

add_executable(tallyr ${PROJECT_SOURCE_DIR}/checker/main.cpp ${zorb_sums})
target_include_directories(tallyr PRIVATE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(tallyr PRIVATE zorb_checker_core zorb_terminal zorb_machine)
zorb_shipped_program(tallyr)
# Every file of the game folder, as players get it.
set(zorb_game_folder_files ${zorb_shipped_tallyr} ${zorb_game_exe} ${zorb_support_files})
add_custom_target(game_folder ALL DEPENDS ${zorb_game_folder_files})
