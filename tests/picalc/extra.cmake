# The memory-overflow test of morvel runs a copy of it built without sanitizers (an address-space
# limit and AddressSanitizer do not mix); in a tree without sanitizers morvel itself serves.
if(TESKAL_SANITIZE)
  # Only the part of the library that morvel links: the subsystems up to the translator and the
  # interface functions it calls.
  set(_morvel_sources ${TESKAL_SOURCES})
  list(FILTER _morvel_sources INCLUDE REGEX
    "/src/(core|net|netio|picalc|platform/sis)/|/src/driver/(lib_setup|shared_nets|teskal_net|teskal_report)\\.cpp$")
  add_library(teskal_unsanitized STATIC EXCLUDE_FROM_ALL ${_morvel_sources} ${TESKAL_GENERATED})
  target_include_directories(teskal_unsanitized PUBLIC ${CMAKE_SOURCE_DIR}/include
    PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(teskal_unsanitized PUBLIC Threads::Threads)
  target_compile_options(teskal_unsanitized PRIVATE -fno-sanitize=all)
  # The generated parser sources come from the library's own rules.
  add_dependencies(teskal_unsanitized teskal)
  add_executable(morvel_unsanitized EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/src/picalc/morvel_main.cpp)
  target_include_directories(morvel_unsanitized PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(morvel_unsanitized PRIVATE teskal_unsanitized)
  target_compile_options(morvel_unsanitized PRIVATE -fno-sanitize=all)
  target_link_options(morvel_unsanitized PRIVATE -fno-sanitize=all)
  set(TESKAL_MORVEL_UNSANITIZED "$<TARGET_FILE:morvel_unsanitized>")
  add_dependencies(test_picalc morvel_unsanitized)
else()
  set(TESKAL_MORVEL_UNSANITIZED "$<TARGET_FILE:morvel>")
endif()
