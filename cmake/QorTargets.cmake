# Helpers shared by every folder: one static library per subsystem folder,
# one GoogleTest program per test folder.

set(QOR_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(QOR_WERROR)
  list(APPEND QOR_WARNINGS -Werror)
endif()

# qor_library(<name> [<linked targets>...])
# Builds every .cpp/.h of the calling folder into the static library qor_<name>.
function(qor_library name)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(qor_${name} STATIC ${sources})
  target_include_directories(qor_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(qor_${name} PRIVATE ${QOR_WARNINGS})
  target_compile_definitions(qor_${name} PUBLIC
    QT_NO_KEYWORDS QOR_VERSION="${PROJECT_VERSION}")
  target_link_libraries(qor_${name} PUBLIC ${ARGN})
endfunction()

# qor_executable(<name> <sources> LIBS <targets>...)
function(qor_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QOR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_dependencies(${name} qor_resources)
endfunction()

# qor_test(<name> [<linked targets>...])
# Builds every .cpp of the calling folder into the test program <name>_tests
# and registers it with CTest. Each program gets a home folder of its own so
# that no test ever touches the user's real program folder.
function(qor_test name)
  qor_test_program(${name} qor_testmain ${ARGN})
endfunction()

# qor_window_test(<name> [<linked targets>...])
# The same for window tests, which run in a widget application.
function(qor_window_test name)
  qor_test_program(${name} qor_windowtestmain ${ARGN})
endfunction()

function(qor_test_program name main)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  qor_executable(${name}_tests SOURCES ${sources} LIBS ${main} ${ARGN})
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C;LC_ALL=C;QOR_CREDENTIAL_STORE=memory;QOR_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${name};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/.config;QOR_RESOURCES=${QOR_RESOURCES_DIR}")
endfunction()
