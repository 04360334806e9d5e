# cmake --install: the staged game folder under lib/velmora (it finds its
# files beside the executable and writes only into the per-user folders),
# a link to it in bin, the desktop entry and the icon.
include(GNUInstallDirs)

set(velmora_game_dir ${CMAKE_INSTALL_LIBDIR}/velmora)
install(DIRECTORY ${VELMORA_STAGE_DIR}/
        DESTINATION ${velmora_game_dir}
        USE_SOURCE_PERMISSIONS)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(RELATIVE_PATH target \"\${bin}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${velmora_game_dir}/velmora\")
  file(CREATE_LINK \"\${target}\" \"\${bin}/velmora\" SYMBOLIC)
  message(STATUS \"Linking: \${bin}/velmora -> \${target}\")")
install(FILES ${PROJECT_SOURCE_DIR}/content/desktop/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORA_STAGE_DIR}/media/interface/velmora_icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME velmora.png)
