# Sound: the audio layer over OpenAL Soft and libsndfile, the sound manager,
# its table and the sound files as OGRE resources.
add_library(ov_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/audio/AudioLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/NullEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/OpenAlEffectControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/OpenAlEfx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/OpenAlEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/OpenAlSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/OpenAlSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/SoundEngineFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio/SoundFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundFileManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundTable.cpp
)
# The OpenAL headers stay private to the audio layer's sources.
target_include_directories(ov_sound PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ov_sound PUBLIC ov_core qapf PRIVATE PkgConfig::OPENAL PkgConfig::SNDFILE)
velmora_warnings(ov_sound)
