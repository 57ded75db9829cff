# cmake -DZORBSIM=... -DGAME_DIR=... -DOUT=title.png -DWORK=dir -P title_still.cmake
# The page's still of the title: zorbsim plays a copy of a game folder past the
# instructions and the image-set menu, and shoots the title once its texts stand.
file(REMOVE_RECURSE ${WORK})
# The shipped files only: a developer's own sets or settings in the folder stay out of it.
foreach(name zorbalon tallyr default.pal zorbalon.fnt zorbalon.img VINTO.IMG)
  file(COPY ${GAME_DIR}/${name} DESTINATION ${WORK}/game)
endforeach()
file(WRITE ${WORK}/keys.txt "200 key space\n230 key enter\n")
execute_process(COMMAND ${ZORBSIM} --dir ${WORK}/game --script ${WORK}/keys.txt --frames 1001
                        --clock 10:00:00.00 --date 2026-03-07 --shot 1000:${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 0 OR NOT EXISTS ${OUT})
  message(FATAL_ERROR "zorbsim could not shoot the title (${status}): ${output}")
endif()
