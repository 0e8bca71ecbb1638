# Debian's hardening flags (dpkg-buildflags with hardening=+all), for the Release build that the
# README's package is made from: fortified string and memory functions (_FORTIFY_SOURCE), a
# strong stack protector, and relocations made read-only and bound at start (relro, now).
# Debian's own optimisation, debug and path-mapping flags are left out: the build type's stay.
find_program(QUARNEL_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(QUARNEL_DPKG_BUILDFLAGS)
set(_quarnel_debian_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND QUARNEL_DPKG_BUILDFLAGS AND NOT QUARNEL_SANITIZE)
  set(_quarnel_debian_default ON)
endif()
option(QUARNEL_DEBIAN_FLAGS "Compile and link with Debian's hardening flags (dpkg-buildflags)"
       ${_quarnel_debian_default})

if(QUARNEL_DEBIAN_FLAGS)
  if(NOT QUARNEL_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "QUARNEL_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
  endif()
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QUARNEL_DPKG_BUILDFLAGS} --get ${_kind}
                    OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-g$|^-O|^-ffile-prefix-map=|^-fdebug-prefix-map=")
    if(_kind STREQUAL "LDFLAGS")
      add_link_options(${_flags})
    else()
      add_compile_options(${_flags})
    endif()
  endforeach()
endif()
