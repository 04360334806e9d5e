"""The match cameras.

init_game_cam(ball_view) and update_game_cam(state, dt, time, ball_view)
drive the match camera once per rendered frame; init_7m_cam(side) and
update_7m_cam(state, dt, time) the seven-metre camera once per tick. Each
returns an ov.tCameraState. Cameras only look: they never draw from the
game's generator.
"""

import ov
from ogre import Degree, Radian, Vector2, Vector3

# The match camera stands beside the court (the court runs along z, its
# side lines at x = +-10), high up, and follows the ball along the court.
GAME_CAM_SIDE = -26.0
GAME_CAM_HEIGHT = 11.0
# How much of the ball's way along the court the camera goes with.
GAME_CAM_FOLLOW = 0.75
# Per second: how quickly the camera closes the gap to where it should be.
GAME_CAM_STIFFNESS = 2.5
GAME_CAM_FOV = 38.0
GAME_CAM_FOV_NARROW = 45.0
# It looks a little above the ball.
LOOK_HEIGHT = 1.0

# The seven-metre camera stands behind the thrower and pushes in slowly.
SEVEN_BEHIND = 11.0
SEVEN_HEIGHT = 2.4
SEVEN_PUSH = 0.4
SEVEN_PUSH_TIME = 3.0
SEVEN_FOV = 40.0


def _ball_position(ball_view):
    if ball_view is None:
        return Vector3(0.0, 0.0, 0.0)
    return ball_view.get_interpolated_state().position


def _game_cam_target(ball_view):
    """Where the match camera wants to be and what it looks at."""
    ball = _ball_position(ball_view)
    look_at = Vector3(ball.x * 0.5, LOOK_HEIGHT, ball.z)
    position = Vector3(GAME_CAM_SIDE, GAME_CAM_HEIGHT, ball.z * GAME_CAM_FOLLOW)
    return position, look_at


def _game_cam_fov(ball_view):
    wide = ball_view is None or ball_view.is_widescreen()
    return Radian(Degree(GAME_CAM_FOV if wide else GAME_CAM_FOV_NARROW))


def init_game_cam(ball_view):
    state = ov.tCameraState()
    position, look_at = _game_cam_target(ball_view)
    state.move_to_look_at(position, look_at)
    state.fov = _game_cam_fov(ball_view)
    return state


def update_game_cam(state, dt, time, ball_view):
    position, look_at = _game_cam_target(ball_view)
    follow = clamp(dt * GAME_CAM_STIFFNESS, 0.0, 1.0)
    current = state.position
    moved = current + (position - current) * follow
    state.move_to_look_at(moved, look_at)
    state.fov = _game_cam_fov(ball_view)
    return state


def _seven_goal_z(side):
    # The goal of FS_LEFT stands on z = +20, that of FS_RIGHT on z = -20.
    return 20.0 if side == ov.eFieldSide.FS_LEFT else -20.0


def init_7m_cam(side):
    goal_z = _seven_goal_z(side)
    towards = 1.0 if goal_z > 0 else -1.0
    state = ov.tCameraState()
    state.move_to_look_at(Vector3(0.0, SEVEN_HEIGHT, goal_z - towards * SEVEN_BEHIND),
                          Vector3(0.0, LOOK_HEIGHT, goal_z))
    state.fov = Radian(Degree(SEVEN_FOV))
    return state


def update_7m_cam(state, dt, time):
    if time < SEVEN_PUSH_TIME:
        # Forwards along the view: the look vector points back at the camera.
        state.move_rel(Vector2(0.0, -SEVEN_PUSH * dt))
    return state
