# mvx_library(<name> [LINKS ...]): a static library from every .cpp of the
# calling folder (sub-folders are the folder's own business), with the project
# root on the include path so headers are included as "app/CAppPref.h".
# Static libraries may depend on each other in a cycle (app <-> ui).
function(mvx_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# mvx_tests(<name> [LINKS ...] [SEPARATE <suite> ...]): one GoogleTest
# executable from every .cpp in the calling folder's tests/ folder, registered
# with CTest as one test; each SEPARATE suite (a long one) is left out of it
# and registered as a test of its own, <name>_<suite>, so that it runs beside
# the others and has a time limit of its own. The shared test main
# (tests/support) starts wxWidgets, so GUI tests need a display: each
# executable runs under scripts/with-display.sh, on an Xvfb of its own.
function(mvx_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS;SEPARATE" ${ARGN})
  if(NOT MVX_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} mvx_testsupport)
  add_dependencies(${name} mvx_bundle)
  set(others "")
  foreach(suite ${ARG_SEPARATE})
    list(APPEND others "${suite}.*")
  endforeach()
  if(others)
    list(JOIN others ":" others)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>
      --gtest_filter=-${others})
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>)
  endif()
  set(env MVX_BUNDLE_DIR=${MVX_BUNDLE_DIR} MVX_BUILD_DIR=${CMAKE_BINARY_DIR} MVX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    NO_AT_BRIDGE=1 SDL_AUDIODRIVER=dummy ${MVX_SANITIZER_ENV})
  math(EXPR timeout "900 * ${MVX_TEST_TIME_SCALE}")
  math(EXPR separate_timeout "1800 * ${MVX_TEST_TIME_SCALE}")
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env}"
    TIMEOUT ${timeout})
  foreach(suite ${ARG_SEPARATE})
    add_test(NAME ${name}_${suite} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>
      --gtest_filter=${suite}.*)
    set_tests_properties(${name}_${suite} PROPERTIES
      ENVIRONMENT "${env}"
      TIMEOUT ${separate_timeout})
  endforeach()
endfunction()

# mvx_test_program(<name> <source> FOR <tests> [LINKS ...]): a stand-in program
# that tests (and benchmarks) start as a child process, built into the build's
# testbin/ folder, and before the <tests> executable when tests are built.
function(mvx_test_program name source)
  cmake_parse_arguments(ARG "" "FOR" "LINKS" ${ARGN})
  add_executable(${name} ${source})
  if(ARG_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
  if(TARGET ${ARG_FOR})
    add_dependencies(${ARG_FOR} ${name})
  endif()
endfunction()
