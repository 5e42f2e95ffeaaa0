# Copies every folder of resources/ except the database sources, and the
# files beside them (the logo) except the build's own.
file(MAKE_DIRECTORY ${DST})
file(GLOB entries LIST_DIRECTORIES true ${SRC}/*)
foreach(entry ${entries})
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry})
    if(NOT name STREQUAL "sources")
      file(COPY ${entry} DESTINATION ${DST})
    endif()
  elseif(NOT name STREQUAL "CMakeLists.txt" AND NOT name MATCHES "\\.cmake$")
    file(COPY ${entry} DESTINATION ${DST})
  endif()
endforeach()
