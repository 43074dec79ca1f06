# Run by `cmake --install`: installs the headers a client needs to compose checks over a prefix.
# The roots (TESKAL_CLIENT_HEADERS) and every header they include, transitively, are copied from
# the source tree (or the generated headers of the build tree) to TESKAL_CLIENT_HEADER_DIR under the
# prefix, keeping their paths, so that includes such as "core/dyn_arr.h" resolve there once that
# folder is on the include path. The includes are followed when installing, so the set always
# matches what the headers include; one that cannot be found stops the install.

cmake_policy(VERSION 3.25)

# Kept in a function, so that its variables stay out of the install script.
function(teskal_install_client_headers)
  set(_search "${TESKAL_SOURCE_DIR}/src" "${TESKAL_BINARY_DIR}/generated")
  set(_destination "${TESKAL_CLIENT_HEADER_DIR}")
  if(NOT IS_ABSOLUTE "${_destination}")
    set(_destination "${CMAKE_INSTALL_PREFIX}/${_destination}")
  endif()
  set(_todo ${TESKAL_CLIENT_HEADERS})
  set(_done "")
  while(_todo)
    list(POP_FRONT _todo _header)
    if(_header IN_LIST _done)
      continue()
    endif()
    list(APPEND _done ${_header})
    # The public header is installed on its own, one level up.
    if(EXISTS "${TESKAL_SOURCE_DIR}/include/${_header}")
      continue()
    endif()
    set(_file "")
    foreach(_dir ${_search})
      if(EXISTS "${_dir}/${_header}")
        set(_file "${_dir}/${_header}")
        break()
      endif()
    endforeach()
    if(NOT _file)
      message(FATAL_ERROR "A header the client headers include is neither in src/ nor generated: ${_header}")
    endif()
    cmake_path(GET _header PARENT_PATH _folder)
    file(INSTALL DESTINATION "${_destination}/${_folder}" TYPE FILE FILES "${_file}")
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _included "${_line}")
      list(APPEND _todo ${_included})
    endforeach()
  endwhile()
  # file(INSTALL) lists what it installed here; the install manifest is written from this list.
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

teskal_install_client_headers()
