"""The walk demo, in first person: the main camera is the walker's body (a capsule on a rigid
body that may not tip). A straight garden path runs ahead of it through three zones, each
showing its title while the camera stands in it, to an end zone that shows "You won!" and
puts the camera back at the start.

The zones' script finds what it shows by name: the root "Titles" (a canvas) with the titles
"Text1" to "Text3", and "YouWon" under "UI/MainCanvas". The end zone puts the camera at
START, so the walk begins there, on the path, looking along it. The walk has no mouse look:
the camera faces down the path for good and A / D step sideways.
"""

from builders import scene, asset, obj, component, mesh, canvas, span, stretch, image
from scenes import _demo as demo
from scenes._parts import label
from scenes._workshop import mat

START = (2.2, 4, -3)  # where the end zone puts the camera back
# The capsule hangs below the eye: its foot stands on the path when the camera is at START.
FLOOR = 2.5
CAPSULE = {"radius": 0.35, "height": 1.8, "center": [0, -0.6, 0]}
LOOK_DOWN = 6  # degrees: enough to see the path ahead without tilting the walk much
FREEZE_ROTATION = 112  # the rigid body's constraints: it stands upright whatever it meets

YARD = (30, 56)
YARD_CENTRE = (START[0], 17)  # from behind the start to past the end zone
PATH = (4, 48)  # across and along, from just behind the start
PATH_START_Z = START[2] - 4

ZONE_SIZE = (4, 3, 3)
# (name, flag, z of its middle, title, colour of its arch)
ZONES = [
    ("Zone1", "Trigger_Text1", 6, "The garden gate", "Pink"),
    ("Zone2", "Trigger_Text2", 15, "Past the candy posts", "Sky"),
    ("Zone3", "Trigger_Text3", 24, "Nearly there!", "Lemon"),
    ("EndZone", "Trigger_Text4_End", 34, None, "Mint"),
]

# The walk has no mouse look: the line says only what works.
KEYS = ("W / S or Up / Down walk, A / D or Left / Right\nstep aside, space hops, "
        "Esc frees the mouse")

POSTS = [  # candy posts along the path: (colour, foot, radius, height)
    ("Lilac", (-1.5, FLOOR, 11), 0.35, 2.2), ("Peach", (6, FLOOR, 11), 0.35, 2.2),
    ("Sky", (-1.5, FLOOR, 19), 0.35, 2.8), ("Pink", (6, FLOOR, 19), 0.35, 2.8),
    ("Lemon", (-4, FLOOR, 28), 0.5, 3.4), ("Mint", (8.5, FLOOR, 28), 0.5, 3.4),
]
HEDGES = [  # low hedges either side of the path: (x, z, length)
    (-0.4, 3, 10), (4.8, 3, 10), (-0.4, 15, 8), (4.8, 15, 8), (-0.4, 26, 8), (4.8, 26, 8),
]

MATERIALS = {
    "Path": mat("#ffffff", gloss=0.2, smooth=0.3, texture=f"{demo.D}/Walk/Textures/Pavers"),
    "Hedge": mat("#a8e6c8", gloss=0.3, smooth=0.4),
    "Finish": mat("#ffffff", "unlit"),
}


def m(name):
    return f"{demo.D}/Walk/{name}"


def body():
    return obj("MainCamera", tag="MainCamera", position=START, rotation=(LOOK_DOWN, 0, 0),
               components=[
                   demo.view(),
                   component("CapsuleCollider", **CAPSULE),
                   component("Rigidbody", mass=70, constraints=FREEZE_ROTATION),
                   component("FpsMovement", fly=False),
               ])


def arch(name, colour, z, width, height):
    """Two posts and a lintel over the path, marking a zone's entrance."""
    x = START[0]
    half = width / 2
    return obj(name, children=[
        demo.pillar("PostL", colour, (x - half, FLOOR, z), 0.22, height),
        demo.pillar("PostR", colour, (x + half, FLOOR, z), 0.22, height),
        demo.block("Lintel", colour, (x, FLOOR + height, z), (width + 0.6, 0.35, 0.5),
                   solid=False),
    ])


def zones():
    out = obj("Zones")
    w, h, d = ZONE_SIZE
    for name, flag, z, _, colour in ZONES:
        out.add(obj(name, position=(START[0], FLOOR + h / 2, z), components=[
            component("BoxCollider", isTrigger=True, size=[w, h, d]),
            component("TriggerContoller", **{flag: True}),
        ]))
        # The arch stands where the zone begins, so walking under it is walking in.
        out.add(arch(f"{name}Arch", colour, z - d / 2, w + 0.6, 3.2))
    x, z = START[0], ZONES[-1][2]
    out.add(obj("FinishLine", position=(x, FLOOR + 0.012, z), scale=(w, 0.02, d),
                components=mesh(demo.mesh_path("Block"), m("Materials/Finish"))))
    return out


def garden():
    yard = obj("Garden")
    yard.add(demo.ground(YARD, top=FLOOR, centre=YARD_CENTRE))
    yard.add(obj("Path", position=(START[0], FLOOR + 0.005, PATH_START_Z + PATH[1] / 2),
                 scale=(PATH[0], 0.01, PATH[1]),
                 components=mesh(demo.mesh_path("Slab"), m("Materials/Path"))))
    for i, (x, z, length) in enumerate(HEDGES):
        yard.add(obj(f"Hedge{i + 1}", position=(x, FLOOR + 0.45, z), scale=(0.6, 0.9, length),
                     components=[*mesh(demo.mesh_path("Block"), m("Materials/Hedge")),
                                 component("BoxCollider")]))
    for i, (colour, foot, radius, height) in enumerate(POSTS):
        yard.add(demo.pillar(f"Post{i + 1}", colour, foot, radius, height))
    yard.add(demo.walls(YARD, top=FLOOR, centre=YARD_CENTRE))
    return yard


def titles():
    """The zones' titles, hidden until the camera stands in their zone."""
    holder = obj("Titles", components=[canvas(sortingOrder=1)])
    for i, (_, _, _, words, _) in enumerate(ZONES[:3]):
        holder.add(obj(f"Text{i + 1}", active=False, components=[
            span(0.06, 0.6, 0.94, 0.7),
            image(sprite="App/UI/Panel", color="#ffffffc8", raycastTarget=False),
        ], children=[label("Label", stretch(), words, 90, demo.TITLE_PINK)]))
    return holder


def build():
    manager = demo.manager()
    won = obj("YouWon", active=False, components=[
        span(0.06, 0.42, 0.94, 0.58),
        image(sprite="App/UI/Panel", color="#ffffffd8", raycastTarget=False),
    ], children=[
        label("Label", stretch(), "You won!", 170, "#e0609a", font="DejaVu Sans Bold")])
    ui = obj("UI", children=[
        obj("MainCanvas", components=[canvas()],
            children=[*demo.frame_parts(manager, "Walk", KEYS), won]),
    ])
    return [
        *[asset(m(f"Materials/{name}"), d) for name, d in MATERIALS.items()],
        # Bands across the path, about 0.75 m each, so a step forward shows.
        asset(m("Textures/Pavers"), {"type": "Texture", "kind": "stripes", "width": 64,
                                     "height": 1024, "color": "#fff1dc", "color2": "#ffe3c4",
                                     "stripeWidth": 16, "angle": 90}),
        scene("DemoWalk", [
            body(),
            demo.key_light(),
            garden(),
            zones(),
            obj("Cursor", components=[
                component("CursorAdministration", Visibility=False, Locked=True)]),
            manager,
            titles(),
            ui,
        ]),
    ]
