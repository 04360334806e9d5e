"""The match cameras.

init_game_cam(ball_view) and update_game_cam(state, dt, time, ball_view)
drive the broadcast camera once per rendered frame; init_7m_cam(side) and
update_7m_cam(state, dt, time[, ball_view]) the seven-metre camera once per
tick. Each returns an ov.tCameraState. Cameras only look: they never draw
from the game's generator.

The broadcast camera works like the main camera of a handball broadcast: it
stands high on the main stand's side, rides a rail along the court, pans and
tilts to keep the ball a little ahead of the middle of the picture and zooms
so that the play around the ball fills it. Pan and tilt are steered like a
camera head under a smooth operator's hand: the turn rate and the change of
the turn rate are limited, so the picture never jerks. When the ball is
suddenly somewhere else (a restart) the camera cuts there instead of
swinging across the hall. While the teams walk on before a period it frames
the players coming on, not the ball waiting on the centre spot.

The seven-metre camera stands behind the thrower, above the players lined
up at the free-throw line, and frames the thrower, the keeper and the goal.
In a shoot-out, with nobody near the spot but the thrower and the keeper and
the teams waiting beside their benches, it takes the wide shot from the
main stand instead: the thrower, the keeper, the goal and the team-mates
waiting for their turn.
"""

import math

import ov
from ogre import Radian, Vector3

# --- The hall -------------------------------------------------------------
# The court: x across (side lines at +-10), z along (goal lines at +-20).
COURT_HALF_WIDTH = 10.0
COURT_HALF_LENGTH = 20.0
# The hall's walls and roof: no camera leaves this box.
HALL_HALF_WIDTH = 33.0
HALL_HALF_LENGTH = 43.0
HALL_FLOOR = 1.5
HALL_ROOF = 14.0

# --- The broadcast camera -------------------------------------------------
# On the main stand (-x side), above the crowd, on a rail along the court.
GAME_CAM_X = -23.0
GAME_CAM_Y = 9.5
# How much of the play's way along the court the rail follows, and how
# quickly (per second; a critically damped follow).
RAIL_FOLLOW = 0.55
RAIL_STIFFNESS = 1.2
# How far ahead of the ball the camera aims: its velocity times this.
LEAD_SECONDS = 0.3
# The ball's velocity is averaged over about this long.
VELOCITY_SECONDS = 0.12
# The aim stays over the court (a little beyond its lines).
AIM_MARGIN = 1.5
# The aim's height: a share of the ball's height over a base.
AIM_HEIGHT = 0.5
AIM_HEIGHT_SHARE = 0.7
# The zoom: the box around the ball and its nine nearest players (the
# holder and at least six to play with in view) takes this share of the picture's width, within these horizontal fields of view
# (degrees); without players the picture shows FRAME_WIDTH metres.
BOX_SHARE = 0.45
BOX_PLAYERS = 9
MIN_VIEW = 7.0
MAX_VIEW = 80.0
FRAME_WIDTH = 24.0
# How quickly the zoom takes up a new spread of the play (per second), and
# the most it changes the field of view (degrees per second).
ZOOM_STIFFNESS = 5.0
ZOOM_RATE = 40.0
# A moving ball widens the picture: it shows at least where the ball will
# be this far ahead, on either side.
SPEED_MARGIN_SECONDS = 0.25
# The ball and the bodies around it keep within this share of the
# picture's height from its middle.
VERTICAL_SHARE = 0.7
# The players are looked up every this many frames.
PLAYER_FRAMES = 3
# Walking on before a period the camera frames the players coming on and
# the ball on its spot, aimed at this height over the middle of their box.
WALK_ON_AIM_HEIGHT = 1.0
# Pan and tilt: the most turn rate (degrees per second), the most change of
# it (degrees per second squared) and how quickly a small error is taken up
# (per second).
PAN_RATE = 54.0
PAN_ACCEL = 150.0
TILT_RATE = 20.0
TILT_ACCEL = 60.0
STEER_GAIN = 3.0
# After it becomes active (often at the start of a blend towards it) the
# camera turns gently at first, so the blend's own turn and the camera's
# add up to no more than a steady pan: its limits grow from this share to
# the full ones over SETTLE_SECONDS.
SETTLE_SHARE = 0.35
SETTLE_SECONDS = 6.0
# The ball moving further than this in one frame was put somewhere else.
JUMP_METRES = 3.0
# A pan of more than this to the new aim is a cut instead.
CUT_DEGREES = 8.0
CUT_SHARE = 0.5

# --- The seven-metre camera -----------------------------------------------
SEVEN_SPOT = 7.0  # from the goal line
SEVEN_BEHIND = 13.0  # the camera behind the thrower's spot
SEVEN_SIDE = -3.0
SEVEN_HEIGHT = 5.5
# What the camera aims at: between the spot and the goal.
SEVEN_AIM_FROM_GOAL = 3.0
SEVEN_AIM_HEIGHT = 1.2
# The players the seven-metre camera frames with the ball.
SEVEN_BOX_PLAYERS = 4
SEVEN_FOV = 30.0  # vertical, degrees
# Per tick the picture is drawn between tick states, so the seven-metre
# camera's changes of turn rate are kept below half the broadcast camera's.
SEVEN_PAN_RATE = 35.0
SEVEN_PAN_ACCEL = 50.0
SEVEN_TILT_RATE = 15.0
SEVEN_TILT_ACCEL = 25.0
SEVEN_FOLLOW = 0.8
SEVEN_BALL_SHARE = 0.5
# Behind the spot the camera zooms in so that the ball and the players
# nearest it take this share of the picture's width, never narrower than
# SEVEN_MIN_VIEW (horizontal degrees) nor wider than its own 30 degrees;
# the ball keeps within SEVEN_BALL_ROOM of the half width.
SEVEN_BOX_SHARE = 0.35
SEVEN_MIN_VIEW = 28.0
SEVEN_BALL_ROOM = 0.6
# It zooms only once the blend towards it has ended.
SEVEN_ZOOM_DELAY = 3.5
SEVEN_ZOOM_STIFFNESS = 1.5
SEVEN_ZOOM_RATE = 6.0  # degrees of vertical field of view per second
# The shoot-out's wide shot: from the main stand, level with the spot.
SHOOTOUT_X = -20.0
SHOOTOUT_Y = 8.0
SHOOTOUT_FROM_GOAL = 8.0
# The ball, the goal mouth and the players nearest the ball keep within
# this share of the picture's half width and half height.
SHOOTOUT_SHARE = 0.72
SHOOTOUT_MIN_VIEW = 20.0  # horizontal, degrees
SHOOTOUT_MAX_VIEW = 90.0
SHOOTOUT_ZOOM_STIFFNESS = 2.0
SHOOTOUT_ZOOM_RATE = 15.0  # degrees of vertical field of view per second
# A shoot-out: at most this many players within this many metres of the
# spot (at a throw in the match, everybody stands near the 9 m line).
SHOOTOUT_NEAR = 3
SHOOTOUT_RADIUS = 8.0
GOAL_HALF_WIDTH = 1.5
GOAL_HEIGHT = 2.0


def clamp(value, low, high):
    return max(low, min(high, value))


def wrap_degrees(angle):
    """angle in degrees, into -180..180."""
    while angle > 180.0:
        angle -= 360.0
    while angle < -180.0:
        angle += 360.0
    return angle


def inside_hall(x, y, z):
    """The point (x, y, z) moved inside the hall's walls, floor and roof."""
    return (clamp(x, -HALL_HALF_WIDTH, HALL_HALF_WIDTH), clamp(y, HALL_FLOOR, HALL_ROOF),
            clamp(z, -HALL_HALF_LENGTH, HALL_HALF_LENGTH))


def ball_position(ball_view):
    """(x, y, z) of the ball as the view draws it, or None."""
    if ball_view is None:
        return None
    p = ball_view.get_interpolated_state().position
    return (p.x, p.y, p.z)


def direction_angles(position, target):
    """Pan (degrees about the vertical, 0 along +x towards +z) and tilt
    (degrees above the horizon) of the view from position to target, both
    (x, y, z)."""
    dx = target[0] - position[0]
    dy = target[1] - position[1]
    dz = target[2] - position[2]
    pan = math.degrees(math.atan2(dz, dx))
    tilt = math.degrees(math.atan2(dy, max(math.hypot(dx, dz), 1e-6)))
    return pan, tilt


def state_angles(state):
    """Pan and tilt of where the state looks."""
    look = state.get_look_vector()
    # The look vector points from what the camera sees back to it.
    return direction_angles((look.x, look.y, look.z), (0.0, 0.0, 0.0))


def look_along(state, position, pan, tilt):
    """Places the state at position (x, y, z) and turns it to the pan and
    tilt, horizon level."""
    p = math.radians(pan)
    t = math.radians(tilt)
    x, y, z = position
    c = math.cos(t)
    state.move_to_look_at(Vector3(x, y, z),
                          Vector3(x + math.cos(p) * c, y + math.sin(t), z + math.sin(p) * c))


def set_fov(state, degrees):
    state.fov = Radian(math.radians(degrees))


def steer(angle, rate, wanted, dt, max_rate, max_accel, gain=STEER_GAIN):
    """One step of a camera head driven towards the wanted angle: the turn
    rate eases towards a rate that brakes in time (within max_accel) and
    never exceeds max_rate. Returns the new angle and rate."""
    error = wrap_degrees(wanted - angle)
    size = abs(error)
    want = min(max_rate, math.sqrt(max_accel * size), gain * size)
    if error < 0.0:
        want = -want
    step = max_accel * dt
    change = want - rate
    if change > step:
        change = step
    elif change < -step:
        change = -step
    rate += change
    return angle + rate * dt, rate


def vertical_fov(horizontal_degrees, aspect):
    """The vertical field of view (degrees) that gives this horizontal one."""
    half = math.radians(horizontal_degrees) * 0.5
    return math.degrees(2.0 * math.atan(math.tan(half) / aspect))


def walk_on_positions(ball_view):
    """(x, z) of both teams' field players while they walk on before a
    period (nobody has the ball then; the keepers wait in their goals); []
    at any other time."""
    get_ball = getattr(ball_view, "get_ball", None)
    ball = get_ball() if get_ball is not None else None
    is_walk_on = getattr(ball, "is_walk_on", None)
    if is_walk_on is None or not is_walk_on():
        return []
    positions = []
    for team in ball.get_teams():
        if team is not None:
            positions.extend(team.get_field_positions_2d())
    return positions


def court_positions(ball_view):
    """(x, z) of everybody on the court, as far as the ball view tells."""
    get_ball = getattr(ball_view, "get_ball", None)
    ball = get_ball() if get_ball is not None else None
    if ball is None:
        return []
    team = ball.get_ball_owner()
    if team is None:
        someone = ball.get_ball_holder() or ball.get_last_toucher()
        get_team = getattr(someone, "get_team", None)
        team = get_team() if get_team is not None else None
    if team is None:
        return []
    positions = list(team.get_court_positions_2d())
    enemy = team.get_enemy_team()
    if enemy is not None:
        positions.extend(enemy.get_court_positions_2d())
    return positions


# What the cameras saw last: the ball (x, y, z) and everybody on the court
# (x, z). A seven-metre camera starting reads it to choose its shot.
_seen = {"ball": None, "positions": []}


def remember(ball, positions):
    _seen["ball"] = ball
    _seen["positions"] = list(positions)


def is_shootout(positions, spot_z):
    """Whether nobody but the thrower and the keeper stands near the spot
    at z = spot_z: the teams wait off the court."""
    if not positions:
        return False
    near = 0
    for x, z in positions:
        if x * x + (z - spot_z) ** 2 <= SHOOTOUT_RADIUS * SHOOTOUT_RADIUS:
            near += 1
    return near <= SHOOTOUT_NEAR


def nearest_points(ball, points, count):
    """The count points (x, z) nearest the ball (x, y, z) on the floor."""
    bx = ball[0]
    bz = ball[2]
    return sorted(points, key=lambda p: (p[0] - bx) ** 2 + (p[1] - bz) ** 2)[:count]


def _aspect(ball_view):
    if ball_view is not None and not ball_view.is_widescreen():
        return 4.0 / 3.0
    return 16.0 / 9.0


class Follow(object):
    """A critically damped follower of one number."""

    def __init__(self, value, stiffness):
        self.value = value
        self.rate = 0.0
        self.stiffness = stiffness

    def step(self, goal, dt):
        w = self.stiffness
        # Exact for a constant goal over the step, so any dt is stable.
        e = self.value - goal
        decay = math.exp(-w * dt)
        c = self.rate + w * e
        self.value = goal + (e + c * dt) * decay
        self.rate = (self.rate - w * c * dt) * decay
        return self.value


class GameCamera(object):
    """What the broadcast camera remembers between frames."""

    def __init__(self, ball):
        self.ball = ball
        self.velocity = (0.0, 0.0, 0.0)
        # The players walking on before a period, framed instead of the
        # ball that waits on the centre spot.
        self.walk_on = []
        aim = self.aim_point(ball)
        self.rail = Follow(self.rail_goal(aim), RAIL_STIFFNESS)
        self.pan_rate = 0.0
        self.tilt_rate = 0.0
        self.fov = None
        self.view = None
        self.nearest = []
        self.frames = 0
        self.wanted = None
        self.age = 0.0
        # Where the camera points: kept here rather than read back from
        # the state every frame (nothing else turns the match camera).
        self.pan = None
        self.tilt = None

    def rail_goal(self, aim):
        return max(-COURT_HALF_LENGTH, min(COURT_HALF_LENGTH, aim[2] * RAIL_FOLLOW))

    def position(self):
        z = self.rail.value
        if z > HALL_HALF_LENGTH:
            z = HALL_HALF_LENGTH
        elif z < -HALL_HALF_LENGTH:
            z = -HALL_HALF_LENGTH
        return (GAME_CAM_X, GAME_CAM_Y, z)

    def aim_point(self, ball):
        if self.walk_on:
            xs = [p[0] for p in self.walk_on]
            zs = [p[1] for p in self.walk_on]
            return (0.5 * (min(xs) + max(xs)), WALK_ON_AIM_HEIGHT, 0.5 * (min(zs) + max(zs)))
        vx, vy, vz = self.velocity
        wide = COURT_HALF_WIDTH + AIM_MARGIN
        long = COURT_HALF_LENGTH + AIM_MARGIN
        x = max(-wide, min(wide, ball[0] + vx * LEAD_SECONDS))
        z = max(-long, min(long, ball[2] + vz * LEAD_SECONDS))
        y = AIM_HEIGHT + AIM_HEIGHT_SHARE * max(0.0, min(12.0, ball[1]))
        return (x, y, z)

    def look_for_players(self, ball_view):
        walking = walk_on_positions(ball_view)
        # The box of the players coming on takes in the ball on its spot.
        self.walk_on = walking + [(self.ball[0], self.ball[2])] if walking else []
        if self.walk_on:
            self.nearest = list(walking)
            return
        positions = court_positions(ball_view)
        remember(self.ball, positions)
        self.nearest = nearest_points(self.ball, positions, BOX_PLAYERS)

    def wanted_view(self, position, aim, aspect):
        """The horizontal field of view (degrees) that frames the ball and
        its nearest players around the aim."""
        ball = self.ball
        pan, tilt = direction_angles(position, aim)
        # Upwards and downwards: the ball and the players' bodies stay well
        # inside the picture.
        ball_pan, ball_tilt = direction_angles(position, ball)
        body_tilt = direction_angles(position, (ball[0], 1.0, ball[2]))[1]
        reach = max(abs(math.tan(math.radians(ball_tilt - tilt))),
                    abs(math.tan(math.radians(body_tilt - tilt))))
        vertical_half = reach / VERTICAL_SHARE
        distance = max(math.sqrt((ball[0] - position[0]) ** 2 + (ball[1] - position[1]) ** 2 +
                                 (ball[2] - position[2]) ** 2), 1.0)
        if not self.nearest:
            aim_distance = max(math.sqrt((aim[0] - position[0]) ** 2 +
                                         (aim[1] - position[1]) ** 2 +
                                         (aim[2] - position[2]) ** 2), 1.0)
            half = max(0.5 * FRAME_WIDTH / aim_distance, vertical_half * aspect)
            return clamp(math.degrees(2.0 * math.atan(half)), MIN_VIEW, MAX_VIEW)
        low = high = math.tan(math.radians(wrap_degrees(ball_pan - pan)))
        px = position[0]
        pz = position[2]
        for x, z in self.nearest:
            p = math.degrees(math.atan2(z - pz, x - px))
            t = math.tan(math.radians(clamp(wrap_degrees(p - pan), -80.0, 80.0)))
            low = min(low, t)
            high = max(high, t)
        # The box spans (high - low) / (2 tan(view / 2)) of the width.
        half = max(high - low, 1e-3) / (2.0 * BOX_SHARE)
        # Room for the ball's way across the picture.
        vx, vy, vz = self.velocity
        speed = math.sqrt(vx * vx + vy * vy + vz * vz)
        half = max(half, speed * SPEED_MARGIN_SECONDS / distance, vertical_half * aspect)
        return clamp(math.degrees(2.0 * math.atan(half)), MIN_VIEW, MAX_VIEW)

    def take_ball(self, ball, dt):
        """The ball's new place; True when it jumped there."""
        mx = ball[0] - self.ball[0]
        my = ball[1] - self.ball[1]
        mz = ball[2] - self.ball[2]
        self.ball = ball
        if mx * mx + my * my + mz * mz > JUMP_METRES * JUMP_METRES:
            self.velocity = (0.0, 0.0, 0.0)
            return True
        if dt > 1e-6:
            share = min(1.0, dt / VELOCITY_SECONDS)
            vx, vy, vz = self.velocity
            self.velocity = (vx + (mx / dt - vx) * share, vy + (my / dt - vy) * share,
                             vz + (mz / dt - vz) * share)
        return False


_game_cam = None


def init_game_cam(ball_view):
    global _game_cam
    ball = ball_position(ball_view)
    if ball is None:
        ball = (0.0, 0.0, 0.0)
    _game_cam = GameCamera(ball)
    cam = _game_cam
    cam.look_for_players(ball_view)
    aim = cam.aim_point(ball)
    cam.rail = Follow(cam.rail_goal(aim), RAIL_STIFFNESS)
    position = cam.position()
    state = ov.tCameraState()
    pan, tilt = direction_angles(position, aim)
    look_along(state, position, pan, tilt)
    cam.pan, cam.tilt = pan, tilt
    cam.wanted = cam.wanted_view(position, aim, _aspect(ball_view))
    cam.view = Follow(cam.wanted, ZOOM_STIFFNESS)
    cam.fov = vertical_fov(cam.view.value, _aspect(ball_view))
    set_fov(state, cam.fov)
    return state


def update_game_cam(state, dt, time, ball_view):
    cam = _game_cam
    ball = ball_position(ball_view)
    if cam is None or ball is None:
        return init_game_cam(ball_view)
    dt = max(0.0, min(0.1, dt))
    jumped = cam.take_ball(ball, dt)
    aim = cam.aim_point(ball)
    if jumped:
        cam.rail = Follow(cam.rail_goal(aim), RAIL_STIFFNESS)
    else:
        cam.rail.step(cam.rail_goal(aim), dt)
    position = cam.position()
    pan, tilt = cam.pan, cam.tilt
    want_pan, want_tilt = direction_angles(position, aim)
    cam.frames += 1
    aspect = _aspect(ball_view)
    # The players and the zoom they ask for, every few frames (the zoom
    # follows smoothly anyway).
    if jumped or cam.frames % PLAYER_FRAMES == 0:
        cam.look_for_players(ball_view)
        cam.wanted = cam.wanted_view(position, aim, aspect)
    wanted_view = cam.wanted
    off = abs(wrap_degrees(want_pan - pan))
    if jumped and off > max(CUT_DEGREES, CUT_SHARE * cam.view.value):
        # A cut to where play goes on.
        pan, tilt = want_pan, want_tilt
        cam.pan_rate = cam.tilt_rate = 0.0
        cam.view = Follow(wanted_view, ZOOM_STIFFNESS)
        cam.fov = None
    else:
        cam.age += dt
        calm = min(1.0, SETTLE_SHARE + (1.0 - SETTLE_SHARE) * cam.age / SETTLE_SECONDS)
        pan, cam.pan_rate = steer(pan, cam.pan_rate, want_pan, dt, PAN_RATE * calm,
                                  PAN_ACCEL * calm)
        tilt, cam.tilt_rate = steer(tilt, cam.tilt_rate, want_tilt, dt, TILT_RATE * calm,
                                    TILT_ACCEL * calm)
    look_along(state, position, pan, tilt)
    cam.pan, cam.tilt = pan, tilt
    wanted = vertical_fov(cam.view.step(wanted_view, dt), aspect)
    if cam.fov is None:
        cam.fov = wanted
    else:
        step = ZOOM_RATE * dt
        cam.fov += max(-step, min(step, wanted - cam.fov))
    set_fov(state, cam.fov)
    return state


# --- The seven-metre camera -------------------------------------------------

def _goal_sign(side):
    # The goal of FS_LEFT stands on z = +20, that of FS_RIGHT on z = -20.
    return 1.0 if side == ov.eFieldSide.FS_LEFT else -1.0


class SevenCamera(object):
    def __init__(self, sign, shootout):
        self.sign = sign
        self.spot_z = sign * (COURT_HALF_LENGTH - SEVEN_SPOT)
        self.pan_rate = 0.0
        self.tilt_rate = 0.0
        self.side = Follow(0.0, SEVEN_FOLLOW)
        self.shootout = shootout
        self.view = None  # the shoot-out's horizontal view, followed
        self.fov = SEVEN_FOV
        self.steps = 0
        self.age = 0.0
        self.positions = []

    def position(self, side_offset):
        if self.shootout:
            return inside_hall(SHOOTOUT_X, SHOOTOUT_Y,
                               self.sign * (COURT_HALF_LENGTH - SHOOTOUT_FROM_GOAL))
        return inside_hall(SEVEN_SIDE + side_offset, SEVEN_HEIGHT,
                           self.spot_z - self.sign * SEVEN_BEHIND)

    def aim(self, ball):
        z = self.sign * (COURT_HALF_LENGTH - SEVEN_AIM_FROM_GOAL)
        if ball is None:
            return (0.0, SEVEN_AIM_HEIGHT, z)
        # Half-way towards the ball while it is away from the spot.
        bx = clamp(ball[0], -COURT_HALF_WIDTH, COURT_HALF_WIDTH)
        bz = clamp(ball[2], -COURT_HALF_LENGTH, COURT_HALF_LENGTH)
        return (bx * SEVEN_BALL_SHARE, SEVEN_AIM_HEIGHT, z + (bz - z) * SEVEN_BALL_SHARE)

    def close_view(self, position, pan, ball, aspect):
        """The horizontal view (degrees) behind the spot: the ball and the
        players nearest it fill SEVEN_BOX_SHARE of the width."""
        widest = math.degrees(2.0 * math.atan(math.tan(math.radians(SEVEN_FOV) * 0.5) * aspect))
        if ball is None or not self.positions:
            return widest
        ball_rel = math.tan(math.radians(wrap_degrees(direction_angles(position, ball)[0] - pan)))
        low = high = ball_rel
        for x, z in nearest_points(ball, self.positions, SEVEN_BOX_PLAYERS):
            rel = wrap_degrees(direction_angles(position, (x, 1.0, z))[0] - pan)
            t = math.tan(math.radians(clamp(rel, -80.0, 80.0)))
            low = min(low, t)
            high = max(high, t)
        half = max((high - low) / (2.0 * SEVEN_BOX_SHARE), abs(ball_rel) / SEVEN_BALL_ROOM)
        return clamp(math.degrees(2.0 * math.atan(half)), SEVEN_MIN_VIEW, widest)

    def shot_points(self, ball, positions):
        """What the shoot-out's shot keeps in the picture: the goal mouth,
        the ball and the players nearest it (their bodies' middles)."""
        goal_z = self.sign * COURT_HALF_LENGTH
        points = [(-GOAL_HALF_WIDTH, 0.0, goal_z), (GOAL_HALF_WIDTH, GOAL_HEIGHT, goal_z)]
        spot = (0.0, 1.0, self.spot_z)
        if ball is not None:
            points.append(ball)
            spot = ball
        for x, z in nearest_points(spot, positions, SEVEN_BOX_PLAYERS):
            points.append((x, 0.2, z))
            points.append((x, 1.8, z))
        return points

    def shot(self, position, points, aspect):
        """Pan, tilt (degrees) and horizontal view (degrees) that hold the
        points within SHOOTOUT_SHARE of the picture."""
        angles = [direction_angles(position, p) for p in points]
        pans = [a[0] for a in angles]
        tilts = [a[1] for a in angles]
        base = pans[0]
        rel = [wrap_degrees(p - base) for p in pans]
        pan = wrap_degrees(base + 0.5 * (min(rel) + max(rel)))
        tilt = 0.5 * (min(tilts) + max(tilts))
        across = max(abs(math.tan(math.radians(wrap_degrees(p - pan)))) for p in pans)
        up = max(abs(math.tan(math.radians(t - tilt))) for t in tilts)
        half = max(across, up * aspect) / SHOOTOUT_SHARE
        view = clamp(math.degrees(2.0 * math.atan(half)), SHOOTOUT_MIN_VIEW, SHOOTOUT_MAX_VIEW)
        return pan, tilt, view


_seven_cam = None


def init_7m_cam(side):
    global _seven_cam
    sign = _goal_sign(side)
    _seven_cam = SevenCamera(sign, is_shootout(_seen["positions"],
                                               sign * (COURT_HALF_LENGTH - SEVEN_SPOT)))
    cam = _seven_cam
    cam.positions = _seen["positions"]
    state = ov.tCameraState()
    position = cam.position(0.0)
    if cam.shootout:
        aspect = 16.0 / 9.0
        pan, tilt, view = cam.shot(position, cam.shot_points(_seen["ball"], _seen["positions"]),
                                   aspect)
        cam.view = Follow(view, SHOOTOUT_ZOOM_STIFFNESS)
        cam.fov = vertical_fov(view, aspect)
    else:
        pan, tilt = direction_angles(position, cam.aim(None))
    look_along(state, position, pan, tilt)
    set_fov(state, cam.fov)
    return state


def _update_shootout(cam, state, dt, ball, positions, aspect):
    position = cam.position(0.0)
    pan, tilt = state_angles(state)
    want_pan, want_tilt, view = cam.shot(position, cam.shot_points(ball, positions), aspect)
    pan, cam.pan_rate = steer(pan, cam.pan_rate, want_pan, dt, SEVEN_PAN_RATE, SEVEN_PAN_ACCEL)
    tilt, cam.tilt_rate = steer(tilt, cam.tilt_rate, want_tilt, dt, SEVEN_TILT_RATE,
                                SEVEN_TILT_ACCEL)
    look_along(state, position, pan, tilt)
    if cam.view is None:
        cam.view = Follow(view, SHOOTOUT_ZOOM_STIFFNESS)
    wanted = vertical_fov(cam.view.step(view, dt), aspect)
    step = SHOOTOUT_ZOOM_RATE * dt
    cam.fov += clamp(wanted - cam.fov, -step, step)
    set_fov(state, cam.fov)
    return state


def update_7m_cam(state, dt, time, ball_view=None):
    cam = _seven_cam
    if cam is None:
        return state
    dt = clamp(dt, 0.0, 0.1)
    ball = ball_position(ball_view)
    # Who stands where: at the first step (is it a shoot-out?) and, for
    # the shoot-out's shot, every few steps.
    cam.steps += 1
    if ball_view is not None and (cam.steps == 1 or
                                  (cam.shootout and cam.steps % PLAYER_FRAMES == 0)):
        cam.positions = court_positions(ball_view)
        if ball is not None:
            remember(ball, cam.positions)
        if (cam.steps == 1 and cam.positions and
                is_shootout(cam.positions, cam.spot_z) != cam.shootout):
            # The shot chosen at the start was the wrong one: cut to the
            # right one.
            cam.shootout = not cam.shootout
            cam.pan_rate = cam.tilt_rate = 0.0
            position = cam.position(0.0)
            if cam.shootout:
                aspect = _aspect(ball_view)
                pan, tilt, view = cam.shot(position, cam.shot_points(ball, cam.positions), aspect)
                cam.view = Follow(view, SHOOTOUT_ZOOM_STIFFNESS)
                cam.fov = vertical_fov(view, aspect)
            else:
                cam.view = None
                cam.fov = SEVEN_FOV
                pan, tilt = direction_angles(position, cam.aim(ball))
            look_along(state, position, pan, tilt)
            set_fov(state, cam.fov)
            return state
    if cam.shootout:
        return _update_shootout(cam, state, dt, ball, cam.positions, _aspect(ball_view))
    if ball_view is not None and cam.steps % PLAYER_FRAMES == 0:
        cam.positions = court_positions(ball_view)
        if ball is not None:
            remember(ball, cam.positions)
    aim = cam.aim(ball)
    # The camera slides sideways with the play a little.
    cam.side.step(clamp(aim[0] * 0.5, -4.0, 4.0), dt)
    position = cam.position(cam.side.value)
    pan, tilt = state_angles(state)
    want_pan, want_tilt = direction_angles(position, aim)
    pan, cam.pan_rate = steer(pan, cam.pan_rate, want_pan, dt, SEVEN_PAN_RATE, SEVEN_PAN_ACCEL)
    tilt, cam.tilt_rate = steer(tilt, cam.tilt_rate, want_tilt, dt, SEVEN_TILT_RATE,
                                SEVEN_TILT_ACCEL)
    look_along(state, position, pan, tilt)
    aspect = _aspect(ball_view)
    cam.age += dt
    if cam.age < SEVEN_ZOOM_DELAY:
        view = cam.close_view(position, pan, None, aspect)
    else:
        view = cam.close_view(position, pan, ball, aspect)
    if cam.view is None:
        cam.view = Follow(view, SEVEN_ZOOM_STIFFNESS)
    wanted = vertical_fov(cam.view.step(view, dt), aspect)
    step = SEVEN_ZOOM_RATE * dt
    cam.fov += clamp(wanted - cam.fov, -step, step)
    set_fov(state, cam.fov)
    return state
