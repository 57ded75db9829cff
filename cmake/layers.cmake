# One library per folder, and a folder sees only the headers of its own library and of the
# libraries it links. The links are the layers' arrows: a PUBLIC one where the folder's
# headers include (or hand out) the other's types, PRIVATE otherwise.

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
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# Every folder is a library built from all its sources, so a new file needs no CMake edit.
function(zorb_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  zorb_headers(${name} ${dir})
endfunction()
