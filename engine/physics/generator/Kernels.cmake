# The generated constraint kernels: KernelGenerator turns each block table into the
# straight-line code of its kernel at build time; the tables are the only source.
add_executable(chicane_kernel_generator ${PROJECT_SOURCE_DIR}/engine/physics/generator/KernelGenerator.cpp)
chicane_warnings(chicane_kernel_generator)

foreach(rows 40 34)
  set(table ${PROJECT_SOURCE_DIR}/engine/physics/generator/Kernel${rows}.blocks)
  set(output ${PROJECT_BINARY_DIR}/generated/engine/physics/MultibodyKernel${rows}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/engine/physics
    COMMAND chicane_kernel_generator ${table} MultibodyKernel${rows} ${output}
    DEPENDS chicane_kernel_generator ${table}
    COMMENT "Generating the ${rows}-row constraint kernel"
    VERBATIM)
  target_sources(chicane_engine_physics PRIVATE ${output})
  # Each kernel is one long function of its own: compiled alone, not in a batch.
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # The profile-optimized build's training build generated its own copy in its own folder, so
  # the counts of a function whose source line names the file say it moved; they still hold.
  if(chicane_pgo_use)
    set_source_files_properties(${output} PROPERTIES COMPILE_OPTIONS -Wno-coverage-mismatch)
  endif()
endforeach()
