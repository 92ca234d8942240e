"""Macaron slime: ten pastel jars on a stepped stand behind a plate of pink slime, and a jelly
sheet on a rack over the slime under a glass cover. A tapped jar flies to its work place over
the slime and the camera comes in; macaron shells are squished, jam and cream poured, crumbs
scooped, sugar sifted, glaze dripped, sugar pearls popped with a needle, the jelly cut with a
knife and the slime sprayed with a pastel mist; at the end the slime is rubbed to its colour.

The activity moves things to absolute places: the needle to (-0.2, -0.48, 3.69), the knife to
(0.36, 0.539, 4.131), the jam syringe's plunger to (-0.375, -0.694, 4.45), the crumb scoop to
(-0.5, -0.221, 4.221) turned over, the spray's cap up to 4.2 and the glaze dropper to 0.48 and
0.19 (both under the activity's own object at the origin). So the slime lies at SLIME, low
enough that every one of those lands above it, the jars hang under identity parents, and the
tools' shapes are laid out from those marks (their origins are the handles the activity
moves; blades and points reach down from there).
"""

import math

from builders import (scene, prefab, obj, instance, component, camera, light, mesh,
                      skinned_mesh, box_collider, audio_source, particle_system, span, binding)
from scenes import _workshop as ws
from scenes._parts import label
from scenes._workshop import mat, shape, kinematic, find, marks, turn, upright_in, add

# ---- the plate and the slime ----
SLIME = (0, -1.3, 4.0)  # its centre
SLIME_RADIUS = 0.85
SLIME_THICKNESS = 0.3
SLIME_TOP = SLIME[1] + SLIME_THICKNESS / 2
TABLE_TOP = -1.5
PLATE_RADIUS = 1.08
PLATE_HEIGHT = 0.16
BED_RADIUS = 2

# ---- the camera: one pitch for the overview and the close view ----
PITCH = 34
OVERVIEW = (0, 1.7, 0.7)
CLOSE_VIEW = (0.05, 0.7, 2.05)
MIX_VIEW = (0, 1.0, 2.75)
MIX_PITCH = 62
FIELD_OF_VIEW = 60
BACKGROUND = "#fde6f0"

# ---- the stand: steps (top height, depth of the step's centre), front first ----
STEPS = [(-0.85, 5.25), (-0.55, 5.75), (-0.25, 6.25)]
STEP_DEPTH = 0.5
STAND_WIDTH = 3.4
STAND = [[4, 1, 11, 5], [2, 8, 7], [6, 3, 10]]
ROW_SPAN = 2.5
# How far above its step each container's origin stands.
RAISE = {1: 0.17, 2: 0.16, 3: 0.24, 4: 0.14, 5: 0.1, 6: 0, 7: 0.16, 8: 0.13, 10: 0.13, 11: 0.13}

# ---- the jelly sheet the knife cuts, on a rack over the right of the slime ----
KNIFE_AT = (0.36, 0.539, 4.131)
JELLY = 0.085
JELLY_PITCH = 0.09
SHEET_COLUMNS, SHEET_ROWS = 7, 5
SHEET = (0.36, -0.51, 4.13)  # centre of the cubes
SHEET_SIZE = (SHEET_COLUMNS * JELLY_PITCH, SHEET_ROWS * JELLY_PITCH)
COVER = (0.36, SHEET[1] + 0.06, 4.13)
COVER_SIZE = [SHEET_SIZE[0] + 0.1, 0.2, SHEET_SIZE[1] + 0.11]
RACK_POST_X = 1.2
KNIFE_YAW = 20
KNIFE_REACH = 1.0  # from the handle's top to the blade's edge
KNIFE_WAIT = (1.9, KNIFE_AT[1], KNIFE_AT[2])
# The blade's edge comes in just over the cubes; pushed down it cuts through the sheet.
KNIFE_LIMITS = {"x": {"clamp": True, "min": -0.1, "max": 0.8},
                "y": {"clamp": True, "min": 0.36, "max": 0.56},
                "z": {"clamp": True, "min": 4.1, "max": 4.18}}

# ---- the sugar pearls the needle pops, in the jar it tips toward the camera ----
NEEDLE_AT = (-0.2, -0.48, 3.69)
NEEDLE_PITCH = -20  # held point down, leaning a little away from the camera
NEEDLE_POINT = 0.15  # from its origin down to its point
NEEDLE_POP = 0.15  # the side of the cube around its point that pops what it touches
PEARL_JAR_TILT = (-56, 50, -45)
# Three layers of eight just inside the jar's mouth, which faces the camera once tipped: seen
# from the camera they fill a disc, and the needle's cube reaches all three layers at once.
PEARL_LAYERS = [0.115, 0.045, -0.025]  # along the jar, from its centre
PEARL_RING = 0.085
PEARL_DROP = 0.29  # the middle layer's centre below where the needle's point stops
NEEDLE_LIMITS = {"x": {"clamp": True, "min": -0.36, "max": -0.04},
                 "y": {"clamp": True, "min": -0.86, "max": -0.46},
                 "z": {"clamp": True, "min": 3.4, "max": 3.76}}

# ---- the spray (container 6): its head bobs between these local heights ----
SPRAY_HEAD_UP, SPRAY_HEAD_DOWN = 0.554, 0.521
SPRAY_LIMITS = {"x": {"clamp": True, "min": 0.1, "max": 1.3},
                "y": {"clamp": True, "min": -0.6, "max": -0.45},
                "z": {"clamp": True, "min": 3.7, "max": 4.4}}

# ---- the jam syringe (container 5): turned nozzle down, its plunger pressed to PLUNGER_AT --
SYRINGE_TILT = (90, 202, -61)
PLUNGER_AT = (-0.375, -0.694, 4.45)
PLUNGER_REST, PLUNGER_IN = -0.24, -0.16  # the plunger's local z, out and pressed
NOZZLE_TIP = 0.25

# ---- the crumb scoop (container 8) ----
SCOOP_UP = (-0.203, 0.279, -0.329)  # where it lifts to, in its jar
SCOOP_TIP_AT = (-0.5, -0.221, 4.221)

# ---- the glaze dropper (container 10): its cap settles back at this height ----
DROPPER_Y = 0.19
DROPPER_ON_JAR = 0.15

TILT = (60, 180, 0)  # how the activity tips a pouring jar
TIPPED_FROM = (0, 180, 0)  # so the tip faces the camera


# The needle comes straight down and stops with its point just over the pearls, which lie
# below it on screen at the point's own depth (a drag keeps that depth), so it pops nothing on
# its way in and every pearl is in reach of a drag.
NEEDLE_TIP = add(NEEDLE_AT, turn((0, -NEEDLE_POINT, 0), (NEEDLE_PITCH, 0, 0)))
CAMERA_UP = turn((0, 1, 0), (PITCH, 0, 0))
PEARL_DISC = add(NEEDLE_TIP, CAMERA_UP, -PEARL_DROP)
NEEDLE_WAIT = (NEEDLE_AT[0], 2.2, NEEDLE_AT[2])  # above the overview

# ---- work places: container n comes to WORK[n - 1], turned as ROTATE says ----
WORK = {
    1: add(PEARL_DISC, turn((0, PEARL_LAYERS[1], 0), PEARL_JAR_TILT), -1),
    2: (-0.3, -0.62, 4.05),
    3: (-0.2, -0.45, 4.0),
    4: (-0.3, -0.55, 4.05),
    5: add(PLUNGER_AT, turn((0, 0, PLUNGER_IN), SYRINGE_TILT), -1),
    6: (0.5, -0.5, 3.9),
    7: (-0.3, -0.62, 4.05),
    8: add(SCOOP_TIP_AT, SCOOP_UP, -1),
    9: (COVER[0], COVER[1] + 0.2, COVER[2]),
    10: (-0.25, DROPPER_Y - DROPPER_ON_JAR, 4.0),
    11: (-0.3, -0.6, 4.1),
}
ROTATE = {2: TIPPED_FROM, 4: TIPPED_FROM, 6: (0, -90, 0), 7: TIPPED_FROM}

# ---- colours ----
PINK_TEXT = "#c2548f"
SHELLS = {2: ("#ff8fc0", "#fff4e6"), 7: ("#6fdcb4", "#fff4e6")}  # shell, filling
GLASS = "glass"

ASSETS = {
    # meshes
    "jarTall": shape("cylinder", radius=0.17, height=0.34, rounding=0.05),
    "jar": shape("cylinder", radius=0.2, height=0.32, rounding=0.06),
    "jarLow": shape("cylinder", radius=0.19, height=0.26, rounding=0.05),
    "lidSmall": shape("cylinder", radius=0.19, height=0.07, rounding=0.03),
    "lid": shape("cylinder", radius=0.22, height=0.08, rounding=0.035),
    "knob": shape("sphere", radius=0.05, segments=16, rings=8),
    "macaron": shape("cylinder", ["squash", 0.55], radius=0.1, height=0.085, rounding=0.038,
                     segments=32, rings=12),
    "filling": shape("cylinder", radius=0.096, height=0.02, rounding=0.008, segments=32,
                     rings=4),
    "squeezeBottle": shape("cylinder", radius=0.13, height=0.34, rounding=0.06),
    "nozzle": shape("cone", radius=0.07, height=0.1, segments=16),
    "nozzleCap": shape("cylinder", radius=0.045, height=0.08, rounding=0.015, segments=16),
    "creamDrop": shape("sphere", ["pour", 4], radius=0.05, segments=16, rings=12),
    "jamLevel": shape("cylinder", ["flatten", 0.7], radius=0.165, height=0.16, rounding=0.03),
    "jamBlob": shape("sphere", ["pour", 3], radius=0.06, segments=16, rings=12),
    "barrel": shape("cylinder", radius=0.085, height=0.3, rounding=0.02),
    "plungerRod": shape("cylinder", radius=0.02, height=0.16, segments=12, rings=2),
    "thumb": shape("cylinder", radius=0.075, height=0.025, rounding=0.01, segments=16),
    "cradle": shape("box", size=[0.2, 0.04, 0.32], rounding=0.015, segments=2),
    "sprayBody": shape("cylinder", radius=0.11, height=0.42, rounding=0.05),
    "sprayNeck": shape("cylinder", radius=0.05, height=0.08, segments=16),
    "sprayHead": shape("box", size=[0.1, 0.08, 0.12], rounding=0.025, segments=4),
    "sprayNozzle": shape("cylinder", radius=0.015, height=0.05, segments=12, rings=2),
    "sprayCap": shape("cylinder", radius=0.1, height=0.18, rounding=0.04),
    "scoop": shape("cylinder", ["bulge", 0.25], radius=0.075, height=0.05, rounding=0.024,
                   segments=24),
    "scoopHandle": shape("capsule", radius=0.015, height=0.2, segments=12, rings=6),
    "crumbHeap": shape("sphere", ["stretch", 1.4], radius=0.065, segments=16, rings=8),
    "crumbLayer": shape("cylinder", radius=0.17, height=0.1, rounding=0.03),
    "dropperBottle": shape("cylinder", radius=0.13, height=0.26, rounding=0.05),
    "glazeInside": shape("cylinder", radius=0.11, height=0.16, rounding=0.03),
    "collar": shape("cylinder", radius=0.075, height=0.05, rounding=0.015, segments=16),
    "bulb": shape("capsule", ["squash", 0.5], radius=0.055, height=0.17, segments=16,
                  rings=8),
    "tube": shape("cylinder", radius=0.018, height=0.26, rounding=0.005, segments=12),
    "drop": shape("sphere", ["bulge", 1.2], radius=0.035, segments=12, rings=8),
    "sieve": shape("cylinder", ["squash", 0.3], radius=0.12, height=0.045, rounding=0.015,
                   segments=24),
    "sieveHandle": shape("box", size=[0.03, 0.02, 0.16], rounding=0.008, segments=2),
    "sugarFall": shape("cylinder", ["stretch", 6], radius=0.085, height=0.04, rounding=0.015,
                   segments=24),
    "sprinkleLayer": shape("cylinder", radius=0.17, height=0.08, rounding=0.03),
    "cover": shape("box", size=COVER_SIZE, rounding=0.04, segments=4),
    "bar": shape("box", size=[1, 1, 1], rounding=0.01, segments=2),
    "post": shape("cylinder", radius=0.035, height=1, segments=16, rings=2),
    "blade": shape("box", size=[0.012, 0.5, 0.46], rounding=0.004, segments=2),
    "knifeGrip": shape("box", size=[0.05, 0.28, 0.08], rounding=0.02, segments=2),
    "needleHead": shape("sphere", radius=0.04, segments=16, rings=8),
    "needleShaft": shape("cone", radius=0.012, height=0.34, segments=8, rings=2),
    "plate": shape("cylinder", radius=PLATE_RADIUS, height=PLATE_HEIGHT, rounding=0.06,
                   segments=48),
    "plateRim": shape("torus", radius=PLATE_RADIUS - 0.05, tubeRadius=0.06, segments=48,
                      sides=12),
    "slimeBlob": shape("sphere", radius=0.5, segments=48, rings=24),
    "step": shape("box", size=[STAND_WIDTH, 1, STEP_DEPTH], rounding=0.04, segments=2),
    "tableTop": shape("box", size=[10, 0.3, 12], rounding=0.1, segments=2),
    # materials
    GLASS: mat("#f2f8ff80", gloss=0.95, smooth=0.95),
    "plateGlaze": mat("#fff3f8", gloss=0.8, smooth=0.8),
    "rimPink": mat("#ffc7de", gloss=0.85, smooth=0.85),
    "table": mat("#ffeef5", gloss=0.2, smooth=0.3),
    "stand": mat("#fff8fb", gloss=0.3, smooth=0.4),
    "standEdge": mat("#ffd9ea", gloss=0.3, smooth=0.4),
    "acrylic": mat("#ffc9e1", gloss=0.9, smooth=0.9),
    "metal": mat("#e6e9ef", gloss=0.95, smooth=0.95),
    "cream": mat("#fff8f0", "slime", 0.8, 0.8),
    "jam": mat("#ff5b8a", "slime", 0.95, 0.9),
    "jamPale": mat("#ff86a8", "slime", 0.9, 0.9),
    "crumbs": mat("#ffd9a8", "slime", 0.5, 0.5),
    "glaze": mat("#b7e6ffe0", "slime", 0.95, 0.95),
    "sugar": mat("#ffb8dc", "slime", 0.7, 0.7),
    "sprinkles": mat("#ffe3f1", "slime", 0.6, 0.6),
    "rubber": mat("#c8a8ff", gloss=0.7, smooth=0.7),
    "sprayBlue": mat("#d8f4ff", gloss=0.9, smooth=0.9),
    "lilac": mat("#c8a8ff", gloss=0.9, smooth=0.9),
    "pearlHead": mat("#ff9ccf", gloss=0.95, smooth=0.95),
    "grip": mat("#ffb3d1", gloss=0.8, smooth=0.8),
}
for n, (shell, filling) in SHELLS.items():
    ASSETS[f"shell{n}"] = mat(shell, gloss=0.35, smooth=0.4)
    ASSETS[f"filling{n}"] = mat(filling, gloss=0.5, smooth=0.5)
# A pastel lid for each jar, so the stand reads as ten different things.
LIDS = {1: "#ffb3d1", 2: "#ff9ccf", 3: "#fff09a", 4: "#ff7aa2", 5: "#ffcf8a", 6: "#c8a8ff",
        7: "#9ff0cf", 8: "#ffd0a0", 9: "#ff9ccf", 10: "#9dd6ff", 11: "#ffe680"}
for n, colour in LIDS.items():
    ASSETS[f"lid{n}"] = mat(colour, gloss=0.95, smooth=0.9)

JELLIES = [f"Macaron/Materials/Jelly{i}" for i in range(1, 6)]
PEARLS = [f"Macaron/Materials/Pearl{i}" for i in range(1, 5)]


# ---- the pieces the tools pop: one prefab each ----

def jelly_cube_prefab():
    return prefab("Macaron/JellyCube", obj("JellyCube", tag="parts", components=[
        *mesh("Macaron/Meshes/JellyCube", JELLIES[0]),
        box_collider(enabled=False, size=[JELLY] * 3),
        kinematic(),
    ]))


def sugar_pearl_prefab():
    # Heavy for its size, so the needle's push tips it out of the jar rather than flinging it
    # past the slime; a box, so it stays where it lands on the slime's dome.
    return prefab("Macaron/SugarPearl", obj("SugarPearl", tag="needle", components=[
        *mesh("Macaron/Meshes/SugarPearl", PEARLS[0]),
        box_collider(size=[0.065, 0.065, 0.065]),
        kinematic(mass=4),
    ]))


def tinted(material):
    return [component("MeshRenderer", sharedMaterials=[material])]


# ---- containers and caps ----

def cap(n, position, meshes, collider, children=(), rotation=None):
    return obj(f"Cap{n:02d}", tag="cap", position=position, rotation=rotation,
               components=[*meshes, box_collider(enabled=False, **collider)], children=children)


def lid_cap(n, y, wide=False):
    lid = "lid" if wide else "lidSmall"
    size = 0.44 if wide else 0.38
    return cap(n, (0, y, 0), mesh(lid, f"lid{n}"), {"size": [size, 0.1, size]},
               children=[obj("Knob", position=(0, 0.05, 0), scale=(1, 0.6, 1),
                             components=mesh("knob", f"lid{n}"))])


def container(n, components, children, scale=None):
    return obj(f"Container{n:02d}", tag="obj", scale=scale, components=components,
               children=children)


def glass_jar(n, mesh_name, size, children, extra=()):
    """A glass jar centred on its origin; its collider takes in the lid."""
    width, height = size
    return container(n, [*mesh(mesh_name, GLASS),
                         box_collider(enabled=False, size=[width, height + 0.1, width],
                                      center=[0, 0.05, 0]), *extra], children)


def pearl_jar():
    """Stage 1: a jar of sugar pearls; tipped toward the camera, the needle pops them out."""
    pearls = []
    for layer, y in enumerate(PEARL_LAYERS):
        around = [(PEARL_RING * math.cos(a), PEARL_RING * math.sin(a))
                  for a in (math.radians(k * 360 / 7 + layer * 25) for k in range(7))]
        for x, z in [(0, 0), *around]:
            i = len(pearls)
            pearls.append(instance("Macaron/SugarPearl", f"Pearl{i + 1:02d}",
                                   position=(x, y, z), components=tinted(PEARLS[i % 4])))
    return glass_jar(1, "jarTall", (0.34, 0.34), [*pearls, lid_cap(1, 0.2)])


def macaron(name, n, y):
    shell, filling = f"shell{n}", f"filling{n}"
    return obj(name, position=(0, y, 0), rotation=(0, 25 * n, 0), components=[
        skinned_mesh("macaron", shell, blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.2, 0.085, 0.2]),
        kinematic(),
    ], children=[obj("Filling", components=mesh("filling", filling))])


def flip_top(n, y, radius):
    """A lid hinged at the back of its jar (the side away from the camera once the jar is
    turned to its work place): turned over about its own origin, it swings open."""
    return cap(n, (0, y, -radius), [], {"size": [0.38, 0.1, 0.38], "center": [0, 0, radius]},
               children=[
                   obj("Lid", position=(0, 0, radius), components=mesh("lidSmall", f"lid{n}")),
                   obj("Knob", position=(0, 0.05, radius), scale=(1, 0.6, 1),
                       components=mesh("knob", f"lid{n}")),
               ])


def macaron_jar(n):
    """Stages 2 and 7: two macarons in a jar, squished one after the other."""
    shells = [macaron(f"Macaron{i + 1}", n, y) for i, y in enumerate([-0.09, 0.02])]
    return glass_jar(n, "jar", (0.4, 0.32), [*shells, flip_top(n, 0.2, 0.2)])


def cream_bottle():
    """Stage 3: a squeeze bottle of cream standing on its cap; the cream pipes down."""
    cream = obj("Cream", position=(0, -0.27, 0), components=[
        skinned_mesh("creamDrop", "cream", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.1, 0.06, 0.1]),
        kinematic(),
    ])
    return container(3, [
        *mesh("squeezeBottle", "lid3"),
        box_collider(enabled=False, size=[0.28, 0.6, 0.28], center=[0, -0.05, 0]),
    ], [
        obj("Nozzle", position=(0, -0.215, 0), rotation=(180, 0, 0),
            components=mesh("nozzle", "cream")),
        cream,
        cap(3, (0, -0.26, 0), mesh("nozzleCap", "lid1"), {"size": [0.1, 0.08, 0.1]}),
    ], scale=(0.8, 0.8, 0.8))


def jam_jar():
    """Stage 4: strawberry jam poured from a tipped jar."""
    upright = upright_in(TILT)
    blob = obj("JamBlob", position=(0, 0.1, 0.1), rotation=upright, components=[
        skinned_mesh("jamBlob", "jam", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.12, 0.07, 0.12]),
        kinematic(),
    ])
    level = obj("JamLevel", position=(0, -0.04, 0),
                components=[skinned_mesh("jamLevel", "jamPale", blendShapeWeights=[0])])
    return glass_jar(4, "jarLow", (0.38, 0.26), [blob, level, lid_cap(4, 0.17)])


def jam_syringe():
    """Stage 5: a syringe of jam lying on a cradle, nozzle to the back; turned nozzle down
    over the slime, one press of the plunger drops its jam."""
    upright = upright_in(SYRINGE_TILT)
    plunger = obj("spary2Pin", position=(0, 0, PLUNGER_REST), children=[
        obj("Rod", position=(0, 0, 0.08), rotation=(90, 0, 0),
            components=mesh("plungerRod", "metal")),
        obj("Thumb", rotation=(90, 0, 0), components=mesh("thumb", "lid5")),
    ])
    jam = obj("Jam", position=(0, 0, NOZZLE_TIP), rotation=upright,
              components=[skinned_mesh("jamBlob", "jam", blendShapeWeights=[0])])
    return container(5, [
        box_collider(enabled=False, size=[0.2, 0.2, 0.56], center=[0, 0, 0.01]),
    ], [
        obj("Cradle", position=(0, -0.08, 0), components=mesh("cradle", "lid5")),
        obj("Barrel", rotation=(90, 0, 0), components=mesh("barrel", GLASS)),
        obj("JamInside", rotation=(90, 0, 0), scale=(0.8, 0.85, 0.8),
            components=mesh("barrel", "jam")),
        obj("Nozzle", position=(0, 0, 0.19), rotation=(90, 0, 0),
            components=mesh("nozzle", GLASS)),
        plunger,
        jam,
        cap(5, (0, 0, 0.24), [*mesh("nozzleCap", "lid5")], {"size": [0.1, 0.1, 0.1]},
            rotation=(90, 0, 0)),
    ])


def spray_bottle(script):
    """Stage 6: the spray bottle the player drags over the slime; held, it tips and its
    pastel mist paints the slime."""
    mist = obj("partSpray", position=(0, 0, 0.085), components=[
        particle_system(playOnAwake=False, loop=True, duration=1, rate=160, lifetime=0.55,
                        speed=2.2, startSize=0.07, startColor="#b58cff", gravity=0.4,
                        coneAngle=20, maxParticles=220, seed=7),
        component("ParticlePainter", color="#a07cff", radius=0.09, hardness=0.7),
    ])
    head = obj("sparyPin", position=(0, SPRAY_HEAD_UP, 0), components=mesh("sprayHead", "lilac"),
               children=[obj("Nozzle", position=(0, 0, 0.07), rotation=(90, 0, 0),
                             components=mesh("sprayNozzle", "metal")), mist])
    return container(6, [
        box_collider(enabled=False, size=[0.26, 0.66, 0.26], center=[0, 0.33, 0]),
        component("FingerDown", enabled=False, onFingerDown=[binding(script, "sprayDown")]),
        component("FingerUp", enabled=False, onFingerUp=[binding(script, "sparyUp")]),
        component("DragTranslate", enabled=False),
        component("LocalPositionConstraint", enabled=False, **SPRAY_LIMITS),
    ], [
        obj("Body", position=(0, 0.21, 0), components=mesh("sprayBody", "sprayBlue")),
        obj("Neck", position=(0, 0.46, 0), components=mesh("sprayNeck", "lilac")),
        head,
        cap(6, (0, 0.55, 0), mesh("sprayCap", GLASS), {"size": [0.2, 0.18, 0.2]}),
    ])


def crumb_jar():
    """Stage 8: a jar of macaron crumbs with a scoop that lifts out, fills, and turns over
    onto the slime."""
    crumbs = obj("Crumbs", position=(0, 0.02, 0), scale=(1, 0.5, 1), components=[
        skinned_mesh("crumbHeap", "crumbs", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.13, 0.13, 0.13]),
        kinematic(),
    ])
    scoop = obj("Scoop", position=(0, 0.0, 0), components=[
        skinned_mesh("scoop", "metal", blendShapeWeights=[0]),
    ], children=[
        crumbs,
        obj("Handle", position=(0, 0.02, -0.15), rotation=(80, 0, 0),
            components=mesh("scoopHandle", "lid8")),
    ])
    return glass_jar(8, "jarLow", (0.38, 0.26), [
        obj("CrumbLayer", position=(0, -0.06, 0), components=mesh("crumbLayer", "crumbs")),
        scoop,
        lid_cap(8, 0.17),
    ])


def glaze_bottle():
    """Stage 10: a bottle of glossy glaze; its cap is the dropper that hangs over the slime."""
    drop = obj("Drop", position=(0, -0.29, 0), components=[
        skinned_mesh("drop", "glaze", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.07, 0.05, 0.07]),
        kinematic(),
    ])
    dropper = cap(10, (0, DROPPER_ON_JAR, 0), mesh("collar", "lid10"),
                  {"size": [0.16, 0.24, 0.16], "center": [0, 0.09, 0]}, children=[
                      obj("Bulb", position=(0, 0.1, 0),
                          components=[skinned_mesh("bulb", "rubber", blendShapeWeights=[0])]),
                      obj("Tube", position=(0, -0.14, 0), components=mesh("tube", GLASS)),
                      drop,
                  ])
    return glass_jar(10, "dropperBottle", (0.26, 0.26), [
        obj("Glaze", position=(0, -0.04, 0), components=mesh("glazeInside", "glaze")),
        dropper,
    ])


def sugar_jar():
    """Stage 11: a jar of pink sugar with a sieve that lifts out and sifts it down."""
    sugar = obj("Sugar", position=(0, -0.03, 0), rotation=(180, 0, 0), components=[
        skinned_mesh("sugarFall", "sugar", blendShapeWeights=[0]),
        box_collider(enabled=False, size=[0.17, 0.1, 0.17]),
        kinematic(),
    ])
    sieve = obj("Sieve", position=(0, 0.02, 0), components=[
        skinned_mesh("sieve", "metal", blendShapeWeights=[0]),
    ], children=[
        sugar,
        obj("Handle", position=(0, 0, -0.2), components=mesh("sieveHandle", "lid11")),
    ])
    return glass_jar(11, "jarLow", (0.38, 0.26), [
        obj("SprinkleLayer", position=(0, -0.07, 0),
            components=mesh("sprinkleLayer", "sprinkles")),
        sieve,
        lid_cap(11, 0.17),
    ])


def jelly_cover():
    """Stage 9: the glass cover over the jelly sheet; picked, it lifts and shrinks away."""
    return obj("Container09", tag="obj", position=COVER, components=[
        *mesh("cover", GLASS),
        box_collider(enabled=False, size=COVER_SIZE),
    ], children=[cap(9, (0, COVER_SIZE[1] / 2 + 0.02, 0), mesh("knob", "lid9"),
                     {"size": [0.1, 0.08, 0.1]})])


def containers(script):
    made = {1: pearl_jar(), 2: macaron_jar(2), 3: cream_bottle(), 4: jam_jar(),
            5: jam_syringe(), 6: spray_bottle(script), 7: macaron_jar(7), 8: crumb_jar(),
            9: jelly_cover(), 10: glaze_bottle(), 11: sugar_jar()}
    for (top, z), numbers in zip(STEPS, STAND):
        xs = [-ROW_SPAN / 2 + i * ROW_SPAN / (len(numbers) - 1) for i in range(len(numbers))]
        if len(numbers) == 3:
            xs = [x * 0.75 for x in xs]
        for n, x in zip(numbers, xs):
            made[n].position = [x, top + RAISE[n], z]
    return obj("Containers", children=[made[n] for n in range(1, 12)])


# ---- the tools ----

def tool(name, wait, rotation, limits, trigger, sound, held, children):
    """A tool the activity brings in and the player drags: its trigger pops what it
    touches; a kinematic body so triggers fire against the kinematic pieces."""
    t = obj(name, position=wait, rotation=rotation, children=children)
    t.components = [
        box_collider(isTrigger=True, **trigger),
        component("Rigidbody", isKinematic=True, useGravity=False),
        audio_source(sound, playOnAwake=False),
        component("hitColl", objP=held.ref(), hitS=t.ref("AudioSource")),
        component("DragTranslate", enabled=False),
        component("LocalPositionConstraint", enabled=False, **limits),
    ]
    return t


def knife(held):
    return tool("knife", KNIFE_WAIT, (0, KNIFE_YAW, 0), KNIFE_LIMITS,
                {"size": [0.14, 0.3, 0.64], "center": [0, -KNIFE_REACH + 0.15, 0]},
                "Macaron/Sounds/Chop", held, [
                    obj("Grip", position=(0, -0.14, -0.16),
                        components=mesh("knifeGrip", "grip")),
                    obj("Blade", position=(0, -KNIFE_REACH + 0.25, 0),
                        components=mesh("blade", "metal")),
                ])


def needle(held):
    return tool("needle", NEEDLE_WAIT, (NEEDLE_PITCH, 0, 0), NEEDLE_LIMITS,
                {"size": [NEEDLE_POP] * 3, "center": [0, -NEEDLE_POINT, 0]},
                "Macaron/Sounds/Pop", held, [
                    obj("Head", position=(0, 0.2, 0), components=mesh("needleHead", "pearlHead")),
                    obj("Shaft", position=(0, 0.02, 0), rotation=(180, 0, 0),
                        components=mesh("needleShaft", "metal")),
                ])


def jelly_sheet():
    """The knife's pieces: a sheet of jelly cubes, a pastel checker, on the rack."""
    parts = obj("Parts")
    for row in range(SHEET_ROWS):
        for col in range(SHEET_COLUMNS):
            i = row * SHEET_COLUMNS + col
            x = SHEET[0] + (col - (SHEET_COLUMNS - 1) / 2) * JELLY_PITCH
            z = SHEET[2] + (row - (SHEET_ROWS - 1) / 2) * JELLY_PITCH
            parts.add(instance("Macaron/JellyCube", f"Jelly{i + 1:02d}",
                               position=(x, SHEET[1], z),
                               components=tinted(JELLIES[(row + 2 * col) % len(JELLIES)])))
    return parts


def rack():
    """The frame the jelly sheet lies in, held out over the slime on an arm from the right;
    nothing of it collides, so cut cubes drop straight through."""
    w, d = SHEET_SIZE[0] + 0.03, SHEET_SIZE[1] + 0.03
    x, y, z = SHEET
    bars = [("Front", (x, y, z - d / 2), (w + 0.03, 0.06, 0.03)),
            ("Back", (x, y, z + d / 2), (w + 0.03, 0.06, 0.03)),
            ("Left", (x - w / 2, y, z), (0.03, 0.06, d)),
            ("Right", (x + w / 2, y, z), (0.03, 0.06, d))]
    arm_from = x + w / 2
    post_height = y - TABLE_TOP
    return obj("Rack", children=[
        *[obj(name, position=p, scale=s, components=mesh("bar", "acrylic"))
          for name, p, s in bars],
        obj("Arm", position=((arm_from + RACK_POST_X) / 2, y, z),
            scale=(RACK_POST_X - arm_from, 0.05, 0.05), components=mesh("bar", "acrylic")),
        obj("Post", position=(RACK_POST_X, TABLE_TOP + post_height / 2, z),
            scale=(1, post_height, 1), components=mesh("post", "acrylic")),
    ])


# ---- the rest of the workshop ----

def plate():
    x, y, z = SLIME
    slime = obj("slime", position=SLIME, scale=(SLIME_RADIUS * 2, SLIME_THICKNESS,
                                                SLIME_RADIUS * 2), components=[
        *mesh("slimeBlob", "Macaron/Materials/Slime"),
        component("MeshCollider"),
        component("SlimeDeformer", enabled=False, attenuatedReducer=0.5),
        component("Paintable", enabled=False),
        component("PaintableTexture", enabled=False, width=256, height=256, wrapU=True),
        component("PaintFade", enabled=False, duration=3),
    ])
    return obj("Plate", children=[
        obj("Dish", position=(x, TABLE_TOP + PLATE_HEIGHT / 2, z), components=[
            *mesh("plate", "plateGlaze"),
            box_collider(size=[PLATE_RADIUS * 2, PLATE_HEIGHT, PLATE_RADIUS * 2])]),
        # The rim keeps what lands near the edge from rolling off.
        obj("Rim", position=(x, TABLE_TOP + PLATE_HEIGHT, z), components=[
            *mesh("plateRim", "rimPink"), component("MeshCollider")]),
        # A wide ball just under the slime's dome: a piece falling fast onto the thin shell of
        # the slime's mesh collider cannot pass through it, and what lands sinks in a little.
        obj("SlimeBed", position=(x, SLIME_TOP - 0.05 - BED_RADIUS, z),
            components=[component("SphereCollider", radius=BED_RADIUS)]),
        slime,
    ])


def stand():
    steps = [obj(f"Step{i + 1}", position=(0, (top + TABLE_TOP) / 2, z),
                 scale=(1, top - TABLE_TOP, 1),
                 components=mesh("step", "stand" if i % 2 == 0 else "standEdge"))
             for i, (top, z) in enumerate(STEPS)]
    return obj("Stand", children=[
        # Whatever misses the plate comes to rest on the table.
        obj("Table", position=(0, TABLE_TOP - 0.15, 3), components=[
            *mesh("tableTop", "table"), box_collider()]),
        *steps,
    ])


SOUNDS = [  # (field, clip, loops while held)
    ("squishS", "Squish", True), ("sandS", "Sand", True), ("sandS2", "Sift", True),
    ("CreamS", "Cream", True), ("sprayS", "Spray", True), ("dropS", "Drop", False),
    ("slimeS", "Rub", True), ("clickS", "Click", False), ("capS", "CapClick", False),
]

BUTTONS = [  # (object and field, press, release, caption)
    ("b2Button", "B2Down", "B2Up", "Hold to squish!"),
    ("b3Button", "B3Down", "B3Up", "Hold to pipe cream!"),
    ("b4Button", "B4Down", "B4Up", "Hold to pour jam!"),
    ("b5Button", "B5Down", None, "Tap to drop jam!"),
    ("b7Button", "B7Down", "B7Up", "Hold to squish!"),
    ("b8Button", "B8Down", "B8Up", "Hold to scoop!"),
    ("b10Button", "B10Down", "B10Up", "Hold to drip glaze!"),
    ("b11Button", "B11Down", "B11Up", "Hold to sift sugar!"),
]


def skinned(node):
    return node.ref("SkinnedMeshRenderer")


def build():
    manager = obj("GameManager")
    script = manager.ref("macaronSlime")
    jars = containers(script)
    c = {int(j.name[-2:]): j for j in jars.children}
    caps = {n: find(j, f"Cap{n:02d}") for n, j in c.items()}
    cam_marks = marks("CameraMarks", [("CloseView", CLOSE_VIEW, None),
                                      ("Overview", OVERVIEW, None),
                                      ("MixView", MIX_VIEW, (MIX_PITCH, 0, 0))])
    places = marks("WorkPlaces", [(f"Place{n:02d}", WORK[n], ROTATE.get(n))
                                  for n in range(1, 12)])
    the_plate = plate()
    slime = the_plate.child("slime")
    held = obj("objP")
    the_knife, the_needle = knife(held), needle(held)
    parts = jelly_sheet()
    sounds = obj("Sounds", children=[
        obj(field, components=[audio_source(f"Macaron/Sounds/{clip}", loop=loop,
                                            playOnAwake=False)])
        for field, clip, loop in SOUNDS])
    buttons = {name: ws.hold_button(name, ws.HOLD_BUTTON_RECT, ws.HOLD_BUTTON_COLOUR, script,
                                    press, release, caption)
               for name, press, release, caption in BUTTONS}
    hint = obj("selectionPanel", components=[span(0.04, 0.85, 0.96, 0.96)], children=[
        label("Title", span(0, 0.45, 1, 1), "Macaron Slime", 84, ws.TITLE_PINK),
        label("Hint", span(0, 0, 1, 0.45), "Tap a jar to add it to the slime!", 46,
              PINK_TEXT),
    ])
    panel = ws.activity_panel("Next", "Next", "RollSlime")
    panel.active = False

    manager.components = [component(
        "macaronSlime",
        slimeObj=[c[n].ref() for n in range(1, 12)],
        capObj=[caps[n].ref() for n in range(1, 12)],
        camPos=[m.ref("Transform") for m in cam_marks.children],
        objPos=[p.ref("Transform") for p in places.children],
        slime=slime.ref(),
        b4Button=buttons["b4Button"].ref(),
        objP=held.ref(),
        b10Button=buttons["b10Button"].ref(),
        b2Button=buttons["b2Button"].ref(),
        b3Button=buttons["b3Button"].ref(),
        b7Button=buttons["b7Button"].ref(),
        b5Button=buttons["b5Button"].ref(),
        b11Button=buttons["b11Button"].ref(),
        b8Button=buttons["b8Button"].ref(),
        Parts=parts.ref(),
        knife=the_knife.ref(),
        needle=the_needle.ref(),
        sparyPin=find(c[6], "sparyPin").ref(),
        spary2Pin=find(c[5], "spary2Pin").ref(),
        B4=[skinned(c[4].child(n)) for n in ("JamBlob", "JamLevel")],
        B10=[skinned(find(c[10], n)) for n in ("Bulb", "Drop")],
        B2=[skinned(c[2].child(f"Macaron{i}")) for i in (1, 2)],
        B3=[skinned(c[3].child("Cream"))],
        B7=[skinned(c[7].child(f"Macaron{i}")) for i in (1, 2)],
        B5=[skinned(c[5].child("Jam"))],
        B11=[skinned(find(c[11], n)) for n in ("Sugar", "Sieve")],
        B8=[skinned(find(c[8], n)) for n in ("Scoop", "Crumbs")],
        partSpray=find(c[6], "partSpray").ref("ParticleSystem"),
        **{field: sounds.child(field).ref("AudioSource") for field, _, _ in SOUNDS},
        slimeEndClr="Macaron/Materials/SlimeEnd",
        selectionPanel=hint.ref(),
        activityPanel=panel.ref(),
    )]
    manager.add(sounds)

    return [
        jelly_cube_prefab(),
        sugar_pearl_prefab(),
        scene("MacaronSlime", [
            obj("Main Camera", tag="MainCamera", position=OVERVIEW, rotation=(PITCH, 0, 0),
                components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND)]),
            obj("Light", rotation=(50, -25, 0),
                components=[light(color="#fff6ee", intensity=1.15)]),
            cam_marks,
            places,
            stand(),
            the_plate,
            rack(),
            held,
            jars,
            parts,
            the_knife,
            the_needle,
            manager,
            ws.ui(hint, *buttons.values(), panel),
        ], assets=ASSETS),
    ]
