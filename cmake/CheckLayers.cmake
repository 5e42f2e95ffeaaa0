cmake_minimum_required(VERSION 3.25)
# Fails when a headless library compiles a header of a widget module or links
# one, or when a library compiles a header of, or links, a library later in
# the build order. The headers are the ones the compiler named in its
# dependency output (kept by Ninja), so no spelling of an include and no
# header reached through another one goes unseen; the links are each
# library's whole link closure as written by LayerLinks.cmake.
# -DSRC=<source dir holding one folder per library> -DBUILD=<build dir>
# -DNINJA=<ninja> -DLINKS=<closure file>
# [-DORDER=a,b,...] [-DHEADLESS=a,b,...] (the project's libraries by default)
if(NOT ORDER)
  set(ORDER platform,core,database,catalogue,parsing,engine,connectivity,shell,list,masks,dialogs,mainwindow,app)
endif()
if(NOT HEADLESS)
  set(HEADLESS platform,core,database,catalogue,parsing,engine,connectivity,shell)
endif()
string(REPLACE "," ";" order "${ORDER}")
string(REPLACE "," ";" headless "${HEADLESS}")
foreach(var SRC BUILD NINJA LINKS)
  if(NOT ${var})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${var}=...")
  endif()
endforeach()

# The widget modules: QtWidgets, every Qt...Widgets, and QtPrintSupport,
# which is built on QtWidgets.
set(widget_dir "/Qt[A-Za-z0-9]*Widgets/|/QtPrintSupport/")
# A module links as a target (Qt6::Widgets), by its bare name (Qt6Widgets,
# -lQt6Widgets) or by the path of its library file.
set(widget_module "Qt6?([A-Za-z0-9]*Widgets|PrintSupport)(Private)?")
set(widget_target "^Qt6?::([A-Za-z0-9]*Widgets|PrintSupport)(Private)?$|^(-l)?${widget_module}$|/lib${widget_module}\\.(so|a)")

set(faults "")
macro(fault text)
  list(APPEND faults "${text}")
endmacro()

function(rank_of lib out)
  list(FIND order "${lib}" i)
  set(${out} ${i} PARENT_SCOPE)
endfunction()

# Links.
if(NOT EXISTS ${LINKS})
  message(FATAL_ERROR "no link closures at ${LINKS}: configure the project first")
endif()
file(STRINGS ${LINKS} closures)
foreach(line ${closures})
  if(NOT line MATCHES "^([^=]+)=(.*)$")
    continue()
  endif()
  set(lib ${CMAKE_MATCH_1})
  string(REPLACE "," ";" targets "${CMAKE_MATCH_2}")
  rank_of(${lib} i)
  foreach(t ${targets})
    if(lib IN_LIST headless AND t MATCHES "${widget_target}")
      fault("qor_${lib}: headless library links ${t}")
    elseif(t MATCHES "^qor_(.+)$")
      rank_of(${CMAKE_MATCH_1} j)
      if(j GREATER i)
        fault("qor_${lib}: links ${t} of the later library ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endforeach()

# Headers: every object of every library, as the compiler saw it.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t targets all
                OUTPUT_VARIABLE targets RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NINJA} -t targets failed in ${BUILD}")
endif()
string(REGEX MATCHALL "[^\n:]*CMakeFiles/qor_[A-Za-z0-9_]+\\.dir/[^\n:]*\\.o:" objects "${targets}")
list(TRANSFORM objects REPLACE ":$" "")
if(NOT objects)
  message(FATAL_ERROR "no library objects in ${BUILD}")
endif()
set(deps_file ${BUILD}/layers-deps.txt)
execute_process(COMMAND ${NINJA} -C ${BUILD} -t deps ${objects}
                OUTPUT_FILE ${deps_file} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NINJA} -t deps failed in ${BUILD}")
endif()

file(REAL_PATH ${SRC} src_abs)
file(RELATIVE_PATH src_rel ${BUILD} ${src_abs})
set(owner_re "^[ \t]*(${src_abs}|${src_rel})/([A-Za-z0-9_]+)/")
# Only the lines that can matter: the objects, the project's own headers and
# the widget modules' headers.
file(STRINGS ${deps_file} lines REGEX "#deps|deps not found|^[ \t]*(${src_abs}|${src_rel})/|${widget_dir}")
file(REMOVE ${deps_file})

set(lib "")
set(object "")
foreach(line ${lines})
  # An object's own line is not indented; its headers are.
  if(NOT line MATCHES "^[ \t]")
    set(lib "")
    set(widget_seen FALSE)
    if(line MATCHES "^(.*CMakeFiles/qor_([A-Za-z0-9_]+)\\.dir/[^:]*):")
      set(object ${CMAKE_MATCH_1})
      set(lib ${CMAKE_MATCH_2})
      rank_of(${lib} i)
      string(FIND "${line}" "deps not found" missing)
      if(missing GREATER -1)
        fault("${object}: not built, its headers are unknown (build first)")
      endif()
    endif()
    continue()
  endif()
  if(lib STREQUAL "" OR i LESS 0)
    continue()
  endif()
  string(STRIP "${line}" header)
  if(lib IN_LIST headless AND line MATCHES "${widget_dir}")
    # The first such header is the one the file reached; the rest follow it.
    if(NOT widget_seen)
      fault("${object}: headless library compiles the widget header ${header}")
      set(widget_seen TRUE)
    endif()
  elseif(line MATCHES "${owner_re}")
    rank_of(${CMAKE_MATCH_2} j)
    if(j GREATER i)
      fault("${object}: compiles ${header} of the later library ${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n" text)
  list(LENGTH faults count)
  # Unwrapped, one fault a line.
  message("${text}")
  message(FATAL_ERROR "library layers: ${count} faults")
endif()
list(LENGTH objects count)
message(STATUS "library layers: ${count} objects and their links checked; no widget module in headless libraries, nothing from a later library")
