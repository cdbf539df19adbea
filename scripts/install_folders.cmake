# Run by the install before it puts any file in place: adds the install's
# folders that do not exist yet to T6_INSTALL_FOLDER_LIST, which the uninstall
# (scripts/uninstall.cmake) reads. Installs into a staging folder (DESTDIR,
# as the package build does) are not installs on this machine.
if(CMAKE_INSTALL_LOCAL_ONLY OR NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
foreach(folder IN LISTS T6_INSTALL_FOLDERS)
  set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
  if(NOT EXISTS "${path}")
    file(APPEND "${T6_INSTALL_FOLDER_LIST}" "${path}\n")
  endif()
endforeach()
