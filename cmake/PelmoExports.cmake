# Both libraries export what cmake/dererov-exports.map names and keep the rest to themselves.
# Nothing of the kit's header templates is hidden: a template over the libraries' own types
# stays shared between a library and the programs that instantiate it as well.
foreach(lib pelmo-dererov korvan-dererov)
  target_link_options(${lib} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/dererov-exports.map")
  set_property(TARGET ${lib} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/dererov-exports.map)
endforeach()
