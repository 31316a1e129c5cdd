# pelmo_add_idl(<target> OUTPUT_DIR <dir> FILES <idl>... [INCLUDE_DIRS <dir>...] [INCLUDE_ROOT <dir>])
#
# Compiles IDL files with Cyclone's idlc (C back end) at build time and adds the generated
# C sources to <target>.
#
#   <target>      an existing library or executable target; it gets the generated .c files
#                 as PRIVATE sources and INCLUDE_ROOT as PUBLIC (build-tree) include directory.
#   OUTPUT_DIR    directory in the build tree that receives <name>.c and <name>.h for every
#                 <name>.idl (created when missing). Generated files never go into the source tree.
#   FILES         the IDL files (absolute or relative to the calling CMakeLists.txt).
#   INCLUDE_DIRS  directories searched by the IDL preprocessor for #include (idlc -I); every
#                 listed file is also rebuilt when any of the other FILES changes, so IDL that
#                 includes IDL of the same call stays consistent.
#   INCLUDE_ROOT  directory added to the target's include path, so that a generated header is
#                 included relative to it (e.g. INCLUDE_ROOT ${CMAKE_BINARY_DIR}/generated with
#                 OUTPUT_DIR ${CMAKE_BINARY_DIR}/generated/pelmo/idls/vendor allows
#                 #include <pelmo/idls/vendor/ActorInfo.h>). Default: OUTPUT_DIR.
#
# Type information stays in the topic descriptors (no -t): DDS needs it to match mutable types.
function(pelmo_add_idl target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;INCLUDE_ROOT" "FILES;INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "pelmo_add_idl(${target}): OUTPUT_DIR is required")
  endif()
  if(NOT ARG_FILES)
    message(FATAL_ERROR "pelmo_add_idl(${target}): FILES is required")
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT "${ARG_OUTPUT_DIR}")
  endif()
  find_program(PELMO_IDLC idlc REQUIRED)
  file(MAKE_DIRECTORY "${ARG_OUTPUT_DIR}")

  set(include_args "")
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND include_args "-I${dir}")
  endforeach()

  set(idl_files "")
  foreach(idl IN LISTS ARG_FILES)
    get_filename_component(idl "${idl}" ABSOLUTE)
    list(APPEND idl_files "${idl}")
  endforeach()

  set(sources "")
  foreach(idl IN LISTS idl_files)
    get_filename_component(name "${idl}" NAME_WE)
    set(c_file "${ARG_OUTPUT_DIR}/${name}.c")
    set(h_file "${ARG_OUTPUT_DIR}/${name}.h")
    add_custom_command(
      OUTPUT "${c_file}" "${h_file}"
      COMMAND "${PELMO_IDLC}" -l c ${include_args} -o "${ARG_OUTPUT_DIR}" "${idl}"
      DEPENDS ${idl_files} "${PELMO_IDLC}"
      COMMENT "idlc ${name}.idl"
      VERBATIM)
    list(APPEND sources "${c_file}" "${h_file}")
  endforeach()

  # The commands live in the calling directory; a custom target there runs them before
  # <target> is built, wherever <target> was defined.
  string(MAKE_C_IDENTIFIER "${ARG_OUTPUT_DIR}" dir_id)
  string(MD5 dir_hash "${dir_id}")
  string(SUBSTRING "${dir_hash}" 0 8 dir_hash)
  set(idl_target "${target}-idl-${dir_hash}")
  add_custom_target(${idl_target} DEPENDS ${sources})
  add_dependencies(${target} ${idl_target})
  set_source_files_properties(${sources} PROPERTIES GENERATED TRUE)
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ARG_INCLUDE_ROOT}>)
endfunction()
