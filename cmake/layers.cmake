# One library per folder, and a folder sees only the headers of its own library and of the
# libraries it links. The links are the layers' arrows: a PUBLIC one where the folder's
# headers include (or hand out) the other's types, PRIVATE otherwise. tests/layers checks
# the sources against them.

# Each library's headers are linked into an include root of its own,
# build/include/<library>/<folder>/, so an include against the layers does not build.
function(zorb_headers name dir)
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${dir})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${file} SYMBOLIC)
  endforeach()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${root})
  else()
    target_include_directories(${name} PUBLIC ${root})
  endif()
  set_property(GLOBAL APPEND PROPERTY zorb_layers "${dir}|${name}")
endfunction()

# Every folder is a library built from all its sources, so a new file needs no CMake edit;
# a folder of headers alone is an interface library.
function(zorb_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  zorb_headers(${name} ${dir})
endfunction()

# The folders, their libraries and the libraries each links, as the layer test reads them:
# one line a folder, "folder library linked...", written once every link is known.
function(zorb_write_layers file)
  get_property(layers GLOBAL PROPERTY zorb_layers)
  set(lines "")
  foreach(layer ${layers})
    string(REPLACE "|" ";" layer ${layer})
    list(GET layer 0 dir)
    list(GET layer 1 name)
    string(APPEND lines "${dir} ${name} $<JOIN:$<TARGET_PROPERTY:${name},LINK_LIBRARIES>, >\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()

# The layer check before any library compiles, so an include against the layers stops the
# build with "gameplay does not link screens" rather than a compiler's "No such file or
# directory" for a header that plainly exists. Called once every library is defined.
function(zorb_check_layers_at_build)
  set(layers_file ${PROJECT_BINARY_DIR}/layers.txt)
  zorb_write_layers(${layers_file})
  get_property(layers GLOBAL PROPERTY zorb_layers)
  set(sources "")
  set(libraries "")
  foreach(layer ${layers})
    string(REPLACE "|" ";" layer ${layer})
    list(GET layer 0 dir)
    list(GET layer 1 name)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp
         ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${folder_sources})
    get_target_property(type ${name} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND libraries ${name})
    endif()
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(script ${PROJECT_SOURCE_DIR}/tests/layers/check_layers.py)
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} ${layers_file} ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${layers_file} ${sources}
    COMMENT "Checking the includes against the layers" VERBATIM)
  add_custom_target(zorb_layers_checked DEPENDS ${stamp})
  foreach(name ${libraries})
    add_dependencies(${name} zorb_layers_checked)
  endforeach()
endfunction()
