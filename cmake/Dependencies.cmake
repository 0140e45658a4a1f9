# Every external library the project links, found once for all targets.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xml adv)
add_library(mvx_wx INTERFACE)
target_include_directories(mvx_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(mvx_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(mvx_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(mvx_wx INTERFACE ${wxWidgets_LIBRARIES})

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X264 REQUIRED IMPORTED_TARGET x264)
pkg_check_modules(AMRNB REQUIRED IMPORTED_TARGET opencore-amrnb)
pkg_check_modules(DVDREAD REQUIRED IMPORTED_TARGET dvdread)
# Which weights the installed fonts really have (the queue list's font).
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Where texts may be broken into lines, by the Unicode rules (the comment box).
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pango)
# GObject reaches GTK's own dialogs, whose loops wxWidgets cannot end.
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)

if(MVX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MVX_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()
