cmake_minimum_required(VERSION 3.20)
# cmake -DSRC=<resources folder> -DCONTENTS=<bundle>/Contents -P LayOutBundle.cmake
#
# Settings files the application writes (config.ini, preferences.ini) are only
# replaced when the source copy is newer, so a developer's settings in the
# build's bundle survive rebuilds.
set(user_files config.ini preferences.ini)
file(MAKE_DIRECTORY ${CONTENTS}/MacOS ${CONTENTS}/Resources)
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(rel ${files})
  if(rel STREQUAL "CMakeLists.txt")
    continue()
  endif()
  if(rel STREQUAL "Info.plist")
    set(dest ${CONTENTS}/Info.plist)
  else()
    set(dest ${CONTENTS}/Resources/${rel})
  endif()
  if(rel IN_LIST user_files)
    if(NOT EXISTS ${dest} OR ${SRC}/${rel} IS_NEWER_THAN ${dest})
      configure_file(${SRC}/${rel} ${dest} COPYONLY)
    endif()
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SRC}/${rel} ${dest})
  endif()
endforeach()
