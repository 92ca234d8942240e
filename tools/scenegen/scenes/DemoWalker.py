"""The walker demo, in third person: a little jelly figure walks where the camera looks while
Up is held, with its walk clip (legs and arms swinging, a bob in its step) and, standing, its
idle clip (a slow breath). The camera orbits it while the right mouse button is held.

`/Walker` is the rigid body that moves (upright: its rotations are frozen, the script turns
it); its child 0 is the figure with the Animation the script plays, whose tracks name the
figure's limbs by their paths below it. Each limb hangs from a pivot at its joint, so a turn
of the pivot swings the limb.
"""

from builders import scene, asset, obj, component, mesh
from scenes import _demo as demo
from scenes._workshop import mat

YARD = (40, 40)
START = (0, 0, -4)
SPEED = 3.5  # a small figure: a brisk walk, not a run
FREEZE_ROTATION = 112
CAPSULE = {"radius": 0.4, "height": 1.75, "center": [0, 0.875, 0]}

CAMERA_PITCH, CAMERA_YAW, CAMERA_DISTANCE = 18, 0, 7
CAMERA_TARGET = (0, 1.3, 0)  # the figure's chest, in the walker's frame

KEYS = "Up / W walks where the camera looks,\nhold right mouse to orbit, wheel zooms"

CLIPS = "Demo/Anim"

# The figure's parts: (name, pivot, mesh scale, offset of the mesh below the pivot, colour).
BODY = ("Body", (0, 1.05, 0), (0.78, 0.86, 0.62))
HEAD = ("Head", (0, 1.62, 0), (0.56, 0.54, 0.52))
LIMBS = [
    ("ArmL", (-0.44, 1.32, 0), (0.17, 0.48, 0.17), -0.22),
    ("ArmR", (0.44, 1.32, 0), (0.17, 0.48, 0.17), -0.22),
    ("LegL", (-0.18, 0.64, 0), (0.24, 0.66, 0.26), -0.31),
    ("LegR", (0.18, 0.64, 0), (0.24, 0.66, 0.26), -0.31),
]

# Walk: a stride every 0.8 s; each leg swings 28 degrees either way, the arm on its side
# against it, and the figure rises twice a stride, at each passing of the feet.
STRIDE = 0.8
SWING_LEG, SWING_ARM, BOB, SWAY = 28, 24, 0.06, 3
# Idle: one slow breath every 2.4 s, the body swelling a few per cent and the arms easing out.
BREATH = 2.4
SWELL = 1.04

MATERIALS = {
    "Jelly": mat("#ffa8d2", "slime", 0.9, 0.85),
    "Limb": mat("#ff8fc3", "slime", 0.85, 0.8),
    "Eye": mat("#3a2a3f", gloss=0.95, smooth=0.95),
    "Cheek": mat("#ff6f9f90", "slime", 0.5, 0.5),
    "Mouth": mat("#c94f6d", gloss=0.8, smooth=0.8),
}

POSTS = [("Lilac", (-6, 0, 4), 0.6, 2.4), ("Sky", (7, 0, 6), 0.6, 3.0),
         ("Lemon", (-3, 0, 12), 0.5, 2.0), ("Peach", (9, 0, -8), 0.7, 2.8)]
BLOCKS = [("Bench", "Mint", (0, 0.35, 8), (4, 0.7, 1.2)),
          ("Box", "Pink", (-10, 0.6, -6), (2, 1.2, 2))]


def m(name):
    return f"{demo.D}/Walker/{name}"


def key(t, v):
    return [t, *v]


def walk_clip():
    legs = [(0, SWING_LEG), (STRIDE / 2, -SWING_LEG), (STRIDE, SWING_LEG)]

    def swing(sign, amount):
        return [key(t, (sign * a * amount / SWING_LEG, 0, 0)) for t, a in legs]

    quarter = STRIDE / 4
    return {
        "type": "AnimationClip", "name": "Walk", "length": STRIDE, "loop": True,
        "tracks": [
            {"path": "", "position": [key(i * quarter, (0, BOB * (i % 2), 0)) for i in range(5)]},
            {"path": "LegL", "rotation": swing(1, SWING_LEG)},
            {"path": "LegR", "rotation": swing(-1, SWING_LEG)},
            {"path": "ArmL", "rotation": swing(-1, SWING_ARM)},
            {"path": "ArmR", "rotation": swing(1, SWING_ARM)},
            # The body sways a little onto the leg that carries it, and keeps its size.
            {"path": "Body", "rotation": [key(0, (0, 0, SWAY)), key(STRIDE / 2, (0, 0, -SWAY)),
                                          key(STRIDE, (0, 0, SWAY))],
             "scale": [key(0, BODY[2])]},
        ],
    }


def idle_clip():
    half = BREATH / 2
    swollen = tuple(s * SWELL for s in BODY[2])
    head_up = (HEAD[1][0], HEAD[1][1] + 0.03, HEAD[1][2])
    still = [key(0, (0, 0, 0))]
    return {
        "type": "AnimationClip", "name": "Idle", "length": BREATH, "loop": True,
        "tracks": [
            {"path": "", "position": still},
            {"path": "Body", "rotation": still,
             "scale": [key(0, BODY[2]), key(half, swollen), key(BREATH, BODY[2])]},
            {"path": "Head", "position": [key(0, HEAD[1]), key(half, head_up),
                                          key(BREATH, HEAD[1])]},
            {"path": "LegL", "rotation": still},
            {"path": "LegR", "rotation": still},
            {"path": "ArmL", "rotation": [key(0, (0, 0, 0)), key(half, (0, 0, -5)),
                                          key(BREATH, (0, 0, 0))]},
            {"path": "ArmR", "rotation": [key(0, (0, 0, 0)), key(half, (0, 0, 5)),
                                          key(BREATH, (0, 0, 0))]},
        ],
    }


def part(name, position, size, material, mesh_name="Ball", **keys):
    return obj(name, position=position, scale=size,
               components=mesh(demo.mesh_path(mesh_name), m(f"Materials/{material}")), **keys)


def figure():
    body_name, body_at, body_size = BODY
    head_name, head_at, head_size = HEAD
    # The face's parts are the head's children, in its (scaled) space: +Z is its front.
    head = part(head_name, head_at, head_size, "Jelly", children=[
        part("EyeL", (-0.2, 0.08, 0.44), (0.16, 0.22, 0.1), "Eye"),
        part("EyeR", (0.2, 0.08, 0.44), (0.16, 0.22, 0.1), "Eye"),
        part("CheekL", (-0.32, -0.12, 0.4), (0.2, 0.12, 0.06), "Cheek"),
        part("CheekR", (0.32, -0.12, 0.4), (0.2, 0.12, 0.06), "Cheek"),
        part("Mouth", (0, -0.2, 0.45), (0.16, 0.07, 0.06), "Mouth"),
    ])
    limbs = [obj(name, position=pivot, children=[part("Limb", (0, drop, 0), size, "Limb")])
             for name, pivot, size, drop in LIMBS]
    return obj("Figure", components=[
        component("Animation", clips=[f"{CLIPS}/Walk", f"{CLIPS}/Idle"], clip=f"{CLIPS}/Idle"),
    ], children=[part(body_name, body_at, body_size, "Jelly"), head, *limbs])


def props():
    yard = obj("Props")
    for i, (colour, foot, radius, height) in enumerate(POSTS):
        yard.add(demo.pillar(f"Post{i + 1}", colour, foot, radius, height))
    for name, colour, position, size in BLOCKS:
        yard.add(demo.block(name, colour, position, size))
    yard.add(obj("Stack", children=demo.stack("Crate", ["Sky", "Lemon", "Mint", "Lilac"],
                                              (5, 0, 12), 3)))
    return yard


def build():
    target = obj("CamTarget", position=CAMERA_TARGET)
    walker = obj("Walker", position=START, components=[
        component("CapsuleCollider", **CAPSULE),
        component("Rigidbody", mass=60, constraints=FREEZE_ROTATION),
    ], children=[figure(), target])
    manager = demo.manager()
    focus = tuple(a + b for a, b in zip(START, CAMERA_TARGET))
    cam, lamp = demo.orbiting_camera(target, focus, CAMERA_PITCH, CAMERA_YAW, CAMERA_DISTANCE,
                                     (0, 70), (3, 15))
    walker.components.append(component(
        "ThirdPersonMovement", mainCamera=cam.ref(), speed=SPEED,
        WalkingAnim=f"{CLIPS}/Walk", IdleAnim=f"{CLIPS}/Idle"))
    return [
        *[asset(m(f"Materials/{name}"), d) for name, d in MATERIALS.items()],
        asset(f"{CLIPS}/Walk", walk_clip()),
        asset(f"{CLIPS}/Idle", idle_clip()),
        scene("DemoWalker", [
            cam, lamp,
            demo.ground(YARD),
            demo.walls(YARD),
            props(),
            walker,
            manager,
            demo.frame(manager, "Walker", KEYS),
        ]),
    ]
