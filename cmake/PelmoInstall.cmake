# What `cmake --install` puts under the prefix: both libraries, their headers (the hand-written
# ones, the generated interface headers and the idlc C headers these include), the kit's
# configuration example, a CMake package and a pkg-config file per library. Included after both
# libraries and all their modules are defined.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PELMO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake)
# The pkg-config files name the prefix relative to themselves, so that a prefix can be moved.
file(RELATIVE_PATH PELMO_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PELMO_PC_PREFIX "${PELMO_PC_PREFIX}")

foreach(lib pelmo-dererov korvan-dererov)
  target_include_directories(${lib} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${lib} EXPORT ${lib}-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT ${lib}-targets NAMESPACE ${lib}::
    DESTINATION ${PELMO_INSTALL_CMAKEDIR}/${lib})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${lib}-config.cmake.in
    ${PROJECT_BINARY_DIR}/package/${lib}-config.cmake
    INSTALL_DESTINATION ${PELMO_INSTALL_CMAKEDIR}/${lib})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/${lib}-config-version.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/${lib}-config.cmake
                ${PROJECT_BINARY_DIR}/package/${lib}-config-version.cmake
    DESTINATION ${PELMO_INSTALL_CMAKEDIR}/${lib})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${lib}.pc.in ${PROJECT_BINARY_DIR}/package/${lib}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
# The interface library finds the kit beside itself, wherever the prefix is.
set_target_properties(korvan-dererov PROPERTIES INSTALL_RPATH "$ORIGIN")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The kit's topic types: the idlc C headers its twin headers include.
install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/pelmo/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelmo
  FILES_MATCHING PATTERN "*.h")
# The modules of the interface library only: test programs generate modules into the same tree.
get_property(headers GLOBAL PROPERTY KORVAN_PUBLIC_HEADERS)
foreach(header IN LISTS headers)
  file(RELATIVE_PATH relative ${KORVAN_GENERATED_DIR} ${header})
  # intern/korvan/... and extern/korvan/... meet in one include root.
  string(REGEX REPLACE "^(intern|extern)/" "" relative ${relative})
  get_filename_component(dir ${relative} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/examples/logging/log-example.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/pelmo-dererov/examples)
