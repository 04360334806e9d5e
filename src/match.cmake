# ov_match: the match simulation core - game tick, command queue, scheduled
# callbacks, models, collision (Bullet, collision only), ball, goals, court.
# Headless: OgreMain for math and exceptions, no render side.

set(OV_MATCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CourtGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/Collidable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/CollisionManager.cpp
)

add_library(ov_match STATIC ${OV_MATCH_SOURCES})
target_link_libraries(ov_match PUBLIC ov_core qapf ov_proto PkgConfig::BULLET)
velmora_warnings(ov_match)
