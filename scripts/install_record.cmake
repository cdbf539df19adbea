# Run by the install twice: first (T6_RECORD_STEP folders) before any file is
# put in place, adding the install's folders that do not exist yet to
# T6_RECORD_FOLDERS; last (files) adding every file it installed to
# T6_RECORD_FILES. Both lists gather the installs from this build folder
# until scripts/uninstall.cmake removes them. An install into a staging folder
# (DESTDIR, as the package build does) is no install on this machine and is
# not recorded; CMake's own install_manifest.txt is not used for the same
# reason, since the package build writes it over.
if(CMAKE_INSTALL_LOCAL_ONLY OR NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(T6_RECORD_STEP STREQUAL "folders")
  foreach(folder IN LISTS T6_INSTALL_FOLDERS)
    set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
    if(NOT EXISTS "${path}")
      file(APPEND "${T6_RECORD_FOLDERS}" "${path}\n")
    endif()
  endforeach()
else()
  set(recorded "")
  if(EXISTS "${T6_RECORD_FILES}")
    file(STRINGS "${T6_RECORD_FILES}" recorded)
  endif()
  list(APPEND recorded ${CMAKE_INSTALL_MANIFEST_FILES})
  list(REMOVE_DUPLICATES recorded)
  list(JOIN recorded "\n" text)
  file(WRITE "${T6_RECORD_FILES}" "${text}\n")
endif()
