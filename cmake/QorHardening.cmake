# Every program and library is built with the hardening of Debian's own
# packages, as dpkg-buildflags hands it out with all its hardening features:
# stack protector, fortified C library calls, read-only relocations bound at
# start, PIE (the compiler's default here). -O and -g stay the build type's.
# Left out where it cannot work: Debug builds (fortified calls need the
# optimiser) and sanitizer builds (a fortified call passes by the
# sanitizer's interceptor).
option(QOR_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(QOR_DPKG_BUILDFLAGS dpkg-buildflags)
if(QOR_HARDENING AND QOR_DPKG_BUILDFLAGS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # The file-prefix maps of reproducible builds are left out: they name
    # the source folder, which would keep ccache from sharing objects
    # between checkouts.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${QOR_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*)$")
    set(QOR_HARDENING_${kind} ${flags})
  endforeach()
  add_compile_options(${QOR_HARDENING_CPPFLAGS}
                      "$<$<COMPILE_LANGUAGE:C>:${QOR_HARDENING_CFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${QOR_HARDENING_CXXFLAGS}>")
  add_link_options(${QOR_HARDENING_LDFLAGS})
  message(STATUS "Hardening: ${QOR_HARDENING_CPPFLAGS} ${QOR_HARDENING_CXXFLAGS} ${QOR_HARDENING_LDFLAGS}")
else()
  message(STATUS "Hardening: off")
endif()
