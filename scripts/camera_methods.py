"""The match cameras.

init_game_cam(ball_view) and update_game_cam(state, dt, time, ball_view)
drive the match camera once per rendered frame; init_7m_cam(side) and
update_7m_cam(state, dt, time) the seven-metre camera once per tick. Each
returns an ov.tCameraState.
"""
