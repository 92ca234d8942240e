"""The ball demo: a glossy ball rolled by the arrows in the camera's frame, on a fenced lawn
with posts to weave round, a ramp, and stacks of light crates to knock down. The camera orbits
the ball while the right mouse button is held, zooms on the wheel and shoots with space."""

from builders import scene, obj, component, mesh
from scenes import _demo as demo

YARD = (40, 40)
BALL_START = (0, 0.5, -6)
BALL_MASS = 1
# Torque per unit of axis: enough to get going in a second, and angular drag to keep the top
# speed where the ball can still be steered round the posts.
BALL_SPEED = 8
BALL_ANGULAR_DRAG = 0.4

CAMERA_PITCH, CAMERA_YAW, CAMERA_DISTANCE = 25, 0, 9

KEYS = ("Arrows / WASD roll, click to jump,\n"
        "hold right mouse to orbit, wheel zooms,\nspace shoots")

POSTS = [  # (colour, foot, radius, height)
    ("Lilac", (-5, 0, 0), 0.5, 2.2),
    ("Sky", (5, 0, 1), 0.5, 2.6),
    ("Lemon", (-2, 0, 5), 0.4, 1.8),
    ("Peach", (3, 0, 7), 0.6, 3.0),
    ("Mint", (-7, 0, 9), 0.5, 2.0),
]
RAMP = ((8, 0.55, -4), (4, 0.3, 6), (-12, 0, 0))  # position, size, turn: a gentle slope up
BLOCKS = [  # (name, colour, position, size)
    ("Step", "Pink", (-10, 0.3, -8), (4, 0.6, 3)),
    ("Bench", "Lilac", (12, 0.4, 10), (6, 0.8, 1.2)),
]
CRATE_COLOURS = ["Pink", "Sky", "Lemon", "Mint", "Peach", "Lilac"]
STACKS = [(0, 0, 10, 4), (-9, 0, -1, 3), (10, 0, 3, 3)]  # base x, y, z and rows


def ball():
    return obj("Ball", position=BALL_START, components=[
        *mesh(demo.mesh_path("Ball"), demo.material("BallGloss")),
        component("SphereCollider", radius=0.5),
        component("Rigidbody", mass=BALL_MASS, angularDrag=BALL_ANGULAR_DRAG),
    ])


def props():
    yard = obj("Props")
    for i, (colour, foot, radius, height) in enumerate(POSTS):
        yard.add(demo.pillar(f"Post{i + 1}", colour, foot, radius, height))
    position, size, rotation = RAMP
    yard.add(demo.block("Ramp", "Mint", position, size, rotation))
    for name, colour, position, size in BLOCKS:
        yard.add(demo.block(name, colour, position, size))
    for n, (x, y, z, rows) in enumerate(STACKS):
        yard.add(obj(f"Stack{n + 1}", children=demo.stack("Crate", CRATE_COLOURS[n:] +
                                                         CRATE_COLOURS[:n], (x, y, z), rows)))
    return yard


def build():
    the_ball = ball()
    the_ball.components.append(
        component("BallController", rigid=the_ball.ref("Rigidbody"), speed=BALL_SPEED))
    manager = demo.manager()
    cam, lamp = demo.orbiting_camera(the_ball, BALL_START, CAMERA_PITCH, CAMERA_YAW,
                                     CAMERA_DISTANCE, (5, 80), (3, 15), AllowShooting=True)
    return scene("DemoBall", [
        cam, lamp,
        demo.ground(YARD),
        demo.walls(YARD),
        props(),
        the_ball,
        manager,
        demo.frame(manager, "Ball", KEYS),
    ])
