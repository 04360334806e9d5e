# Every external library, found once; targets link the imported names below.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(OGRE REQUIRED IMPORTED_TARGET OGRE)
pkg_check_modules(OGRE_OVERLAY REQUIRED IMPORTED_TARGET OGRE-Overlay)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(PYTHON_EMBED REQUIRED IMPORTED_TARGET python-3.11-embed)

find_package(Protobuf REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS python311)

if(VELMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELMORA_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

# MyGUI 3.4 and its OGRE platform (the pkg-config file omits the platform).
pkg_check_modules(MYGUI REQUIRED IMPORTED_TARGET MYGUI)
find_library(MYGUI_OGRE_PLATFORM_LIBRARY NAMES MyGUI.OgrePlatform REQUIRED)
