# Copies every folder of resources/ except the database sources.
file(MAKE_DIRECTORY ${DST})
file(GLOB entries LIST_DIRECTORIES true ${SRC}/*)
foreach(entry ${entries})
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND NOT name STREQUAL "sources")
    file(COPY ${entry} DESTINATION ${DST})
  endif()
endforeach()
