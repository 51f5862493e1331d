# Runs inside CPack once the .deb's tree is staged: marks the program's folder as the package manager's (the
# updater then leaves it alone), links Node.js relatively, adds the copyright file and changelog every
# Debian package carries, and moves the third-party notices into the doc folder.
file(GLOB app_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/tavrelin")
if(NOT app_dirs)
  message(FATAL_ERROR "no usr/lib/tavrelin in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
# Node.js comes from the nodejs package; a link inside /usr is relative.
file(REMOVE "${app_dirs}/resources/node")
file(CREATE_LINK ../../../bin/node "${app_dirs}/resources/node" SYMBOLIC)
file(WRITE "${app_dirs}/installed-by-package-manager"
  "This copy of Tavrelin is updated by the system's package manager, not by the app.\n")
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_TAVRELIN_PACKAGING_DIR}/debian/copyright" DESTINATION "${doc}")
# The third-party notices belong in the doc folder here, compressed as Debian keeps its longer documents.
execute_process(COMMAND gzip -9n -c "${app_dirs}/THIRD-PARTY-NOTICES.txt"
  OUTPUT_FILE "${doc}/THIRD-PARTY-NOTICES.txt.gz" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${app_dirs}/THIRD-PARTY-NOTICES.txt")
execute_process(COMMAND gzip -9n -c "${CPACK_TAVRELIN_PACKAGING_DIR}/debian/changelog"
  OUTPUT_FILE "${doc}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${doc}/changelog.gz" "${doc}/copyright" "${doc}/THIRD-PARTY-NOTICES.txt.gz" "${app_dirs}/installed-by-package-manager"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
