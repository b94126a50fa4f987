# Helpers shared by the libraries, the tests and the benchmarks.

function(chicane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# chicane_library(name folder [DEPENDS libs...] [ONLY patterns...] [EXCLUDE patterns...]
#   [OPTIONS options...])
# Sources are every .cpp under the folder, so adding a file needs no edit here; ONLY keeps the
# files matching its patterns and EXCLUDE leaves its matches out (patterns are globs relative to
# the folder). OPTIONS are compile options of this library's own sources.
function(chicane_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ONLY;EXCLUDE;OPTIONS" ${ARGN})
  if(ARG_ONLY)
    list(TRANSFORM ARG_ONLY PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_ONLY})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    file(GLOB matches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
    if(matches)
      list(REMOVE_ITEM sources ${matches})
    endif()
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
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  chicane_unity(${name} ${CHICANE_UNITY_BATCH})
  # Headers precompiled with other options (an -O level) are not used: such a library has its own.
  string(MAKE_C_IDENTIFIER "chicane_library_headers${ARG_OPTIONS}" headers)
  chicane_precompiled_headers(${name} ${headers} ${CHICANE_LIBRARY_HEADERS})
endfunction()

# chicane_precompiled_headers(target key headers...): with CHICANE_PCH, the target's sources
# (each batch of a unity build) start from the headers precompiled once for every target of the
# same key: the first target of a key compiles them, the later ones reuse its file (their
# compile options and definitions must match the first one's, or GCC parses the headers again;
# -Winvalid-pch says so).
function(chicane_precompiled_headers target key)
  if(NOT CHICANE_PCH)
    return()
  endif()
  get_property(first GLOBAL PROPERTY chicane_pch_${key})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY chicane_pch_${key} ${target})
  endif()
endfunction()

# chicane_unity(target batch): compile the target's sources in batches of `batch` files, each batch
# one translation unit, when the build asks for it (CHICANE_UNITY). A batch is the files pasted
# together in name order, so names local to one file (an anonymous namespace, a static function)
# must not repeat in another file of the same folder: give them the file's own prefix or move the
# shared helper to a header. A test of a fuzz entry includes the entry's whole source, so it is
# compiled alone.
function(chicane_unity target batch)
  if(CHICANE_UNITY AND batch GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${batch})
    # In a batch every source is an included file, so GCC takes each file-local type that a
    # class uses for one shared through a header and warns; a batch is one translation unit.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "FuzzTest\\.cpp$")
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# chicane_unity_folders(target batch): like chicane_unity, but a batch holds the files of one folder
# only, in name order and at most `batch` of them (a larger folder is split into batches of even
# size), so a name local to one file must not repeat in another file of its folder, and a file's
# batch changes only with its own folder. Every batch parses its headers and compiles the inline
# functions and templates its files use once for all of them, which is most of a test batch's
# cost: the tests take large batches.
function(chicane_unity_folders target batch)
  chicane_unity(${target} ${batch})
  if(NOT CHICANE_UNITY OR batch LESS 2)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "FuzzTest\\.cpp$")
  list(SORT sources)
  # The sources of each folder, in name order.
  set(folders)
  foreach(source IN LISTS sources)
    cmake_path(GET source PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE key)
    string(MAKE_C_IDENTIFIER "${key}" key)
    if(NOT key IN_LIST folders)
      list(APPEND folders ${key})
      set(files_${key})
    endif()
    list(APPEND files_${key} ${source})
  endforeach()
  # A source without a group is compiled alone, as the fuzz-entry tests are.
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} count)
    math(EXPR batches "(${count} + ${batch} - 1) / ${batch}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set(index 0)
    foreach(source IN LISTS files_${key})
      math(EXPR part "${index} / ${size}")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${key}_${part})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
endfunction()

# chicane_after_training(folder): every program and library defined in the folder and those
# below it compiles after the profile-optimized build's training run (which writes the header
# each compile includes).
function(chicane_after_training folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      add_dependencies(${target} chicane_pgo_training)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    chicane_after_training(${below})
  endforeach()
endfunction()
