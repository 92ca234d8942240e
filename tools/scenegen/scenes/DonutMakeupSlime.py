"""Donut makeup slime: seventeen glossy pastel pots, tubes, compacts, lipsticks, polishes and
sprinkle jars on a stepped tray in front of a glazed donut of slime, and the cream machine on
the floor behind the counter. A tapped pot flies to its work place over the donut and the
camera comes in: tubes are squeezed, jelly and blush poured and puffed, lipsticks twisted,
nail-polish brushes paint the donut, cream cups are tipped beside the machine while it swirls
a cone, and jars of sprinkles are popped with the needle by the hundred. At the end the donut
is rubbed to its end colour while its glaze fades.

The activity moves things to fixed places, all under identity parents at the origin: a lifted
cap rises to y 1.9, a painting brush settles at y 0.75, a cap flies off to x -20 or 30 and a
finished pot to x 20, and what a pot lets go falls onto the donut under the activity's
collecting object at the origin. So the donut lies round the origin with its top below 0.75,
every work place over it and under 1.9, and the tray stands in front of it, out of the close
view. The cream rig keeps its own size (its passes are timed by the machine's speed): it
stands on the floor far behind and below the counter, so that from the close view its cone
and machine show above the work places, and the cream cups' work place is beside the machine.
"""

import math

from builders import (scene, prefab, asset, obj, instance, override, component, camera, light,
                      mesh, skinned_mesh, box_collider, audio_source, particle_system, span,
                      at, stretch, image, text, button, binding, grid)
from scenes import _workshop as ws
from scenes import _cream as cr
from scenes._parts import WHITE, label
from scenes._workshop import kinematic, find, marks, turn, add, euler_of_axes

D = "Donut"
MESH = f"{D}/Meshes"
MAT = f"{D}/Materials"
SOUND = f"{D}/Sounds"
SPRINKLE = f"{D}/Sprinkle"

# ---- the camera: one pitch for the overview and the close view ----
PITCH = 28
FIELD_OF_VIEW = 60
OVERVIEW = (0, 6.7, -12)
CLOSE_VIEW = (0, 4, -5)
MIX_VIEW = (0, 5.2, -1.25)
MIX_PITCH = 76
BACKGROUND = "#fde6f0"

# The camera's axes at PITCH: the needle moves in the plane of RIGHT and UP.
FORWARD = turn((0, 0, 1), (PITCH, 0, 0))
UP = turn((0, 1, 0), (PITCH, 0, 0))
RIGHT = (1, 0, 0)


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


# ---- the counter, the plate and the donut ----
COUNTER_TOP = -0.55
COUNTER = (7.4, 8.4)  # width, depth
COUNTER_Z = (-6.0, 2.4)  # front and back edges
FLOOR = -8.0  # where the cream rig stands, behind the counter
PLATE_RADIUS = 1.7
PLATE_HEIGHT = 0.1
PLATE_TOP = COUNTER_TOP + PLATE_HEIGHT
RING = 1.0  # the donut's ring, to the middle of its tube
TUBE = 0.4
DONUT_Y = PLATE_TOP + TUBE  # the tube's middle
DONUT_TOP = DONUT_Y + TUBE
# Balls along the ring just inside the tube, and flat shelves along its top: things that fall
# on the donut rest on them (the mesh collider's thin shell lets a fast piece through, and its
# round top would roll them off) a little sunk in, and a ray from the camera meets the donut's
# own surface first.
BED_BALLS = 16
BED_RADIUS = TUBE - 0.05
# Narrow and low enough that no corner of a shelf comes out through the donut's surface,
# where it would stop a rub's ray or a brush's paint.
SHELF = (0.3, 0.1, 2 * math.pi * RING / BED_BALLS * 1.1)  # across, thick, along the ring
SHELF_TOP = DONUT_TOP - 0.05

# ---- the tray the pots wait on: rows from the front, (top of the step, z, pots) ----
STEPS = [(-0.45, -5.15, [10, 7, 1, 14, 8, 11]),
         (-0.2, -4.4, [3, 13, 6, 15, 4, 2]),
         (0.05, -3.65, [12, 9, 16, 17, 5])]
STEP_DEPTH = 0.72
TRAY_WIDTH = 4.9
ROW_SPAN = 4.4

# ---- the cream rig, on the floor behind the counter ----
RIG_AT = (-0.8, FLOOR, 13.0)
# The machine rests over the start of each ring, at +X of the cone; its body is 1.5 wide.
MACHINE_REACH = cr.RINGS[0][0] + 0.75
CUP_LENGTH = 0.5
CUP_RADIUS = 0.36
# The cup lies on its side, its mouth toward the machine, just clear of the machine's round.
CUP_LANDING = (RIG_AT[0] + MACHINE_REACH + 0.2 + CUP_LENGTH / 2,
               RIG_AT[1] + cr.MACHINE_Y + 0.9, RIG_AT[2])
CUP_HOP = 0.8  # how far the cup moves toward the machine once it is tipped
CONE_DEPTH = 2.8  # the cup's local z under coneP once tipped
# coneP: its z axis toward the machine (world -X), so the tipped cup's move runs at it; its x
# axis up, so a cup sent away flies up out of view; its y axis toward the camera.
CONE_P_AXES = ((0, 1, 0), (0, 0, -1), (-1, 0, 0))
CONE_P_AT = add(CUP_LANDING, CONE_P_AXES[2], -CONE_DEPTH)
CUP_PLACE = add(CONE_P_AT, CONE_P_AXES[2], CONE_DEPTH - CUP_HOP)

# ---- the needle's jars: 300 sprinkles each, at one common pile centre once tipped ----
TILT = (50, -180, 0)  # how the activity tips a jar toward the camera
TILT17 = (0, -90, 72)
UPRIGHT_TURNED = (0, 180, 0)  # a jar's turn at its work place before the tip
PIECES = 300
JAR_RADIUS = 0.36
JAR_HEIGHT = 0.62
PILE_RADIUS = 0.29
PILE_PITCH = 0.066  # between sprinkles in a layer
PILE_LAYER = 0.06
PILE_BOTTOM = -JAR_HEIGHT / 2 + 0.05
SCALE17 = 1.2  # the shaker jar grows to this at its work place
FLAP_RADIUS = JAR_RADIUS - 0.13  # the shaker's flip-top, inside its rim
PILE_CENTRE = (0.0, 0.95, -1.05)  # over the front of the donut
SPRINKLE_BOX = 0.03
NEEDLE_POP = 0.16  # the side of the needle's popping box across the screen
NEEDLE_LENGTH = 0.95

# ---- the other work places, over the front of the donut ----
WORK_AT = (0.0, 1.0, -0.8)
COMPACT_AT = (1.05, 0.85, 0.1)  # it stays there after its stage: out of the others' way
LIPSTICK_AT = (-0.25, 1.0, -0.8)
LIPSTICK_LIE = (0, 45, 0)  # on the tray and at the work place, before it stands to its turn

# ---- the painting brushes ----
BRUSH_Y = 0.75
BRUSH_LIMITS = {"x": {"clamp": True, "min": -1.35, "max": 1.35},
                "y": {"clamp": True, "min": BRUSH_Y, "max": BRUSH_Y},
                "z": {"clamp": True, "min": -1.35, "max": 1.35}}

# ---- colours ----
PINK_TEXT = ws.CAPTION_PINK
GLASS = f"{MAT}/Glass"
CANDY = ["#ff6fa8", "#ffe066", "#7fe3c0", "#7cc8ff", "#b38cff", "#ffffff"]
SPRINKLE_MATERIALS = [f"{MAT}/Sprinkle{i + 1}" for i in range(len(CANDY))]
POLISH = {7: "#ff5fae", 8: "#9b7cff", 9: "#4fd1b0"}
CUPS = {3: ("#ffd1e3", "#fff4fa"), 4: ("#d8ccff", "#fff0c9"), 5: ("#c8f0e0", "#ffe3ef")}


def mat(colour, shader="plain", gloss=0.85, smooth=0.8, texture=None):
    return ws.mat(colour, shader, gloss, smooth, texture)


MATERIALS = {
    "Glass": mat("#f2f8ff70", gloss=0.95, smooth=0.95),
    "Counter": mat("#ffeef5", gloss=0.25, smooth=0.3),
    "CounterEdge": mat("#ffd3e6", gloss=0.35, smooth=0.4),
    "Floor": mat("#f6dcea", gloss=0.2, smooth=0.3),
    "Tray": mat("#fff7fb", gloss=0.4, smooth=0.5),
    "TrayEdge": mat("#ffd9ea", gloss=0.4, smooth=0.5),
    "Plate": mat("#fffaf3", gloss=0.85, smooth=0.85),
    "PlateRim": mat("#ffc7de", gloss=0.85, smooth=0.85),
    # The donut: the slime's own colour under a glaze drawn over it as a layer.
    "Slime": mat("#ffd0a8", "slime", 0.85, 0.8),
    "Glaze": mat("#ffffffeb", "slime", 0.95, 0.95, texture=f"{D}/Textures/Glaze"),
    "SlimeEnd": mat("#c9a6ff", "slime", 0.9, 0.85),
    "Gold": mat("#ffd67a", gloss=0.95, smooth=0.9),
    "Silver": mat("#eef1f6", gloss=0.95, smooth=0.95),
    "Pearl": mat("#ff9ccf", gloss=0.95, smooth=0.95),
    "TubePink": mat("#ffb3d1", gloss=0.9, smooth=0.9),
    "TubeLilac": mat("#d5c2ff", gloss=0.9, smooth=0.9),
    "GlossPink": mat("#ff3d8bf0", "slime", 0.95, 0.95),
    "GlossPeach": mat("#ff7a4df0", "slime", 0.95, 0.95),
    "PotMint": mat("#bff0dc", gloss=0.9, smooth=0.9),
    "PotSky": mat("#c9ecff", gloss=0.9, smooth=0.9),
    "JellyMint": mat("#7fe3c0d9", "slime", 0.95, 0.95),
    "JellySky": mat("#8fd0ffd9", "slime", 0.95, 0.95),
    "Compact": mat("#ffc2dc", gloss=0.95, smooth=0.9),
    "Blush": mat("#ff5f87", "slime", 0.5, 0.5),
    "Case": mat("#f7b8d2", gloss=0.95, smooth=0.95),
    "CaseLilac": mat("#cdb8ff", gloss=0.95, smooth=0.95),
    "CaseMint": mat("#a8ead2", gloss=0.95, smooth=0.95),
    "LipRed": mat("#ff4f7b", "slime", 0.8, 0.8),
    "LipPlum": mat("#c0479a", "slime", 0.8, 0.8),
    "LipCoral": mat("#ff7f66", "slime", 0.8, 0.8),
    "ShakerLid": mat("#ffe680", gloss=0.95, smooth=0.9),
    "LidPink": mat("#ff9ccf", gloss=0.95, smooth=0.9),
    "LidSky": mat("#9dd6ff", gloss=0.95, smooth=0.9),
    "Cream": mat("#fff8f0", "slime", 0.8, 0.8),
    **{f"Polish{n}": mat(c + "e6", "slime", 0.95, 0.95) for n, c in POLISH.items()},
    **{f"Cup{n}": mat(c, gloss=0.9, smooth=0.9) for n, (c, _) in CUPS.items()},
    **{f"CupCream{n}": mat(c, "slime", 0.8, 0.8) for n, (_, c) in CUPS.items()},
    **{f"Sprinkle{i + 1}": mat(c, gloss=0.5, smooth=0.5) for i, c in enumerate(CANDY)},
}


def shape(kind, blend=None, **params):
    return ws.shape(kind, blend, **params)


MESHES = {
    # the room
    "Counter": shape("box", size=[COUNTER[0], 1, COUNTER[1]], rounding=0.08, segments=2),
    "Floor": shape("box", size=[200, 1, 200], rounding=0.1, segments=2),
    "Step": shape("box", size=[TRAY_WIDTH, 1, STEP_DEPTH], rounding=0.05, segments=2),
    "Plate": shape("cylinder", radius=PLATE_RADIUS, height=PLATE_HEIGHT, rounding=0.04,
                   segments=48),
    "PlateRim": shape("torus", radius=PLATE_RADIUS - 0.05, tubeRadius=0.07, segments=48,
                      sides=10),
    "Donut": shape("torus", radius=RING, tubeRadius=TUBE, segments=64, sides=24),
    # the needle's sprinkles: few triangles, since 900 of them are drawn
    "Sprinkle": shape("capsule", radius=0.017, height=0.08, segments=6, rings=4),
    "Jar": shape("cylinder", radius=JAR_RADIUS, height=JAR_HEIGHT, rounding=0.06),
    "JarLid": shape("cylinder", radius=JAR_RADIUS + 0.03, height=0.1, rounding=0.04),
    "Knob": shape("sphere", radius=0.06, segments=16, rings=8),
    "Shaker": shape("cylinder", radius=JAR_RADIUS, height=JAR_HEIGHT, rounding=0.14),
    "ShakerRim": shape("torus", radius=JAR_RADIUS - 0.06, tubeRadius=0.08, segments=32, sides=10),
    "ShakerFlap": shape("cylinder", radius=FLAP_RADIUS, height=0.06, rounding=0.025),
    # squeeze tubes (1, 2): the tube pinches in, the gloss grows out of the nozzle
    "Tube": shape("cylinder", ["bulge", -0.35], radius=0.16, height=0.56, rounding=0.06),
    "TubeShoulder": shape("cone", radius=0.16, height=0.12, rounding=0.02, segments=24),
    "TubeCap": shape("cylinder", radius=0.075, height=0.16, rounding=0.03, segments=20),
    "Gloss": shape("sphere", ["stretch", 3], radius=0.07, segments=16, rings=12),
    # jelly pots (14, 16): the jelly swells out of the mouth
    "Pot": shape("cylinder", radius=0.3, height=0.36, rounding=0.08),
    "Jelly": shape("sphere", ["stretch", 1.6], radius=0.25, segments=24, rings=14),
    "PotLid": shape("cylinder", radius=0.32, height=0.09, rounding=0.04),
    # the blush compact (6): the case goes, the blush cake puffs up
    "Compact": shape("cylinder", radius=0.26, height=0.1, rounding=0.04),
    "Blush": shape("cylinder", ["stretch", 2.2], radius=0.2, height=0.06, rounding=0.025,
                   segments=24, rings=8),
    # nail polish (7, 8, 9): the cap is the brush
    "Bottle": shape("cylinder", radius=0.2, height=0.4, rounding=0.07),
    "Polish": shape("cylinder", radius=0.17, height=0.3, rounding=0.05),
    "Neck": shape("cylinder", radius=0.085, height=0.08, segments=20),
    "Handle": shape("cylinder", radius=0.08, height=0.36, rounding=0.03, segments=20),
    "Stem": shape("cylinder", radius=0.014, height=0.34, segments=8, rings=2),
    "Bristles": shape("cone", radius=0.05, height=0.13, rounding=0.02, segments=12, rings=4),
    # lipsticks (10, 11, 12): the sleeve slides down, the bullet twists up
    "LipBase": shape("cylinder", radius=0.1, height=0.26, rounding=0.02, segments=24),
    "LipSleeve": shape("cylinder", ["flatten", 0.5], radius=0.09, height=0.16, rounding=0.01,
                       segments=24),
    "Bullet": shape("capsule", ["stretch", 1.2], radius=0.07, height=0.22, segments=20,
                    rings=10),
    "LipCap": shape("cylinder", radius=0.105, height=0.2, rounding=0.02, segments=24),
    # cream cups (3, 4, 5)
    "Cup": shape("cylinder", radius=CUP_RADIUS, height=CUP_LENGTH, rounding=0.07),
    "CupCream": shape("sphere", radius=CUP_RADIUS - 0.03, segments=24, rings=12),
    "CupLid": shape("cylinder", radius=CUP_RADIUS + 0.025, height=0.09, rounding=0.04),
    # the needle
    "NeedleHead": shape("sphere", radius=0.07, segments=16, rings=8),
    "NeedleShaft": shape("cone", radius=0.014, height=NEEDLE_LENGTH, segments=8, rings=2),
}

SOUNDS = {  # field: (clip, description, loops while held)
    "slimeS2": ("Pour", {"type": "AudioClip", "kind": "squish", "seconds": 0.9,
                         "frequency": 120, "wetness": 0.9, "volume": 0.6}, True),
    "popS": ("Twist", {"type": "AudioClip", "kind": "sweep", "seconds": 0.35,
                       "frequency": 300, "to": 700, "wave": "triangle", "volume": 0.5}, True),
    "squishS": ("Squish", {"type": "AudioClip", "kind": "squish", "seconds": 0.5,
                           "frequency": 150, "wetness": 0.7, "volume": 0.6}, True),
    "clickS": ("Click", {"type": "AudioClip", "kind": "click", "volume": 0.7}, False),
    "slimeS": ("Rub", {"type": "AudioClip", "kind": "squish", "seconds": 0.8,
                       "frequency": 90, "wetness": 0.8, "volume": 0.6}, True),
}
POP = ("Pop", {"type": "AudioClip", "kind": "pop", "frequency": 620, "volume": 0.6})


def assets():
    made = [asset(f"{MAT}/{name}", m) for name, m in MATERIALS.items()]
    made += [asset(f"{MESH}/{name}", m) for name, m in MESHES.items()]
    made += [asset(f"{SOUND}/{clip}", s) for clip, s, _ in SOUNDS.values()]
    made.append(asset(f"{SOUND}/{POP[0]}", POP[1]))
    # The glaze: candy sprinkles on pink icing, stretched round the ring by its uvs.
    made.append(asset(f"{D}/Textures/Glaze", {
        "type": "Texture", "kind": "dots", "width": 512, "height": 192, "color": "#fff36b",
        "background": "#ff9fcd", "spacing": 24, "dotRadius": 3}))
    return made


def m(name):
    return f"{MESH}/{name}"


def t(name):
    return f"{MAT}/{name}"


def part(name, mesh_name, material, **keys):
    return obj(name, components=mesh(m(mesh_name), t(material)), **keys)


def squeezed(name, mesh_name, material, collide=None, **keys):
    """A skinned mesh whose blend shape 0 a stage drives; `collide` (a box size) gives it the
    collider and held body of a piece the stage lets go."""
    parts = [skinned_mesh(m(mesh_name), t(material), blendShapeWeights=[0])]
    if collide:
        parts += [box_collider(enabled=False, size=collide), kinematic()]
    return obj(name, components=parts, **keys)


def container(n, components, children, **keys):
    return obj(f"Container{n:02d}", tag="obj", components=components, children=children,
               **keys)


def cap(n, position, meshes, collider, children=(), rotation=None, extra=()):
    return obj(f"Cap{n:02d}", tag="cap", position=position, rotation=rotation, components=[
        *meshes, box_collider(enabled=False, **collider), *extra], children=children)


# ---- the sprinkle jars ----

def pile_cells():
    """Where the 300 sprinkles of a jar lie, in its own space: layers of discs from the bottom
    up, each layer shifted half a cell from the one below; the top layer, which is not full,
    keeps the cells nearest the middle so the pile is a mound."""
    cells = []
    layer = 0
    while len(cells) < PIECES:
        shift = PILE_PITCH / 2 * (layer % 2)
        count = int(2 * PILE_RADIUS / PILE_PITCH) + 2
        disc = [(x, z) for _, _, x, z in grid(count, count, (PILE_PITCH, PILE_PITCH),
                                              (shift, shift))
                if x * x + z * z <= PILE_RADIUS * PILE_RADIUS]
        room = PIECES - len(cells)
        if len(disc) > room:
            disc = sorted(disc, key=lambda p: (p[0] * p[0] + p[1] * p[1], p))[:room]
        y = PILE_BOTTOM + layer * PILE_LAYER
        cells += [(x, y, z) for x, z in disc]
        layer += 1
    return cells


PILE = pile_cells()
PILE_MIDDLE = tuple(sum(p[i] for p in PILE) / len(PILE) for i in range(3))


def tipped(n):
    """(turn, scale) of jar n once tipped at its work place."""
    return (TILT17, SCALE17) if n == 17 else (TILT, 1.0)


def jar_place(n):
    """The work place that puts the middle of jar n's pile at PILE_CENTRE once tipped."""
    tilt, scale = tipped(n)
    return add(PILE_CENTRE, turn(tuple(c * scale for c in PILE_MIDDLE), tilt), -1)


def pile_in_world(n):
    tilt, scale = tipped(n)
    place = jar_place(n)
    return [add(place, turn(tuple(c * scale for c in p), tilt)) for p in PILE]


def needle_reach():
    """Half the needle's range across the screen (right, up) and the depth its popping box
    needs: every sprinkle of the three jars lies within reach of the needle's point."""
    spans = [0.0, 0.0, 0.0]
    for n in (13, 15, 17):
        for p in pile_in_world(n):
            d = add(p, PILE_CENTRE, -1)
            for i, axis in enumerate((RIGHT, UP, FORWARD)):
                spans[i] = max(spans[i], abs(dot(d, axis)))
    return spans


REACH_RIGHT, REACH_UP, REACH_DEPTH = needle_reach()
NEEDLE_DEPTH = 2 * REACH_DEPTH + 0.12
NEEDLE_LIMITS = {
    "x": {"clamp": True, "min": PILE_CENTRE[0] - REACH_RIGHT, "max": PILE_CENTRE[0] + REACH_RIGHT},
    "y": {"clamp": True, "min": PILE_CENTRE[1] - REACH_UP * UP[1],
          "max": PILE_CENTRE[1] + REACH_UP * UP[1]},
    "z": {"clamp": True, "min": PILE_CENTRE[2] - REACH_UP * UP[2],
          "max": PILE_CENTRE[2] + REACH_UP * UP[2]},
}
# One screen height of finger moves the needle one screen height at the pile's depth.
NEEDLE_UNITS = 2 * dot(add(PILE_CENTRE, CLOSE_VIEW, -1), FORWARD) * math.tan(
    math.radians(FIELD_OF_VIEW / 2))


def sprinkles(n):
    field = obj("Sprinkles")
    for i, (x, y, z) in enumerate(PILE):
        mix = ((i + 97 * n) * 2654435761) % 2**32  # no stripes of one colour
        field.add(instance(SPRINKLE, f"Sprinkle{i + 1:03d}", position=(x, y, z),
                           rotation=((mix >> 4) % 180, (mix >> 12) % 360, (mix >> 20) % 180),
                           components=[component("MeshRenderer", sharedMaterials=[
                               SPRINKLE_MATERIALS[(mix >> 8) % len(CANDY)]])]))
    return field


def sprinkle_prefab():
    return prefab(SPRINKLE, obj("Sprinkle", tag="parts", components=[
        *mesh(m("Sprinkle"), SPRINKLE_MATERIALS[0]),
        # Smaller than the sprinkle and than the gap between two in the jar: a piece let go
        # among its neighbours is not pushed out by them, and it rests half sunk in the slime.
        box_collider(enabled=False, size=[SPRINKLE_BOX] * 3),
        # Popped by the hundred into one pile: each rests on the slime on its own and sleeps,
        # where a pile of pieces touching each other would be solved as one every step.
        kinematic(mass=0.05, passesThroughPieces=True),
    ]))


def jar_collider():
    return box_collider(size=[2 * JAR_RADIUS, JAR_HEIGHT + 0.1, 2 * JAR_RADIUS],
                        center=[0, 0.05, 0])


def sprinkle_jar(n, lid):
    """Stages 13 and 15: a glass jar of sprinkles; tipped toward the camera, the needle pops
    them out onto the donut."""
    return container(n, [*mesh(m("Jar"), GLASS), jar_collider()], [
        sprinkles(n),
        cap(n, (0, JAR_HEIGHT / 2 + 0.04, 0), mesh(m("JarLid"), t(lid)),
            {"size": [2 * JAR_RADIUS + 0.06, 0.12, 2 * JAR_RADIUS + 0.06]},
            children=[part("Knob", "Knob", lid, position=(0, 0.06, 0), scale=(1, 0.6, 1))]),
    ])


def shaker_jar():
    """Stage 17: a round shaker of sprinkles under a rim with a flip-top, which flips open on
    its hinge and stays."""
    top = JAR_HEIGHT / 2 + 0.03
    hinge = (-FLAP_RADIUS, top, 0)
    return container(17, [*mesh(m("Shaker"), GLASS), jar_collider()], [
        sprinkles(17),
        part("Rim", "ShakerRim", "ShakerLid", position=(0, top, 0)),
        cap(17, hinge, [], {"size": [2 * FLAP_RADIUS, 0.1, 2 * FLAP_RADIUS],
                            "center": [FLAP_RADIUS, 0, 0]}, children=[
            part("Flap", "ShakerFlap", "ShakerLid", position=(FLAP_RADIUS, 0, 0)),
            part("Knob", "Knob", "LidPink", position=(FLAP_RADIUS, 0.04, 0), scale=(1, 0.6, 1)),
        ]),
    ])


# ---- the other pots ----

def squeeze_tube(n, body, gloss):
    """Stages 1 and 2: a tube of lip gloss; tipped, it is squeezed and the gloss swells out of
    its nozzle until it drops."""
    return container(n, [box_collider(size=[0.36, 0.84, 0.36],
                                      center=[0, 0.04, 0])], [
        squeezed("Gloss", "Gloss", gloss, collide=[0.14, 0.14, 0.14], position=(0, 0.39, 0)),
        squeezed("Tube", "Tube", body),
        part("Shoulder", "TubeShoulder", body, position=(0, 0.31, 0)),
        cap(n, (0, 0.42, 0), mesh(m("TubeCap"), t("Gold")),
            {"size": [0.18, 0.2, 0.18]}),
    ])


def jelly_pot(n, pot, jelly, lid):
    """Stages 14 and 16: a pot of jelly highlighter; tipped, the jelly swells out and drops."""
    return container(n, [box_collider(size=[0.62, 0.48, 0.62],
                                      center=[0, 0.04, 0])], [
        part("Pot", "Pot", pot),
        squeezed("Jelly", "Jelly", jelly, collide=[0.36, 0.2, 0.36], position=(0, 0.1, 0),
                 scale=(1, 0.5, 1)),
        cap(n, (0, 0.22, 0), mesh(m("PotLid"), t(lid)), {"size": [0.66, 0.11, 0.66]},
            children=[part("Knob", "Knob", lid, position=(0, 0.05, 0), scale=(1, 0.6, 1))]),
    ])


def compact():
    """Stage 6: a blush compact; at the first press its case goes and the blush cake puffs up
    in a cloud of powder until it drops."""
    puff = obj("Powder", position=(0, 0.08, 0), rotation=(-90, 0, 0), components=[
        particle_system(playOnAwake=False, loop=True, duration=1, rate=70, lifetime=0.8,
                        speed=0.8, startSize=0.06, startColor="#ffc2d8", gravity=-0.2,
                        coneAngle=55, maxParticles=90, seed=5)])
    return container(6, [
        skinned_mesh(m("Compact"), t("Compact")),
        box_collider(size=[0.56, 0.16, 0.56]),
    ], [
        squeezed("Blush", "Blush", "Blush", collide=[0.4, 0.08, 0.4], position=(0, 0.07, 0)),
        puff,
        # No cap the activity uses: the case simply opens.
        obj("Cap06", position=(0, 0.06, 0)),
    ])


def polish_bottle(n, manager):
    """Stages 7, 8 and 9: a bottle of nail polish whose cap is a brush: lifted out, it settles
    over the donut and paints where it is dragged."""
    script = manager.ref("donutScript")
    brush = cap(n, (0, 0.26, 0), [], {"size": [0.2, 0.86, 0.2], "center": [0, -0.22, 0]},
                extra=[
                    component("ManualTranslate", enabled=False, space="world",
                              axisX=[1, 0, 0], axisY=[0, 0, 1.7], unitsPerScreen=6),
                    component("LocalPositionConstraint", enabled=False, **BRUSH_LIMITS),
                    component("FingerDown", enabled=False,
                              onFingerDown=[binding(script, "obj7Down")]),
                    component("FingerUp", enabled=False, onFingerUp=[binding(script, "obj7Up")]),
                ], children=[
                    part("Handle", "Handle", f"Polish{n}", position=(0, 0.18, 0)),
                    part("Stem", "Stem", "Silver", position=(0, -0.17, 0)),
                    part("Bristles", "Bristles", f"Polish{n}", position=(0, -0.34, 0),
                         rotation=(180, 0, 0)),
                    obj("PaintFrom", position=(0, -0.2, 0)),
                    obj("PaintTo", position=(0, -0.9, 0)),
                ])
    brush.components.append(component(
        "SegmentPainter", enabled=False, color=POLISH[n], radius=0.1, hardness=0.65,
        start=brush.child("PaintFrom").ref(), end=brush.child("PaintTo").ref()))
    return container(n, [*mesh(m("Bottle"), GLASS),
                         box_collider(size=[0.42, 0.62, 0.42],
                                      center=[0, 0.08, 0])], [
        part("Polish", "Polish", f"Polish{n}", position=(0, -0.03, 0)),
        part("Neck", "Neck", "Glass", position=(0, 0.22, 0)),
        brush,
    ])


def lipstick(n, case, colour):
    """Stages 10, 11 and 12: a lipstick lying on the tray; at its work place it turns point
    down, and held, its sleeve slides down while the bullet twists up and out until it drops.
    It is built along its own Y, turned to lie along (1, 0, 1) of the pot: lying on the tray
    (turned 45 degrees) it points right, and once the activity has turned it, right and
    down."""
    stick = obj("Lipstick", rotation=(90, 45, 0), position=(-0.18, 0, -0.18), children=[
        squeezed("Sleeve", "LipSleeve", case, position=(0, 0.3, 0)),
        part("Base", "LipBase", case, position=(0, 0.13, 0)),
        squeezed("Bullet", "Bullet", colour, collide=[0.14, 0.22, 0.14], position=(0, 0.42, 0)),
        # A decorative cap pushed onto the foot: the activity has no cap to tap here.
        obj(f"Cap{n:02d}", position=(0, 0.02, 0), components=mesh(m("LipCap"), t(case))),
    ])
    return container(n, [box_collider(size=[0.56, 0.24, 0.56])], [stick])


def cream_cup(n):
    """Stages 3, 4 and 5: a cup of cream; beside the machine it is tipped toward it."""
    cup, _ = CUPS[n]
    width = 2 * CUP_RADIUS + 0.06
    return container(n, [box_collider(size=[width, CUP_LENGTH + 0.14, width],
                                      center=[0, 0.04, 0])], [
        part("Cup", "Cup", f"Cup{n}"),
        part("Cream", "CupCream", f"CupCream{n}", position=(0, CUP_LENGTH / 2 - 0.05, 0),
             scale=(1, 0.45, 1)),
        cap(n, (0, CUP_LENGTH / 2 + 0.04, 0), mesh(m("CupLid"), t(f"Cup{n}")),
            {"size": [width, 0.11, width]},
            children=[part("Knob", "Knob", f"CupCream{n}", position=(0, 0.05, 0),
                           scale=(1, 0.6, 1))]),
    ])


# How far each pot's origin stands above its step (its half height, or its foot).
RAISE = {1: 0.28, 2: 0.28, 3: CUP_LENGTH / 2, 4: CUP_LENGTH / 2, 5: CUP_LENGTH / 2, 6: 0.05, 7: 0.2, 8: 0.2, 9: 0.2,
         10: 0.1, 11: 0.1, 12: 0.1, 13: 0.31, 14: 0.18, 15: 0.31, 16: 0.18, 17: 0.31}
FOOTPRINT = {1: 0.4, 2: 0.4, 3: 0.76, 4: 0.76, 5: 0.76, 6: 0.52, 7: 0.44, 8: 0.44, 9: 0.44,
             10: 0.66, 11: 0.66, 12: 0.66, 13: 0.74, 14: 0.64, 15: 0.74, 16: 0.64, 17: 0.74}


def containers(manager):
    made = {
        1: squeeze_tube(1, "TubePink", "GlossPink"), 2: squeeze_tube(2, "TubeLilac", "GlossPeach"),
        3: cream_cup(3), 4: cream_cup(4), 5: cream_cup(5), 6: compact(),
        7: polish_bottle(7, manager), 8: polish_bottle(8, manager), 9: polish_bottle(9, manager),
        10: lipstick(10, "Case", "LipRed"), 11: lipstick(11, "CaseLilac", "LipPlum"),
        12: lipstick(12, "CaseMint", "LipCoral"),
        13: sprinkle_jar(13, "LidPink"), 14: jelly_pot(14, "PotMint", "JellyMint", "LidPink"),
        15: sprinkle_jar(15, "LidSky"), 16: jelly_pot(16, "PotSky", "JellySky", "LidSky"),
        17: shaker_jar(),
    }
    for top, z, numbers in STEPS:
        widths = [FOOTPRINT[n] for n in numbers]
        gap = (ROW_SPAN - sum(widths)) / (len(numbers) - 1)
        x = -ROW_SPAN / 2
        for n, width in zip(numbers, widths):
            made[n].position = [x + width / 2, top + RAISE[n], z]
            x += width + gap
    for n in (10, 11, 12):
        made[n].rotation = list(LIPSTICK_LIE)
    return obj("Containers", children=[made[n] for n in range(1, 18)])


def work_places():
    places = {}
    for n in range(1, 18):
        position, rotation, scale = WORK_AT, None, None
        if n in (13, 15, 17):
            position, rotation = jar_place(n), UPRIGHT_TURNED
            if n == 17:
                scale = (SCALE17,) * 3
        elif n in (1, 2, 14, 16):
            rotation = UPRIGHT_TURNED
        elif n in (3, 4, 5):
            position = CUP_PLACE
        elif n == 6:
            position = COMPACT_AT
        elif n in (10, 11, 12):
            position, rotation = LIPSTICK_AT, LIPSTICK_LIE
        places[n] = obj(f"Place{n:02d}", position=position, rotation=rotation, scale=scale)
    return obj("WorkPlaces", children=[places[n] for n in range(1, 18)])


# ---- the needle ----

def needle(held):
    """The needle, held with its point in the pile and its pin leaning up and toward the
    camera. It turns as the camera does, so its popping box reaches through the pile's
    depth while the finger moves it across the screen."""
    lean = (-0.3, 0.72, -0.62)
    size = math.sqrt(dot(lean, lean))
    lean = tuple(c / size for c in lean)
    # The shaft is a cone with its tip at the point: its +Y runs back down the lean.
    ex = math.degrees(math.acos(-lean[1]))
    ey = math.degrees(math.atan2(-lean[0], -lean[2]))
    wait = (20, PILE_CENTRE[1], PILE_CENTRE[2])
    n = obj("needle", position=wait, rotation=(PITCH, 0, 0), children=[
        part("Shaft", "NeedleShaft", "Silver", position=add((0, 0, 0), lean, NEEDLE_LENGTH / 2),
             rotation=(ex, ey, 0)),
        part("Head", "NeedleHead", "Pearl", position=add((0, 0, 0), lean, NEEDLE_LENGTH)),
    ])
    n.components = [
        box_collider(enabled=False, isTrigger=True, size=[NEEDLE_POP, NEEDLE_POP, NEEDLE_DEPTH]),
        component("Rigidbody", isKinematic=True, useGravity=False),
        audio_source(f"{SOUND}/{POP[0]}", playOnAwake=False),
        component("needleHit", objP=held.ref(), hitS=n.ref("AudioSource")),
        # Any finger moves it (the point is small and deep in the jar): nothing else in the
        # stage takes a drag.
        component("ManualTranslate", enabled=False, requireGrab=False, space="camera",
                  unitsPerScreen=NEEDLE_UNITS),
        component("LocalPositionConstraint", enabled=False, **NEEDLE_LIMITS),
    ]
    return n


# ---- the room ----

def counter():
    front, back = COUNTER_Z
    return obj("Room", children=[
        obj("Floor", position=(0, FLOOR - 0.5, 90), components=[
            *mesh(m("Floor"), t("Floor")), box_collider()]),
        # A kitchen island from the floor up: what misses the plate rests on its top.
        obj("Counter", position=(0, COUNTER_TOP - 0.5, (front + back) / 2), components=[
            *mesh(m("Counter"), t("Counter")), box_collider()]),
        obj("Island", position=(0, (FLOOR + COUNTER_TOP - 1) / 2, (front + back) / 2),
            scale=(0.96, COUNTER_TOP - 1 - FLOOR, 0.96),
            components=mesh(m("Counter"), t("CounterEdge"))),
    ])


def tray():
    steps = []
    for i, (top, z, _) in enumerate(STEPS):
        steps.append(obj(f"Step{i + 1}", position=(0, (top + COUNTER_TOP) / 2, z),
                         scale=(1, top - COUNTER_TOP, 1),
                         components=mesh(m("Step"), t("Tray" if i % 2 == 0 else "TrayEdge"))))
    return obj("Tray", children=steps)


def plate():
    slime = obj("slime", position=(0, DONUT_Y, 0), components=[
        component("MeshFilter", mesh=m("Donut")),
        component("MeshRenderer", sharedMaterials=[t("Slime"), t("Glaze")]),
        component("MeshCollider"),
        component("SlimeDeformer", enabled=False, attenuatedReducer=0.5),
        component("Paintable"),
        component("PaintableTexture", width=256, height=128, wrapU=True, wrapV=True),
    ])
    balls = [obj(f"Ball{i + 1:02d}", position=(RING * math.cos(a), DONUT_Y, RING * math.sin(a)),
                 components=[component("SphereCollider", radius=BED_RADIUS)])
             for i, a in enumerate(2 * math.pi * k / BED_BALLS for k in range(BED_BALLS))]
    shelves = [obj(f"Shelf{i + 1:02d}", position=(RING * math.cos(a), SHELF_TOP - SHELF[1] / 2,
                                                  RING * math.sin(a)),
                   rotation=(0, -math.degrees(a), 0), components=[box_collider(size=list(SHELF))])
               for i, a in enumerate(2 * math.pi * (k + 0.5) / BED_BALLS for k in range(BED_BALLS))]
    return obj("Plate", children=[
        obj("Dish", position=(0, COUNTER_TOP + PLATE_HEIGHT / 2, 0), components=[
            *mesh(m("Plate"), t("Plate")),
            box_collider(size=[2 * PLATE_RADIUS, PLATE_HEIGHT, 2 * PLATE_RADIUS])]),
        # The rim keeps what lands near the edge from rolling off.
        obj("Rim", position=(0, PLATE_TOP, 0), components=[
            *mesh(m("PlateRim"), t("PlateRim")), component("MeshCollider")]),
        obj("SlimeBed", children=[*balls, *shelves]),
        slime,
    ])


HOLDS = [  # (button, press, release, caption); Hold1 is never shown
    ("Hold0", "Obj1Down", "Obj1sUp", "Hold to squeeze!"),
    ("Hold1", None, None, ""),
    ("Hold2", "Obj6Down", "Obj6Up", "Hold to puff!"),
    ("Hold3", "Obj14Down", "Obj14Up", "Hold to pour!"),
    ("Hold4", "Obj11Down", "Obj11Up", "Hold to twist!"),
]


def hold_buttons(script):
    made = []
    for name, press, release, caption in HOLDS:
        if press is None:
            made.append(obj(name, active=False, components=[
                ws.HOLD_BUTTON_RECT,
                image(sprite="Slime/UI/Pill", color=ws.HOLD_BUTTON_COLOUR, raycastTarget=True),
                button(normalColor=WHITE),
            ]))
        else:
            made.append(ws.hold_button(name, ws.HOLD_BUTTON_RECT, ws.HOLD_BUTTON_COLOUR, script,
                                       press, release, caption, caption_size=72))
    return made


def rig():
    """The cream rig behind the counter. Its level caption and target card are the cream
    game's own screen: here they are hidden; the smoothness choice stays (the level view sets
    it up at start), small in the top corner, and the cream button sits low on the right,
    clear of the cone."""
    view = "Canvas/LevelView"
    return cr.rig_instance(RIG_AT, overrides={
        "Canvas/LevelCaption": override(active=False),
        "Canvas/LevelCard": override(active=False),
        view: override(components=[span(0.5, 0.905, 0.98, 0.945)]),
        f"{view}/ProgressBar": override(active=False),
        f"{view}/SmoothnessLabel": override(components=[
            span(0, 0, 0.46, 1), text("Smoothness", fontSize=30)]),
        f"{view}/Smoothness": override(components=[span(0.47, 0, 1, 1)]),
        "Canvas/creamBtn1": override(components=[at(0.8, 0.2, 250)]),
    })


def build():
    manager = obj("DonutManager")
    script = manager.ref("donutScript")
    pots = containers(manager)
    c = {int(p.name[-2:]): p for p in pots.children}
    caps = {n: find(p, f"Cap{n:02d}") for n, p in c.items()}
    cam_marks = marks("CameraMarks", [("CloseView", CLOSE_VIEW, None),
                                      ("Overview", OVERVIEW, None),
                                      ("MixView", MIX_VIEW, (MIX_PITCH, 0, 0))])
    places = work_places()
    the_plate = plate()
    slime = the_plate.child("slime")
    held = obj("objP")
    the_needle = needle(held)
    needle_mark = obj("NeedlePlace", position=PILE_CENTRE)
    cone_p = obj("coneP", position=CONE_P_AT, rotation=euler_of_axes(*CONE_P_AXES))
    the_rig = rig()
    sounds = obj("Sounds", children=[
        obj(field, components=[audio_source(f"{SOUND}/{clip}", loop=loop, playOnAwake=False)])
        for field, (clip, _, loop) in SOUNDS.items()])
    holds = hold_buttons(script)
    title = obj("Title", components=[span(0.03, 0.905, 0.53, 0.975)], children=[
        label("Text", stretch(), "Donut Slime", 64, ws.TITLE_PINK)])
    panel = ws.activity_panel("Next", "Next", "SlimeColor")
    panel.active = False

    def skins(n, *names):
        return [find(c[n], name).ref("SkinnedMeshRenderer") for name in names]

    manager.components = [component(
        "donutScript",
        slimeObj=[c[n].ref() for n in range(1, 18)],
        capObj=[caps[n].ref() for n in range(1, 18)],
        UiBtns=[b.ref() for b in holds],
        camPos=[mark.ref("Transform") for mark in cam_marks.children],
        objPos=[p.ref("Transform") for p in places.children],
        needlePos=needle_mark.ref("Transform"),
        B1=skins(1, "Gloss", "Tube"),
        B2=skins(2, "Gloss", "Tube"),
        B10=skins(10, "Sleeve", "Bullet"),
        B11=skins(11, "Sleeve", "Bullet"),
        B12=skins(12, "Sleeve", "Bullet"),
        B6=skins(6, "Blush")[0],
        B14=skins(14, "Jelly")[0],
        B16=skins(16, "Jelly")[0],
        objP=held.ref(),
        needle=the_needle.ref(),
        coneP=cone_p.ref(),
        creamBtn1="/CreamGame/Canvas/creamBtn1",
        creamController="/CreamGame/Machine",
        slime=slime.ref(),
        activityPanel=panel.ref(),
        **{field: sounds.child(field).ref("AudioSource") for field in SOUNDS},
        slimeEndClr=t("SlimeEnd"),
        part1=find(c[6], "Powder").ref("ParticleSystem"),
    )]
    manager.add(sounds)

    return [
        *assets(),
        sprinkle_prefab(),
        scene("DonutMakeupSlime", [
            obj("Main Camera", tag="MainCamera", position=OVERVIEW, rotation=(PITCH, 0, 0),
                components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND,
                                   farClipPlane=200)]),
            obj("Light", rotation=(50, -25, 0),
                components=[light(color="#fff6ee", intensity=1.15)]),
            cam_marks,
            places,
            needle_mark,
            counter(),
            tray(),
            the_plate,
            held,
            pots,
            cone_p,
            the_needle,
            the_rig,
            manager,
            ws.ui(title, *holds, panel),
        ]),
    ]
