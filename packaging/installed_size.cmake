# Runs inside CPack once the .deb is made: CPack sums its files following symbolic links, so the link
# usr/bin/tavrelin counts the program a second time. The control file's Installed-Size is set again from
# the package's own contents as dpkg-gencontrol counts them (each file in whole KiB, one for every other
# entry), and the package is put back together with root as every file's owner.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/installed-size")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND find "${tree}" -path "${tree}/DEBIAN" -prune -o -mindepth 1 -printf "%y %s\\n"
    OUTPUT_VARIABLE entries COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" entries "${entries}")
  set(kib 0)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^f ([0-9]+)$")
      math(EXPR kib "${kib} + (${CMAKE_MATCH_1} + 1023) / 1024")
    elseif(entry MATCHES "^[dl] ")
      math(EXPR kib "${kib} + 1")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
  message(STATUS "${deb}: Installed-Size ${kib} KiB")
endforeach()
