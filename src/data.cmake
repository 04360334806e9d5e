# Game data: the team database with its ratings, line-ups, the formation
# generator and the readers and writer of the data files.
add_library(ov_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TeamEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TeamDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MetaTeamFormation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormationGenerator.cpp)
target_link_libraries(ov_data PUBLIC ov_core ov_proto qapf)
velmora_warnings(ov_data)
