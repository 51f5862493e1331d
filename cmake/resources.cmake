# Lays out resources/ beside the built executable, as the host looks for it at run time:
#   resources/node                    a link to the machine's Node.js
#   resources/sidecar/src/sidecar.mjs the development stand-in runtime, bundled by runtime-standin/build.mjs
find_program(TAVRELIN_NODE node REQUIRED)
set(TAVRELIN_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources)
set(TAVRELIN_SIDECAR_SCRIPT ${TAVRELIN_RESOURCES_DIR}/sidecar/src/sidecar.mjs)

file(GLOB_RECURSE TAVRELIN_STANDIN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/runtime-standin/src/* ${CMAKE_SOURCE_DIR}/ui/runtime-client/*)
add_custom_command(
  OUTPUT ${TAVRELIN_SIDECAR_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRELIN_RESOURCES_DIR}/sidecar/src
  COMMAND ${TAVRELIN_NODE} ${CMAKE_SOURCE_DIR}/runtime-standin/build.mjs ${TAVRELIN_SIDECAR_SCRIPT}
  DEPENDS ${CMAKE_SOURCE_DIR}/runtime-standin/build.mjs ${TAVRELIN_STANDIN_SOURCES}
  COMMENT "Bundling the stand-in agent runtime"
  VERBATIM)
add_custom_command(
  OUTPUT ${TAVRELIN_RESOURCES_DIR}/node
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRELIN_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${TAVRELIN_NODE} ${TAVRELIN_RESOURCES_DIR}/node
  VERBATIM)
add_custom_target(tavrelin_resources ALL DEPENDS ${TAVRELIN_SIDECAR_SCRIPT} ${TAVRELIN_RESOURCES_DIR}/node)
