# ov_match: the match simulation core - game tick, command queue, scheduled
# callbacks, models, collision (Bullet, collision only), ball, goals, court.
# Headless: OgreMain for math and exceptions, no render side.

set(OV_MATCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BallCollector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BallContacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BallModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BallTrajectory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BasicGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CourtGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Goal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelClasses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicalModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkeletonAnimatedModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StringRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThrowToParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/Collidable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/CollisionManager.cpp
)

add_library(ov_match STATIC ${OV_MATCH_SOURCES})
target_link_libraries(ov_match PUBLIC ov_core qapf ov_proto PkgConfig::BULLET)
velmora_warnings(ov_match)
