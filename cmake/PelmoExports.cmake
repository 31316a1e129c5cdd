# Both libraries export what cmake/dererov-exports.map names and keep the rest to themselves.
# Nothing of the kit's header templates is hidden: a template over the libraries' own types
# stays shared between a library and the programs that instantiate it as well.
#
# A message passes through a dozen small functions of both libraries between the program's
# call and Cyclone's. No program replaces a library's own function, so a call inside a library
# may go straight to it or be inlined (-fno-semantic-interposition), and optimised builds link
# each library whole (link-time optimisation): the path of a message then runs through fewer
# functions and fewer instruction-cache lines, which Cyclone's own code shares with it.
# Sanitized builds are not linked whole: their reports keep every frame.
include(CheckIPOSupported)
option(PELMO_LTO "Link the libraries with link-time optimisation in optimised builds" ON)
set(pelmo_lto OFF)
if(PELMO_LTO AND PELMO_SANITIZER STREQUAL "")
  check_ipo_supported(RESULT pelmo_lto OUTPUT pelmo_lto_output LANGUAGES C CXX)
  if(NOT pelmo_lto)
    message(STATUS "Link-time optimisation is not available: ${pelmo_lto_output}")
  endif()
endif()
foreach(lib pelmo-dererov korvan-dererov)
  target_link_options(${lib} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/dererov-exports.map")
  set_property(TARGET ${lib} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/dererov-exports.map)
  target_compile_options(${lib} PRIVATE -fno-semantic-interposition)
  if(pelmo_lto)
    set_target_properties(${lib} PROPERTIES
      INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
      INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON
      INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
  endif()
endforeach()
