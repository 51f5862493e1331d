# Builds the web UI with Vite into the build folder; the asset generator embeds the result.
set(TAVRELIN_UI_DIR ${CMAKE_SOURCE_DIR}/ui)
if(TAVRELIN_UI_DIST)
  set(TAVRELIN_UI_OUT ${TAVRELIN_UI_DIST})
  add_custom_target(tavrelin_ui)
  set(TAVRELIN_UI_STAMP "")
else()
  set(TAVRELIN_UI_OUT ${CMAKE_BINARY_DIR}/ui-dist)
  set(TAVRELIN_UI_STAMP ${CMAKE_BINARY_DIR}/ui-dist.stamp)
  file(GLOB_RECURSE TAVRELIN_UI_SOURCES CONFIGURE_DEPENDS
    ${TAVRELIN_UI_DIR}/kit/* ${TAVRELIN_UI_DIR}/app/* ${TAVRELIN_UI_DIR}/locales/* ${TAVRELIN_UI_DIR}/runtime-client/*
    ${TAVRELIN_UI_DIR}/chat/* ${TAVRELIN_UI_DIR}/agent-ops/* ${TAVRELIN_UI_DIR}/agent-config/*
    ${TAVRELIN_UI_DIR}/wallet-account/* ${TAVRELIN_UI_DIR}/settings/* ${TAVRELIN_UI_DIR}/public/*)
  add_custom_command(
    OUTPUT ${TAVRELIN_UI_STAMP}
    COMMAND ${TAVRELIN_UI_DIR}/node_modules/.bin/vite build --logLevel warn --outDir ${TAVRELIN_UI_OUT} --emptyOutDir
    COMMAND ${CMAKE_COMMAND} -E touch ${TAVRELIN_UI_STAMP}
    WORKING_DIRECTORY ${TAVRELIN_UI_DIR}
    DEPENDS ${TAVRELIN_UI_SOURCES} ${TAVRELIN_UI_DIR}/index.html ${TAVRELIN_UI_DIR}/vite.config.ts
            ${TAVRELIN_UI_DIR}/package.json ${TAVRELIN_UI_DIR}/tailwind.config.js
    COMMENT "Building the web UI"
    VERBATIM)
  add_custom_target(tavrelin_ui DEPENDS ${TAVRELIN_UI_STAMP})
endif()
