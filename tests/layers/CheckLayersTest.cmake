cmake_minimum_required(VERSION 3.25)
# Builds the fixture project and runs the layers check over it: the check
# must fail and name each leak, and must not name the clean file.
# -DROOT=<project source> -DWORK=<scratch build dir> -DNINJA=<ninja>
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
                        -DQOR_ROOT=${ROOT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fixture does not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --parallel 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fixture does not build:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${fixture}/source -DBUILD=${WORK} -DNINJA=${NINJA}
                        -DLINKS=${WORK}/layer-links.txt -DORDER=low,gated,bare,high -DHEADLESS=low,gated,bare
                        -P ${ROOT}/cmake/CheckLayers.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a project that leaks:\n${out}")
endif()
set(missing "")
foreach(expected
    "WidgetPath.cpp.o: headless library compiles the widget header [^\n]*/QtWidgets/qwidget.h"
    "WebEngine.cpp.o: headless library compiles the widget header [^\n]*/QtWebEngineWidgets/"
    "PrintSupport.cpp.o: headless library compiles the widget header [^\n]*/QtPrintSupport/"
    "SvgWidget.cpp.o: headless library compiles the widget header [^\n]*/QtSvgWidgets/QSvgWidget"
    "Upward.cpp.o: compiles [^\n]*High.h of the later library high"
    "qor_low: headless library links Qt6::Widgets"
    "qor_gated: headless library links Qt6::Widgets"
    "qor_bare: headless library links Qt6Widgets")
  if(NOT out MATCHES "${expected}")
    list(APPEND missing "${expected}")
  endif()
endforeach()
if(out MATCHES "Clean.cpp|Gated.cpp|Bare.cpp")
  list(APPEND missing "nothing about the clean files")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "the check's report lacks:\n  ${text}\nit said:\n${out}")
endif()
message(STATUS "the layers check caught every leak of the fixture")
