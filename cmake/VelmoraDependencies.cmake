# Every external library, found once; targets link the imported names below.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(OGRE REQUIRED IMPORTED_TARGET OGRE)
pkg_check_modules(OGRE_OVERLAY REQUIRED IMPORTED_TARGET OGRE-Overlay)
pkg_check_modules(MYGUI REQUIRED IMPORTED_TARGET MYGUI)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(PYTHON_EMBED REQUIRED IMPORTED_TARGET python-3.11-embed)

find_package(Protobuf REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread system python311)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# OGRE's render side lives in plug-ins loaded at run time.
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --variable=plugindir OGRE
                OUTPUT_VARIABLE OGRE_PLUGIN_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)

# Debian's MyGUI pkg-config file omits the Ogre platform library.
find_library(MYGUI_OGRE_PLATFORM_LIB MyGUI.OgrePlatform REQUIRED)
add_library(mygui_ogre INTERFACE)
target_link_libraries(mygui_ogre INTERFACE ${MYGUI_OGRE_PLATFORM_LIB} PkgConfig::MYGUI PkgConfig::OGRE)

find_program(XVFB_RUN xvfb-run)
