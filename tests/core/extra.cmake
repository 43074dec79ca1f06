# The memory-overflow child links the reporting code without sanitizers: an address-space limit
# and AddressSanitizer do not mix.
add_executable(oom_child ${CMAKE_CURRENT_SOURCE_DIR}/core/oom_child.cpp
  ${CMAKE_SOURCE_DIR}/src/core/error.cpp ${CMAKE_SOURCE_DIR}/src/core/mc_opt.cpp
  ${CMAKE_SOURCE_DIR}/src/core/tmp_file.cpp ${CMAKE_SOURCE_DIR}/src/driver/lib_setup.cpp
  ${CMAKE_SOURCE_DIR}/src/driver/shared_nets.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sis/sis.cpp ${CMAKE_SOURCE_DIR}/src/platform/sis/sis_pools.cpp)
target_include_directories(oom_child PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
target_compile_options(oom_child PRIVATE -fno-sanitize=all)
target_link_options(oom_child PRIVATE -fno-sanitize=all)
set(TESKAL_OOM_CHILD "$<TARGET_FILE:oom_child>")
add_dependencies(test_core oom_child)
