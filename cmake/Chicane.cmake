# Helpers shared by the libraries, the tests and the benchmarks.

function(chicane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# chicane_library(name folder [DEPENDS libs...] [EXCLUDE files...])
# Sources are every .cpp under the folder, so adding a file needs no edit here.
function(chicane_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  if(NOT sources)
    # An empty folder still gives a target, so that dependents link the same way.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  chicane_warnings(${name})
endfunction()
