# pelmo_add_test(<name> DOMAIN <id> SOURCES <file>... [LIBS <target>...])
#
# One GoogleTest program, run by CTest as one test. Every program gets a DDS domain id of
# its own (passed as PELMO_TEST_DOMAIN) so that `ctest -j` never lets two programs see each
# other's samples, and runs on the repository's loopback DDS configuration. The domain ids are
# the same in every build tree: the discovery tag of the tree (PELMO_DDS_TAG, read by that
# configuration) keeps the programs of two trees tested at once from finding each other.
string(SHA1 PELMO_DDS_TAG "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${PELMO_DDS_TAG}" 0 16 PELMO_DDS_TAG)

function(pelmo_add_test name)
  cmake_parse_arguments(ARG "" "DOMAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT DEFINED ARG_DOMAIN)
    message(FATAL_ERROR "pelmo_add_test(${name}): DOMAIN is required")
  endif()
  get_property(taken GLOBAL PROPERTY PELMO_TEST_DOMAINS)
  if(ARG_DOMAIN IN_LIST taken)
    message(FATAL_ERROR "pelmo_add_test(${name}): domain ${ARG_DOMAIN} is already used by another test program")
  endif()
  set_property(GLOBAL APPEND PROPERTY PELMO_TEST_DOMAINS ${ARG_DOMAIN})

  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pelmo-test-support ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "CYCLONEDDS_URI=${PELMO_DDS_URI};PELMO_DDS_TAG=pelmo-${PELMO_DDS_TAG};PELMO_TEST_DOMAIN=${ARG_DOMAIN};PELMO_CFG=${CMAKE_CURRENT_BINARY_DIR}/${name}.no-config.json"
    TIMEOUT 600)
endfunction()
