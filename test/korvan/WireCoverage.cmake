# cmake -DDEFINITIONS_DIR=<interfaces> -DWIRE_TESTS_DIR=<test/korvan> -P WireCoverage.cmake
#
# Fails, naming each one, when a service module of the library (a definition that declares
# at least one operation) has no row in any wire table. A wire test names the module of its
# rows as the string literal "M_<Module>" (see WireDiscovery.hpp), so a module counts as
# covered once that literal appears in some *WireTest.cpp.

foreach(var DEFINITIONS_DIR WIRE_TESTS_DIR)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} is not a directory: '${${var}}'")
  endif()
endforeach()

file(GLOB definitions "${DEFINITIONS_DIR}/*.def")
file(GLOB wireTests "${WIRE_TESTS_DIR}/*WireTest.cpp")
if(NOT definitions OR NOT wireTests)
  message(FATAL_ERROR "no definitions in ${DEFINITIONS_DIR} or no wire tests in ${WIRE_TESTS_DIR}")
endif()

set(wireSources "")
foreach(source IN LISTS wireTests)
  file(READ "${source}" text)
  string(APPEND wireSources "${text}")
endforeach()

set(serviceModules 0)
set(missing "")
foreach(definition IN LISTS definitions)
  file(STRINGS "${definition}" moduleLines REGEX "^module[ \t]+M_[A-Za-z0-9_]+")
  list(LENGTH moduleLines moduleCount)
  if(NOT moduleCount EQUAL 1)
    message(FATAL_ERROR "${definition}: expected one module line, found ${moduleCount}")
  endif()
  string(REGEX REPLACE "^module[ \t]+(M_[A-Za-z0-9_]+).*$" "\\1" module "${moduleLines}")
  # An operation is an indented name with its parameter list; nothing else in a definition
  # has a parenthesis after a name.
  file(STRINGS "${definition}" operations REGEX "^[ \t]+[A-Za-z][A-Za-z0-9_]*\\(")
  if(NOT operations)
    continue()
  endif()
  math(EXPR serviceModules "${serviceModules} + 1")
  string(FIND "${wireSources}" "\"${module}\"" at)
  if(at EQUAL -1)
    list(APPEND missing "${module}")
  endif()
endforeach()

if(missing)
  list(LENGTH missing missingCount)
  list(JOIN missing ", " names)
  message(FATAL_ERROR "${missingCount} of ${serviceModules} service modules have no row in any wire table: ${names}")
endif()
message(STATUS "all ${serviceModules} service modules have rows in a wire table")
