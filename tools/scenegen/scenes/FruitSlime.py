"""Fruit slime: fourteen jars of fruit and tools on a stepped stand behind a bowl of clear
slime. A tapped jar flies to its work place over the bowl and the camera comes in; its fruit
is squeezed, melted, poured, dripped, cut, sprayed or painted into the slime, and at the end
the slime is stirred to its fruity colour.

The activity moves things to absolute heights and places (a dropper to 1.6, painting tools
down to 0.67, the knife to x -0.052 at 1.46, the lipstick down at x -0.89, the camera to the
cutting view at (-0.02, 2.17, -1.51)), so the bowl stands at the origin with the slime's top
at SLIME_TOP, and the jars, the camera, the knife and the press hang under identity parents.
"""

import math

from builders import (scene, obj, component, camera, light, mesh, skinned_mesh, box_collider,
                      audio_source, particle_system, span, at, binding, row)
from scenes import _workshop as ws
from scenes._parts import label
from scenes._workshop import mat, shape, kinematic, find, marks

# ---- the bowl and the slime ----
SLIME_TOP = 0.62
BOWL_RADIUS = 1.2
BOWL_HEIGHT = 0.46
SLIME_RADIUS = 1.02  # in the world, across
SLIME_THICKNESS = 0.36
SLIME_CENTRE = SLIME_TOP - SLIME_THICKNESS / 2

# ---- the camera: one rotation for the overview, the work view and the cutting view ----
PITCH = 26
FIELD_OF_VIEW = 60
OVERVIEW = (0, 3.5, -4.5)
WORK_VIEW = (0, 2.35, -1.9)
MIX_VIEW = (0, 3.55, -1.75)
MIX_PITCH = 60
BACKGROUND = "#fde8ef"

# ---- the stand the jars wait on: three steps, (top height, depth of the step's centre) ----
STEPS = [(0.35, 1.95), (0.95, 2.75), (1.55, 3.55)]
STEP_DEPTH = 0.8
STAND_WIDTH = 5.2
# Which jar waits where, front step first, left to right.
STAND = [[5, 6, 4, 12, 8], [9, 3, 1, 7, 11], [13, 10, 2, 14]]
ROW_SPAN = 4.2  # from the left edge of a row's first jar to the right edge of its last
# How wide each thing stands on the stand, where it is not a 0.6 jar.
FOOTPRINT = {1: 1.5, 5: 0.42, 6: 0.44, 7: 0.52, 8: 0.36, 11: 0.4, 12: 0.4}

# ---- work places: container n comes to WORK[n - 1] (its origin; most origins are the
# jar's centre, the lipstick's and the pouring jar's are their bases) ----
LIPSTICK_Z = 0.685
WORK = {
    1: (0, 1.2, 0.55),
    2: (0, 1.0, 0.8),
    3: (0, 1.15, 0.45),
    4: (0, SLIME_TOP + 0.25, 0.45),
    5: (0.45, 1.15, 0.0),
    6: (0.3, 1.05, 0.3),
    7: (-0.3, 1.25, 0.3),
    8: (-0.2, 1.27, LIPSTICK_Z),
    9: (-0.35, 1.0, 0.35),
    10: (0.3, 1.3, 0.35),
    11: (0, 1.0, 0.35),
    12: (0.35, 1.0, 0.35),
    13: (0, 0.8, 0.3),
    14: (0, 0.8, 0.3),
}
AWAY_X = 20

# ---- the lipstick and the knife ----
# The activity lays the lipstick down at x LIE_X turned LIE_YAW, its stick up at STICK_UP under
# the case, and brings the knife to KNIFE_FIRST_X: the tip slice must lie right there, and each
# knife place after it one slice further toward the base.
LIE_X = -0.89
LIE_YAW = 20
STICK_UP = 1.15
STICK_START = 0.7  # pmovval: the slices just inside the case
KNIFE_FIRST_X = -0.052
KNIFE_REST = 1.46
LIPSTICK_SCALE = 0.7  # the activity shrinks it to this at the pick
SLICE = 0.05  # thickness of a slice, in the lipstick's own units
SLICE_COUNT = 6
CASE_HEIGHT = 0.9
TIP_DISTANCE = (KNIFE_FIRST_X - LIE_X) / math.cos(math.radians(LIE_YAW))  # world, along it
TIP_CENTRE = TIP_DISTANCE / LIPSTICK_SCALE - STICK_UP  # slice 0's centre on the stick
WORLD_SLICE = SLICE * LIPSTICK_SCALE
KNIFE_POS_X = [LIE_X + math.cos(math.radians(LIE_YAW)) * (TIP_DISTANCE - (k + 1) * WORLD_SLICE)
               for k in range(SLICE_COUNT)]
KNIFE_Z = LIPSTICK_Z - math.sin(math.radians(LIE_YAW)) * (
    TIP_DISTANCE - (SLICE_COUNT - 1) / 2 * WORLD_SLICE)
KNIFE_YAW = 35
KNIFE_WAIT = (6, KNIFE_REST, KNIFE_Z)

# ---- the press of stages 13 and 14 ----
PRESS_Y = 1.87  # where the activity brings it
PRESS_HEAD = 0.24
PRESS_REACH = 2.2  # the head's stretch at full weight, in head heights
PRESS_Z = WORK[13][2]

# ---- painting tools: their origin is the brush's tip, which the activity lowers to 0.67 ----
TOOL_LIMITS = {"x": {"clamp": True, "min": -0.75, "max": 0.75},
               "y": {"clamp": True, "min": 0.6, "max": 0.75},
               "z": {"clamp": True, "min": -0.65, "max": 0.7}}
SPRAY_LIMITS = {"x": {"clamp": True, "min": -0.3, "max": 1.1},
                "y": {"clamp": True, "min": 0.95, "max": 1.5},
                "z": {"clamp": True, "min": -0.5, "max": 0.55}}

# ---- looks ----
GLASS = "glass"
TIP_3 = -70  # how far the activity tips the lemon jar
JELLY = 0.21
TRAY = [6 * (JELLY + 0.03) + 0.06, 0.3, 0.36]  # the jelly tray, inside
LEMON_PRESS = 0.55  # how flat a squeezed lemon half ends
NECK = 0.06  # the neck a brush cap sits on  # a jelly cube's side
PINK_TEXT = "#c2548f"


ASSETS = {
    # meshes
    "jar": shape("cylinder", radius=0.3, height=0.56, rounding=0.06),
    "tray": shape("box", size=TRAY, rounding=0.05, segments=4),
    "trayLid": shape("box", size=[TRAY[0] + 0.04, 0.08, TRAY[2] + 0.04], rounding=0.03,
                     segments=4),
    "jarShort": shape("cylinder", radius=0.3, height=0.42, rounding=0.06),
    "jarBase": shape("cylinder", radius=0.3, height=0.04, rounding=0.015),
    "jarWalls": shape("cylinder", radius=0.3, height=0.52, rounding=0.05),
    "pot": shape("cylinder", radius=0.3, height=0.36, rounding=0.06),
    "potPaint": shape("cylinder", radius=0.27, height=0.2, rounding=0.04),
    "polish": shape("cylinder", radius=0.2, height=0.36, rounding=0.08),
    "polishInside": shape("cylinder", radius=0.17, height=0.26, rounding=0.06),
    "lid": shape("cylinder", radius=0.33, height=0.1, rounding=0.04),
    "lidWide": shape("cylinder", radius=0.45, height=0.1, rounding=0.04),
    "toolCap": shape("cylinder", radius=0.1, height=0.26, rounding=0.04),
    "neck": shape("cylinder", radius=0.12, height=0.06, rounding=0.02),
    "knob": shape("sphere", radius=0.07, segments=16, rings=8),
    "jelly": shape("box", ["melt", 0.85], size=[JELLY, JELLY, JELLY], rounding=0.045, segments=6),
    "fruitBit": shape("sphere", ["melt", 0.8], radius=0.065, segments=16, rings=8),
    "lemonSlice": shape("cylinder", radius=0.12, height=0.035, rounding=0.012, segments=24,
                        rings=4),
    "lemonHalf": shape("sphere", ["flatten", LEMON_PRESS], radius=0.13, segments=24, rings=12),
    "ring": shape("cylinder", radius=0.32, height=0.5, rounding=0.04),
    "reamer": shape("cone", radius=0.12, height=0.16, segments=12),
    "orangeHalf": shape("sphere", ["melt", 0.9], radius=0.13, segments=24, rings=12),
    "crank": shape("capsule", radius=0.035, height=0.34, segments=12, rings=6),
    "bottle": shape("cylinder", radius=0.2, height=0.7, rounding=0.07),
    "sprayHead": shape("box", size=[0.16, 0.16, 0.16], rounding=0.04, segments=4),
    "nozzle": shape("cylinder", radius=0.03, height=0.12, segments=12, rings=2),
    "dropperBottle": shape("cylinder", radius=0.22, height=0.5, rounding=0.06),
    "dropperLiquid": shape("cylinder", radius=0.19, height=0.3, rounding=0.04),
    "bulb": shape("capsule", ["squash", 0.5], radius=0.09, height=0.26, segments=16, rings=8),
    "collar": shape("cylinder", radius=0.14, height=0.06, rounding=0.02),
    "tube": shape("cylinder", radius=0.035, height=0.42, rounding=0.01, segments=12),
    "drop": shape("sphere", ["bulge", 1.5], radius=0.03, segments=12, rings=6),
    "pouch": shape("cylinder", ["squash", 0.55], radius=0.26, height=0.5, rounding=0.12),
    "kiwiBall": shape("sphere", radius=0.12, segments=24, rings=12),
    "case": shape("cylinder", radius=0.16, height=CASE_HEIGHT - 0.16, rounding=0.02),
    "caseBase": shape("cylinder", radius=0.17, height=0.16, rounding=0.02, segments=6),
    "holder": shape("cylinder", radius=0.13, height=0.45, rounding=0.01),
    "slice": shape("cylinder", radius=0.11, height=SLICE, rounding=0.005, segments=24, rings=2),
    "sliceTip": shape("cylinder", radius=0.11, height=SLICE, rounding=0.024, segments=24),
    "lipCap": shape("cylinder", radius=0.17, height=0.22, rounding=0.04),
    "blade": shape("box", size=[0.02, 0.2, 0.36], rounding=0.008, segments=2),
    "grip": shape("box", size=[0.05, 0.06, 0.24], rounding=0.02, segments=2),
    "bristles": shape("cone", radius=0.055, height=0.14, segments=16),
    "ferrule": shape("cylinder", radius=0.045, height=0.07, segments=16, rings=2),
    "brushHandle": shape("cylinder", radius=0.035, height=0.2, segments=12, rings=2),
    "grapeBall": shape("sphere", radius=0.09, segments=16, rings=8),
    "cup": shape("cylinder", radius=0.28, height=0.3, rounding=0.08),
    "dome": shape("sphere", radius=0.3, segments=32, rings=16),
    "berry": shape("sphere", ["squash", 0.6], radius=0.15, segments=24, rings=12),
    "mash": shape("sphere", ["melt", 0.8], radius=0.1, segments=16, rings=8),
    "head": shape("cylinder", ["stretch", PRESS_REACH], radius=0.2, height=PRESS_HEAD,
                  rounding=0.05),
    "rod": shape("cylinder", radius=0.05, height=2.2, segments=12, rings=2),
    "bowlBody": shape("cylinder", radius=BOWL_RADIUS, height=BOWL_HEIGHT, rounding=0.22,
                      segments=48),
    "bowlRim": shape("torus", radius=BOWL_RADIUS - 0.08, tubeRadius=0.09, segments=48, sides=12),
    "slimeBlob": shape("sphere", radius=0.5, segments=48, rings=24),
    "step": shape("box", size=[STAND_WIDTH, 1, STEP_DEPTH], rounding=0.05, segments=2),
    "tableTop": shape("box", size=[12, 0.3, 14], rounding=0.1, segments=2),
    # materials
    GLASS: mat("#eef8ff80", gloss=0.95, smooth=0.95),
    "bowl": mat("#b9e4ff", gloss=0.85, smooth=0.85),
    "table": mat("#ffe9f1", gloss=0.2, smooth=0.3),
    "stand": mat("#fff6fa", gloss=0.3, smooth=0.4),
    "standEdge": mat("#ffd3e6", gloss=0.3, smooth=0.4),
    "metal": mat("#e6e9ef", gloss=0.95, smooth=0.95),
    "gold": mat("#ffd36e", gloss=0.95, smooth=0.9),
    "wood": mat("#e0b07a", gloss=0.3, smooth=0.4),
    "lemon": mat("#ffe14d", "slime", 0.8, 0.8),
    "lemonPale": mat("#fff2a0", "slime", 0.8, 0.8),
    "orange": mat("#ff9a2e", "slime", 0.85, 0.8),
    "orangePith": mat("#fff0d8", gloss=0.5, smooth=0.5),
    "kiwi": mat("#ffffff", "slime", 0.8, 0.8, texture="Fruit/Textures/KiwiSeeds"),
    "strawberry": mat("#ffffff", "slime", 0.85, 0.8, texture="Fruit/Textures/StrawberrySeeds"),
    "mango": mat("#ffb830", "slime", 0.85, 0.8),
    "grape": mat("#8a4fd6", "slime", 0.9, 0.85),
    "lipstick": mat("#e8336f", "slime", 0.9, 0.85),
    "lipCase": mat("#ffb6d2", gloss=0.95, smooth=0.9),
    "dropLiquid": mat("#63c8ff", "slime", 0.95, 0.9),
    "rubber": mat("#ff7aa8", gloss=0.7, smooth=0.7),
    "sprayBody": mat("#bfefff", gloss=0.9, smooth=0.9),
    "pinkPaint": mat("#ff6fb5", "slime", 0.9, 0.9),
    "purplePolish": mat("#9b5cff", "slime", 0.95, 0.9),
    "goldGlitter": mat("#ffc940", "slime", 0.95, 0.9),
    "dark": mat("#4a3550", gloss=0.8, smooth=0.8),
    "jelly0": mat("#ff8fc8d0", "slime", 0.95, 0.9),
    "jelly1": mat("#8ff0cfd0", "slime", 0.95, 0.9),
    "jelly2": mat("#fff08ad0", "slime", 0.95, 0.9),
    "jelly3": mat("#c8a8ffd0", "slime", 0.95, 0.9),
    "jelly4": mat("#ffbf9ed0", "slime", 0.95, 0.9),
    "jelly5": mat("#9dd6ffd0", "slime", 0.95, 0.9),
    "cherry": mat("#ff3d5a", "slime", 0.9, 0.9),
}
# A coloured lid for each jar, so the stand reads as fourteen different things.
LIDS = {1: "#ff8fc8", 2: "#ffd84a", 3: "#fff07a", 4: "#ff9a2e", 6: "#7ec8ff", 7: "#7fd36a",
        9: "#ff6fb5", 10: "#9b5cff", 11: "#5b3a7a", 12: "#ffc940", 13: "#ff5a78",
        14: "#ffb830"}
for n, colour in LIDS.items():
    ASSETS[f"lid{n}"] = mat(colour, gloss=0.95, smooth=0.9)


def cap(n, position, meshes, collider, extra=(), children=(), rotation=None):
    return obj(f"Cap{n:02d}", tag="cap", position=position, rotation=rotation,
               components=[*meshes, box_collider(enabled=False, **collider), *extra],
               children=children)


def lid_cap(n, y, wide=False):
    """A plain coloured lid sitting at height y on its jar."""
    size = 0.9 if wide else 0.68
    return cap(n, (0, y, 0), mesh("lidWide" if wide else "lid", f"lid{n}"),
               {"size": [size, 0.12, size]},
               children=[obj("Knob", position=(0, 0.07, 0), scale=(1, 0.6, 1),
                             components=mesh("knob", f"lid{n}"))])


def container(n, components, children, scale=None):
    return obj(f"Container{n:02d}", tag="obj", scale=scale, components=components,
               children=children)


def glass_jar(n, mesh_name, size, children):
    """A glossy glass jar, centred on its origin, with its collider around jar and lid."""
    return container(n, [*mesh(mesh_name, GLASS),
                         box_collider(size=[size[0], size[1] + 0.14, size[0]],
                                      center=[0, 0.07, 0])], children)


# ---- the fourteen containers ----

def jelly_tray():
    """Stage 1: six jelly cubes with a cherry bit each, side by side in a glass tray, tapped
    one by one. In one row, a cube pushed off toward the bowl never passes in front of one
    still waiting, whichever is tapped first."""
    xs = row(6, JELLY + 0.03)
    pieces = [obj(f"Piece{i + 1}", tag="blend", position=(x, -0.02, 0),
                  rotation=(0, 10 * (-1) ** i, 0), components=[
                      skinned_mesh("jelly", f"jelly{i}", blendShapeWeights=[0]),
                      box_collider(enabled=False, size=[JELLY] * 3),
                      box_collider(enabled=False, size=[JELLY] * 3),
                      kinematic(),
                  ], children=[
                      obj("Bit", components=[skinned_mesh("fruitBit", "cherry",
                                                         blendShapeWeights=[0])]),
                  ]) for i, x in enumerate(xs)]
    lid = cap(1, (0, TRAY[1] / 2 + 0.04, 0), mesh("trayLid", "lid1"),
              {"size": [TRAY[0] + 0.04, 0.08, TRAY[2] + 0.04]},
              children=[obj("Knob", position=(0, 0.05, 0), scale=(1, 0.6, 1),
                            components=mesh("knob", "lid1"))])
    return container(1, [*mesh("tray", GLASS),
                         box_collider(size=[TRAY[0], TRAY[1] + 0.1, TRAY[2]],
                                      center=[0, 0.05, 0])], [*pieces, lid])


def lemon_slice_jar():
    """Stage 2: a jar of lemon slices, poured out when it tips. Its origin is its base, whose
    mesh collider keeps the slices from falling back through it while they pour."""
    slices = [obj(f"LemonSlice{i + 1}", position=(0.06 * (-1) ** i, 0.05 + i * 0.075, 0),
                  rotation=(14 * (-1) ** i, i * 30, 0), components=[
                      *mesh("lemonSlice", "lemon"),
                      box_collider(enabled=False, size=[0.24, 0.035, 0.24]),
                      kinematic(),
                  ]) for i in range(6)]
    return container(2, [
        *mesh("jarBase", GLASS),
        box_collider(size=[0.6, 0.68, 0.6], center=[0, 0.34, 0]),
        component("MeshCollider", enabled=False),
    ], [obj("Walls", position=(0, 0.3, 0), components=mesh("jarWalls", GLASS)),
        *slices, lid_cap(2, 0.61)])


def lemon_half_jar():
    """Stage 3: two lemon halves, squeezed in turn while the button is held."""
    # Leant back in the jar, they stand upright over the bowl once it has tipped.
    halves = [obj(f"Lemon{i + 1}", position=(x, -0.06, 0.02), rotation=(-TIP_3, 0, 0),
                  scale=(1, 0.8, 1), components=[
                      skinned_mesh("lemonHalf", "lemon", blendShapeWeights=[0]),
                      # As pressed flat: it only takes its collider once it has been.
                      box_collider(enabled=False, size=[0.26, 0.26 * (1 - LEMON_PRESS), 0.26],
                                   center=[0, -0.13 * LEMON_PRESS, 0]),
                      kinematic(),
                  ]) for i, x in enumerate([-0.13, 0.13])]
    # The lid slides off along its own x while the jar is still here, and keeps that offset
    # when the jar leaves along the world's x: turned round, it leaves the other way with it.
    mount = obj("LidMount", rotation=(0, 180, 0), children=[lid_cap(3, 0.26)])
    return glass_jar(3, "jarShort", (0.6, 0.42), [*halves, mount])


def orange_press():
    """Stage 4: a glass press standing on the slime; its reamer turns the orange halves, which
    melt down onto the slime while the button is held."""
    halves = [obj(f"Orange{i + 1}", position=(x, 0.06, 0), scale=(1, 0.75, 1),
                  components=[skinned_mesh("orangeHalf", "orange", blendShapeWeights=[0])])
              for i, x in enumerate([-0.15, 0.15])]
    reamer = obj("Reamer", position=(0, -0.23, 0), children=[
        obj("Cone", position=(0, 0.08, 0), components=mesh("reamer", "orangePith")),
        *halves,
    ])
    lid = cap(4, (0, 0.3, 0), mesh("lid", "lid4"), {"size": [0.68, 0.12, 0.68]}, children=[
        obj("Crank", position=(0.12, 0.08, 0), rotation=(0, 0, 90),
            components=mesh("crank", "lid4")),
    ])
    return glass_jar(4, "ring", (0.64, 0.5), [reamer, lid])


def spray_bottle(manager):
    """Stage 5: the bottle the player drags over the slime; held, it tips and its mist paints."""
    script = manager.ref("fruitSlime")
    mist = obj("Mist", position=(-0.14, 0, 0), rotation=(0, -90, 0), components=[
        particle_system(playOnAwake=False, loop=True, duration=1, rate=110, lifetime=0.45,
                        speed=2.4, startSize=0.045, startColor="#ff6fc8", gravity=0.4,
                        coneAngle=12, maxParticles=200, seed=5),
        component("ParticlePainter", color="#ff4fb0", radius=0.05),
    ])
    head = cap(5, (0, 0.43, 0), mesh("sprayHead", "lid1"), {"size": [0.16, 0.16, 0.16]},
               children=[obj("Nozzle", position=(-0.09, 0, 0), rotation=(0, 0, 90),
                             components=mesh("nozzle", "metal")), mist])
    return container(5, [
        *mesh("bottle", "sprayBody"),
        box_collider(size=[0.42, 0.96, 0.42], center=[0, 0.08, 0]),
        component("FingerDown", enabled=False, onFingerDown=[binding(script, "sprayDown")]),
        component("FingerUp", enabled=False, onFingerUp=[binding(script, "sparyUp")]),
        component("DragTranslate", enabled=False),
        component("LocalPositionConstraint", enabled=False, **SPRAY_LIMITS),
    ], [head])


def dropper_bottle():
    """Stage 6: a bottle of blue drops; its cap is the dropper that hangs over the bowl."""
    drops = [obj(f"Drop{i + 1}", position=(0, -0.57, 0), components=[
        skinned_mesh("drop", "dropLiquid", blendShapeWeights=[0]),
        component("SphereCollider", enabled=False, radius=0.04),
        kinematic(),
    ]) for i in range(2)]
    dropper = obj("Cap06", tag="cap", position=(0, 0.38, 0), components=[
        skinned_mesh("bulb", "rubber", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.3, 0.34, 0.3]),
    ], children=[
        obj("Collar", position=(0, -0.12, 0), components=mesh("collar", "lid6")),
        obj("Tube", position=(0, -0.35, 0), components=mesh("tube", GLASS)),
        *drops,
    ])
    return glass_jar(6, "dropperBottle", (0.44, 0.5), [
        obj("Liquid", position=(0, -0.08, 0), components=mesh("dropperLiquid", "dropLiquid")),
        dropper,
    ])


def kiwi_pouch():
    """Stage 7: a soft pouch that turns over and squeezes out the kiwi."""
    kiwi = obj("Kiwi", tag="kivi", position=(0, 0.08, 0), scale=(1, 0.85, 1), components=[
        *mesh("kiwiBall", "kiwi"),
        box_collider(enabled=False, size=[0.24, 0.24, 0.24]),
        kinematic(),
    ])
    return container(7, [
        skinned_mesh("pouch", GLASS, blendShapeWeights=[0]),
        box_collider(size=[0.52, 0.64, 0.52], center=[0, 0.07, 0]),
    ], [kiwi, lid_cap(7, 0.3)])


def lipstick():
    """Stage 8: a lipstick whose base turns to wind the stick up; lying down, its tip is cut
    into six slices. Its origin is the foot of the case."""
    slices = [obj(f"Slice{k + 1}", position=(0, TIP_CENTRE - k * SLICE, 0), components=[
        *mesh("sliceTip" if k == 0 else "slice", "lipstick"),
        box_collider(enabled=False, size=[0.22, SLICE, 0.22]),
        kinematic(),
    ]) for k in range(SLICE_COUNT)]
    bottom = TIP_CENTRE - (SLICE_COUNT - 0.5) * SLICE
    stick = obj("Stick", position=(0, STICK_START, 0), children=[
        obj("Holder", position=(0, bottom - 0.225, 0), components=mesh("holder", "gold")),
        *slices,
    ])
    return container(8, [box_collider(size=[0.36, CASE_HEIGHT + 0.22, 0.36],
                                      center=[0, (CASE_HEIGHT + 0.22) / 2, 0])], [
        obj("Base", position=(0, 0.08, 0), components=mesh("caseBase", "lipCase")),
        obj("Case", position=(0, 0.16 + (CASE_HEIGHT - 0.16) / 2, 0),
            components=mesh("case", "lipCase")),
        stick,
        cap(8, (0, CASE_HEIGHT + 0.11, 0), mesh("lipCap", "lipstick"),
            {"size": [0.34, 0.22, 0.34]}),
    ])


def painting_tool(n, manager, paint, colour, tip_y, jar_top):
    """The cap of a pot or bottle that is a brush underneath: its origin is the brush's tip
    (dipped at tip_y in the jar), which the activity lowers onto the slime; a paint ball there
    paints where it touches. The cap itself sits on the jar's neck at jar_top."""
    script = manager.ref("fruitSlime")
    handle_length = jar_top + NECK - tip_y - 0.21
    lid_y = 0.21 + handle_length + 0.13
    return cap(n, None, [], {"size": [0.3, 0.7, 0.3], "center": [0, lid_y - 0.2, 0]}, extra=[
        component("FingerDown", enabled=False, onFingerDown=[binding(script, "NailBtndwon")]),
        component("FingerUp", enabled=False, onFingerUp=[binding(script, "NailBtnup")]),
        component("DragTranslate", enabled=False),
        component("LocalPositionConstraint", enabled=False, **TOOL_LIMITS),
    ], children=[
        obj("Bristles", position=(0, 0.07, 0), components=mesh("bristles", paint)),
        obj("Ferrule", position=(0, 0.175, 0), components=mesh("ferrule", "metal")),
        obj("Handle", position=(0, 0.21 + handle_length / 2, 0),
            scale=(1, handle_length / 0.2, 1), components=mesh("brushHandle", f"lid{n}")),
        obj("Lid", position=(0, lid_y, 0), components=mesh("toolCap", f"lid{n}")),
        obj("Paint", active=False, position=(0, 0.02, 0), components=[
            component("SpherePainter", color=colour, radius=0.11, hardness=0.6)]),
    ])


def paint_pot(manager):
    """Stage 9: a pot of pink paint; its lid is the brush."""
    brush = painting_tool(9, manager, "pinkPaint", "#ff5fae", -0.12, 0.18)
    brush.position = [0, -0.12, 0]
    return glass_jar(9, "pot", (0.6, 0.36), [
        obj("Neck", position=(0, 0.18 + NECK / 2, 0), components=mesh("neck", "lid9")),
        obj("Paint", position=(0, -0.07, 0), components=mesh("potPaint", "pinkPaint")),
        brush,
    ])


def polish_bottle(n, manager, inside, colour):
    """Stages 11 and 12: a bottle of nail polish or glitter glue with a brush in its cap."""
    brush = painting_tool(n, manager, inside, colour, -0.1, 0.18)
    brush.position = [0, -0.1, 0]
    return glass_jar(n, "polish", (0.4, 0.36), [
        obj("Neck", position=(0, 0.18 + NECK / 2, 0), components=mesh("neck", GLASS)),
        obj("Polish", position=(0, -0.04, 0), components=mesh("polishInside", inside)),
        brush,
    ])


def grape_jar():
    """Stage 10: a bunch of grapes that tumbles out and squashes on the slime."""
    around = [obj(f"Grape{i + 1}", position=(0.1 * math.cos(a), 0.04 * (i % 2),
                                             0.1 * math.sin(a)),
                  components=mesh("grapeBall", "grape"))
              for i, a in enumerate(math.radians(d) for d in range(0, 360, 60))]
    grapes = obj("Grapes", position=(0, -0.12, 0), components=[
        *mesh("grapeBall", "grape"),
        # A box, not a ball: the bunch should stay where it lands, not roll off the slime.
        box_collider(size=[0.3, 0.26, 0.3], center=[0, 0.03, 0]),
        kinematic(),
    ], children=[*around, obj("Top", position=(0, 0.12, 0), components=mesh("grapeBall", "grape"))])
    return glass_jar(10, "jar", (0.6, 0.56), [grapes, lid_cap(10, 0.33)])


def press_cup(n, fruit, material):
    """Stages 13 and 14: a cup holding a fruit under a glass dome; the press squashes it."""
    dome = cap(n, (0, 0.15, 0), mesh("dome", GLASS), {"size": [0.6, 0.5, 0.6],
                                                       "center": [0, 0.2, 0]})
    dome.scale = [1, 0.9, 1]
    return container(n, [
        *mesh("cup", "lid%d" % n),
        box_collider(size=[0.6, 0.66, 0.6], center=[0, 0.18, 0]),
    ], [
        obj(fruit, position=(0, 0.3, 0), scale=(1, 1.1, 1),
            components=[skinned_mesh("berry", material, blendShapeWeights=[0])]),
        dome,
    ])


def containers(manager):
    made = {
        1: jelly_tray(), 2: lemon_slice_jar(), 3: lemon_half_jar(), 4: orange_press(),
        5: spray_bottle(manager), 6: dropper_bottle(), 7: kiwi_pouch(), 8: lipstick(),
        9: paint_pot(manager), 10: grape_jar(),
        11: polish_bottle(11, manager, "purplePolish", "#9b5cff"),
        12: polish_bottle(12, manager, "goldGlitter", "#ffc23a"),
        13: press_cup(13, "Strawberry", "strawberry"), 14: press_cup(14, "Mango", "mango"),
    }
    # Origins at a base stand on the step; the rest are centred on theirs.
    base_origin = {2, 8}
    half_height = {1: 0.15, 3: 0.21, 4: 0.25, 5: 0.35, 6: 0.25, 7: 0.25, 9: 0.18, 10: 0.28,
                   11: 0.18, 12: 0.18, 13: 0.15, 14: 0.15}
    for (top, z), numbers in zip(STEPS, STAND):
        # Side by side, evenly spread across the row.
        widths = [FOOTPRINT.get(n, 0.6) for n in numbers]
        gap = (ROW_SPAN - sum(widths)) / (len(numbers) - 1)
        x = -ROW_SPAN / 2
        for n, width in zip(numbers, widths):
            made[n].position = [x + width / 2, top + (0 if n in base_origin else half_height[n]),
                                z]
            x += width + gap
    return obj("Containers", children=[made[n] for n in range(1, 15)])


# ---- the rest of the workshop ----

def bowl():
    slime = obj("slime", position=(0, SLIME_CENTRE, 0),
                scale=(SLIME_RADIUS * 2, SLIME_THICKNESS, SLIME_RADIUS * 2), components=[
                    *mesh("slimeBlob", "Fruit/Materials/Slime"),
                    component("MeshCollider"),
                    component("SlimeDeformer", enabled=False, attenuatedReducer=0.5),
                    component("Paintable", enabled=False),
                    component("PaintableTexture", enabled=False, width=256, height=256,
                              wrapU=True),
                    component("PaintFade", enabled=False, duration=3),
                ])
    return obj("Bowl", children=[
        obj("Body", position=(0, BOWL_HEIGHT / 2, 0), components=[
            *mesh("bowlBody", "bowl"),
            box_collider(size=[BOWL_RADIUS * 2, BOWL_HEIGHT - 0.1, BOWL_RADIUS * 2],
                         center=[0, -0.05, 0])]),
        obj("Rim", position=(0, BOWL_HEIGHT - 0.02, 0), components=[
            *mesh("bowlRim", "bowl"), component("MeshCollider")]),
        slime,
    ])


def stand():
    steps = [obj(f"Step{i + 1}", position=(0, top / 2, z), scale=(1, top, 1),
                 components=mesh("step", "stand" if i % 2 == 0 else "standEdge"))
             for i, (top, z) in enumerate(STEPS)]
    return obj("Stand", children=[
        # Whatever misses the bowl comes to rest on the table.
        obj("Table", position=(0, -0.15, -1), components=[*mesh("tableTop", "table"),
                                                          box_collider()]),
        *steps,
    ])


def knife():
    return obj("Knife", position=KNIFE_WAIT, rotation=(0, KNIFE_YAW, 0), children=[
        obj("Blade", position=(0, 0.1, 0), components=mesh("blade", "metal")),
        obj("Grip", position=(0, 0.17, 0.29), components=mesh("grip", "lid13")),
    ])


def press():
    """The press of stages 13 and 14, waiting off to the left; child 0 is its head, turned
    over so that its stretch reaches down. The squashed fruit waits inside the head."""
    mashes = [obj(name, position=(0, -PRESS_HEAD / 2, 0), components=[
        skinned_mesh("mash", material, blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.2, 0.1, 0.2], center=[0, -0.05, 0]),
        kinematic(),
    ]) for name, material in [("StrawberryMash", "strawberry"), ("MangoMash", "mango")]]
    return obj("Press", position=(-AWAY_X, PRESS_Y, PRESS_Z), children=[
        obj("Head", position=(0, -PRESS_HEAD / 2, 0), rotation=(180, 0, 0),
            components=[skinned_mesh("head", "lid13", blendShapeWeights=[0])]),
        obj("Rod", position=(0, 1.1, 0), components=mesh("rod", "metal")),
        *mashes,
    ])


SOUNDS = [  # (field, clip, loops while held)
    ("sprayS", "Spray", True), ("lemonS", "LemonSqueeze", True), ("blendMS", "Melt", False),
    ("popS", "Pop", False), ("knifeS", "Knife", True), ("squishS", "Squish", True),
    ("rotateS", "Spin", True), ("rotateLipS", "Twist", True), ("nailS", "Brush", True),
    ("paintS", "Paint", True), ("machineS", "Machine", True), ("clothS", "Plop", False),
    ("dropoS", "Pour", False), ("waterdropS", "Drip", False), ("clickS", "Click", False),
    ("capClickS", "CapClick", False), ("slimeS", "Stir", True),
]

BUTTONS = [  # (object and field, press, release, caption)
    ("orangeBtn", "pressOrangeBtn", "stopOrangeBtn", "Hold to squeeze!"),
    ("lemonBtn", "pressLemon", "stopLemon", "Hold to squeeze!"),
    ("lipstickBtn", "pressLipstick", "stoplipstick", "Hold to twist!"),
    ("moveKnifeBtn", "moveKnife", "stopKnife", "Hold to cut!"),
    ("handleBtn", "handleDown", "handleup", "Hold to press!"),
    ("dropBtn", "pressDropBtn", "stopDropBtn", "Hold to drip!"),
]


def build():
    manager = obj("GameManager")
    script = manager.ref("fruitSlime")
    jars = containers(manager)
    by_number = {int(c.name[-2:]): c for c in jars.children}
    caps = {n: find(c, f"Cap{n:02d}") for n, c in by_number.items()}
    cam_marks = marks("CameraMarks", [("WorkView", WORK_VIEW, None),
                                      ("Overview", OVERVIEW, None),
                                      ("MixView", MIX_VIEW, (MIX_PITCH, 0, 0))])
    places = marks("WorkPlaces", [(f"Place{n:02d}", WORK[n], None) for n in range(1, 15)])
    the_bowl = bowl()
    slime = the_bowl.child("slime")
    held = obj("objP")
    the_knife = knife()
    the_press = press()
    sounds = obj("Sounds", children=[
        obj(field, components=[audio_source(f"Fruit/Sounds/{clip}", loop=loop,
                                            playOnAwake=False)])
        for field, clip, loop in SOUNDS])
    buttons = {name: ws.hold_button(name, ws.HOLD_BUTTON_RECT, ws.HOLD_BUTTON_COLOUR, script,
                                    press_, release, caption)
               for name, press_, release, caption in BUTTONS}
    hint = obj("selectionPanel", components=[span(0.04, 0.85, 0.96, 0.96)], children=[
        label("Title", span(0, 0.45, 1, 1), "Fruit Slime", 84, ws.TITLE_PINK),
        label("Hint", span(0, 0, 1, 0.45), "Tap a jar to add it to the slime!", 46,
              PINK_TEXT),
    ])
    panel = ws.activity_panel("Next", "Next", "MacaronSlime")
    panel.active = False

    c = by_number
    lipstick_case = c[8]
    manager.components = [component(
        "fruitSlime",
        slimeObj=[c[n].ref() for n in range(1, 15)],
        capObj=[caps[n].ref() for n in range(1, 15)],
        lipsParts=[ch.ref() for ch in lipstick_case.child("Stick").children
                   if ch.name.startswith("Slice")],
        paintSphare=[caps[n].child("Paint").ref() for n in (11, 12, 9)],
        camPos=[m.ref("Transform") for m in cam_marks.children],
        objPos=[p.ref("Transform") for p in places.children],
        objP=held.ref(),
        orangeBtn=buttons["orangeBtn"].ref(),
        rotateObj=c[4].child("Reamer").ref(),
        kiviBtn=c[7].child("Kiwi").ref(),
        lipstickBtn=buttons["lipstickBtn"].ref(),
        lSbottm=lipstick_case.child("Base").ref(),
        lipSpiece=lipstick_case.child("Stick").ref(),
        knife=the_knife.ref(),
        moveKnifeBtn=buttons["moveKnifeBtn"].ref(),
        lemonBtn=buttons["lemonBtn"].ref(),
        grapeObj=c[10].child("Grapes").ref(),
        slime=slime.ref(),
        handle=the_press.ref(),
        handleBtn=buttons["handleBtn"].ref(),
        dropBtn=buttons["dropBtn"].ref(),
        orange=[o.ref("SkinnedMeshRenderer") for o in c[4].child("Reamer").children
                if o.name.startswith("Orange")],
        lemonPiece=[c[3].child(f"Lemon{i}").ref("SkinnedMeshRenderer") for i in (1, 2)],
        strawberyPiece=[the_press.child(n).ref("SkinnedMeshRenderer")
                        for n in ("StrawberryMash", "MangoMash")],
        drops=[caps[6].child(f"Drop{i}").ref("SkinnedMeshRenderer") for i in (1, 2)],
        knifePosX=KNIFE_POS_X,
        lemonObj=[s.ref("Rigidbody") for s in c[2].children if s.name.startswith("LemonSlice")],
        pmovval=STICK_START,
        part1=caps[5].child("Mist").ref("ParticleSystem"),
        **{field: sounds.child(field).ref("AudioSource") for field, _, _ in SOUNDS},
        slimeEndClr="Fruit/Materials/SlimeEnd",
        selectionPanel=hint.ref(),
        activityPanel=panel.ref(),
    )]
    manager.add(sounds)

    return scene("FruitSlime", [
        obj("Main Camera", tag="MainCamera", position=OVERVIEW, rotation=(PITCH, 0, 0),
            components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND)]),
        obj("Light", rotation=(50, -25, 0), components=[light(color="#fff6ee", intensity=1.15)]),
        cam_marks,
        places,
        stand(),
        the_bowl,
        held,
        jars,
        the_knife,
        the_press,
        manager,
        ws.ui(hint, *buttons.values(), panel),
    ], assets=ASSETS)
