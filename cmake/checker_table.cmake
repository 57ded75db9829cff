# zorb_checker_table(OUTPUT FILES NAME=PATH... DEPENDS TARGET-OR-FILE... [TOOL ZORBTOOL]): writes tallyr's
# built-in file table, each checked file's name with its checksum, in the order given. A file
# the build does not make (an empty PATH) or that is missing stops the build, naming the file.
# TOOL: a zorbtool built for this machine when the build itself cross-compiles (the browser).
function(zorb_checker_table output)
  cmake_parse_arguments(PARSE_ARGV 1 table "" "TOOL" "FILES;DEPENDS")
  if(NOT table_TOOL)
    set(table_TOOL zorbtool)
  endif()
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${table_TOOL} sum --table ${table_FILES} > ${output}.new
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.new ${output}
    DEPENDS ${table_TOOL} ${table_DEPENDS}
    COMMENT "Computing tallyr's file table")
endfunction()
