"""Mask: a slime face mask made on a pastel worktop. A mortar stands on a pedestal in the
middle; the chosen mask's jar tips its fruit or flowers in, a pestle pounds them to powder, a
bowl of the player's slime pours on top and is pounded in, the pestle stirs and squeezes the
mix into a ball, the mortar tips it into the mask machine behind, and the machine pours the
liquid mask onto a tray, where it sets and can be peeled off.

The activity moves things to literal local places, so everything it moves hangs at the root
(world = local) or under the activity's own object at the origin:
- the pestle (`mortar`: the names are swapped) slides along x to 0.31 and rests at y 2.87,
  dips to 2.15 and onto the tapped point P, rises again, waits at 2.55 after the second
  pounding, spins under `mortarP`, then is held at (0.9, 2.87, 5.96) for the squeeze;
- a tap pounds only when the screen ray hits a collider whose world x and z lie inside
  x -0.5..1.2, z 4.96..6.46 (first pounding) and x -0.6..1.0, z 4.8..6.3 (second), so the
  mortar's floor lies round MORTAR, inside both;
- the mortar (`pestle`) moves to (1.25, 1.18, 7.28), then tips to (60, -90, 0) at
  (0.42, 3, 7.44), scale 0.8, which pours over its local +z rim toward the machine at x -0.26;
- a jar slides to x 0.67 and turns over to (0, 0, -180); pieces appear 0.6 below its child 0;
- the bowl slides to x 0.87 and tilts to (0, 0, 23); the machine comes to -0.26, then 0.33.
Every third pound destroys all the mortar's children, so its look, floor and walls are all on
its own object.
"""

import math

from builders import (scene, prefab, asset, obj, component, camera, light, mesh, skinned_mesh,
                      box_collider, audio_source, particle_system, span, at, stretch, image,
                      button, binding, slots)
from scenes import _workshop as ws
from scenes._parts import WHITE, ACTIVITY_PRESSED, label, picture
from scenes._workshop import kinematic, turn, add

M = "Mask"
MESH = f"{M}/Meshes"
MAT = f"{M}/Materials"
SOUND = f"{M}/Sounds"

# ---- the script's own numbers ----
FIRST_AREA = (-0.5, 1.2, 4.96, 6.46)  # x min, x max, z min, z max
SECOND_AREA = (-0.6, 1.0, 4.8, 6.3)
PESTLE_IN_X = 0.31
PESTLE_REST, PESTLE_DIP, PESTLE_WAIT = 2.87, 2.15, 2.55
HELD_AT = (0.9, 2.87, 5.96)
JAR_IN_X, JAR_FLIP = 0.67, (0, 0, -180)
DROP_BELOW = 0.6
BOWL_IN_X, BOWL_TILT = 0.87, (0, 0, 23)
MORTAR_AT_MACHINE = (1.25, 1.18, 7.28)
MORTAR_POURING, MORTAR_POUR_TURN, MORTAR_POUR_SCALE = (0.42, 3, 7.44), (60, -90, 0), 0.8
MACHINE_POUR_X, MACHINE_FILL_X = -0.26, 0.33
MACHINE_SLIME_TURN = (4.5, -90, 55)
MACHINE_SLIME_Y = 1.8
PILE_SCALE = (0.29, 0.13, 0.29)
MASS_SCALE = (0.43, 0.19, 0.43)
AWAY = 13

# ---- the mortar: a thick ring round a floor disc, on a cake stand ----
RING, TUBE = 0.66, 0.22  # torus radius and tube radius
HOLE = RING - TUBE  # the hole's radius: the floor disc shows through it
MORTAR = (0.4, 1.9, 5.62)  # the ring's centre, inside both pound areas
FLOOR = 0.03  # the floor disc's top above the ring's centre
FLOOR_Y = MORTAR[1] + FLOOR
RIM_Y = MORTAR[1] + TUBE
STAND_TOP = MORTAR[1] - 0.04  # just under the floor disc
STEM = 0.1

# ---- the room: beside the machine the mortar (y 1.18) stands on the worktop ----
WORKTOP_TOP = MORTAR_AT_MACHINE[1] - TUBE
# Deep enough to fill the view to its top edge.
WORKTOP = (12, 0.3, 14)
WORKTOP_AT = (0.4, WORKTOP_TOP - WORKTOP[1] / 2, 8)

# ---- the camera: one view, looking down over the mortar toward the machine ----
CAMERA_AT = (0.3, 7.1, 3.4)
PITCH = 61
FIELD_OF_VIEW = 60
SCREEN = (1080, 1920)
BACKGROUND = "#fde7f1"

# ---- the jar: centred on its origin; upside down its mouth is JAR_MOUTH above the rim ----
JAR_RADIUS, JAR_HEIGHT = 0.26, 0.6
JAR_Y = RIM_Y + 0.7 + JAR_HEIGHT / 2
# Child 0, upright: inside, low and to the right, so that turned over it sits at the mouth
# over the mortar's hole, and the pieces appear DROP_BELOW under it, at the mouth.
DROP_MARK = (0.2, DROP_BELOW - JAR_HEIGHT / 2, 0)

# ---- the bowl of slime: its origin is the lip it tips on, its bowl hangs over the hole ----
BOWL_AT_Y = RIM_Y + 0.42
BOWL_RADIUS = 0.34
BOWL_CENTRE = (-0.38, -0.1, 0)  # from the lip
SLIME_BALL = 0.2  # radius of the slime in the bowl

# ---- the machine: its origin sits low so that the mix's local y 1.8 is inside its hopper --
MACHINE_Z = 7.44
MACHINE_ORIGIN_Y = 0.3
BODY = (1.0, 0.95, 0.9)
HOPPER_TOP = 2.2
HOPPER_RADIUS, HOPPER_DEPTH = 0.52, 0.34
# The spout hangs over the tray at the end of an arm reaching forward and to the left: there
# the tray is clear of the stand, which stays in front of the machine to the end.
SPOUT = (-0.98, -0.95)  # x, z from the machine's origin

# ---- the tray the liquid mask forms on ----
TRAY_AT = (MACHINE_FILL_X + SPOUT[0], WORKTOP_TOP + 0.03, MACHINE_Z + SPOUT[1])
TRAY_SIZE = (1.04, 0.06, 0.8)
TRAY_TOP = TRAY_AT[1] + TRAY_SIZE[1] / 2

# ---- the three masks: (name, mask colour, light card colour, particle colour) ----
MASKS = [
    ("Strawberry", "#ff7fa8", "#ffd6e4", "#ff9cc0"),
    ("Cucumber", "#8fdc8a", "#d9f5d3", "#b2f0a8"),
    ("Lavender", "#b79cff", "#e6dcff", "#cdb8ff"),
]
MASK_MATERIALS = [f"{MAT}/Mask{i + 1}" for i in range(len(MASKS))]
PIECES = [f"{M}/Pieces/{name}" for name, _, _, _ in MASKS]

TEXT_PINK = ws.CAPTION_PINK


def mat(colour, shader="plain", gloss=0.85, smooth=0.8, texture=None):
    return ws.mat(colour, shader, gloss, smooth, texture)


MATERIALS = {
    # A polka-dot cloth over the worktop.
    "Worktop": mat("#ffffff", gloss=0.2, smooth=0.3, texture=f"{M}/Textures/Worktop"),
    "Marble": mat("#d9c6ff", gloss=0.8, smooth=0.8),
    # Polka dots drawn over the marble as a layer.
    "MarbleDots": mat("#ffffff", gloss=0.8, smooth=0.8, texture=f"{M}/Textures/Dots"),
    "MarbleInside": mat("#e4d3fb", gloss=0.5, smooth=0.6),
    "Stand": mat("#ff9fc6", gloss=0.85, smooth=0.85),
    "Wood": mat("#f2c9a0", gloss=0.45, smooth=0.5),
    "WoodTip": mat("#fbe3c8", gloss=0.5, smooth=0.5),
    "Glass": mat("#f2f8ff66", gloss=0.95, smooth=0.95),
    "Bowl": mat("#c9ecff", gloss=0.9, smooth=0.9),
    "BowlRim": mat("#a9dcff", gloss=0.9, smooth=0.9),
    "MachinePink": mat("#ffb8d6", gloss=0.85, smooth=0.85),
    "MachineLilac": mat("#d8c8ff", gloss=0.85, smooth=0.85),
    "MachineWhite": mat("#fffafd", gloss=0.85, smooth=0.85),
    "Dial": mat("#ffe680", gloss=0.9, smooth=0.9),
    "Tray": mat("#bfeedd", gloss=0.8, smooth=0.8),
    "TrayRim": mat("#7fd9bb", gloss=0.85, smooth=0.85),
    "Hole": mat("#ffffff", gloss=0.9, smooth=0.9),
    "Tab": mat("#ffd35c", gloss=0.95, smooth=0.9),
    "Towel": mat("#bfe6ff", gloss=0.1, smooth=0.2),
    "TowelStripe": mat("#ffffff", gloss=0.1, smooth=0.2),
    "Pot": mat("#ffe08a", gloss=0.8, smooth=0.8),
    "Plant": mat("#7fd39a", gloss=0.5, smooth=0.5),
    "BottleMint": mat("#a8ecd4", gloss=0.9, smooth=0.9),
    "BottleLilac": mat("#d5c2ff", gloss=0.9, smooth=0.9),
    "Cap": mat("#ff9fc6", gloss=0.9, smooth=0.9),
    # the pieces
    "Berry": mat("#ff4f79", "slime", 0.8, 0.8),
    "BerryLight": mat("#ff7f9e", "slime", 0.8, 0.8),
    "Leaf": mat("#5cc46b", gloss=0.6, smooth=0.6),
    "CucumberSkin": mat("#3f9c4c", gloss=0.7, smooth=0.7),
    "CucumberFlesh": mat("#cdf2b8", "slime", 0.7, 0.7),
    "Bud": mat("#9c7cf0", gloss=0.6, smooth=0.6),
    "BudLight": mat("#c3a9ff", gloss=0.6, smooth=0.6),
    "Stem": mat("#7fb27a", gloss=0.5, smooth=0.5),
    # the masks, shared with the character scene: glossy, a little wet
    **{f"Mask{i + 1}": mat(colour, "slime", 0.9, 0.85)
       for i, (_, colour, _, _) in enumerate(MASKS)},
}


def shape(kind, blend=None, **params):
    return ws.shape(kind, blend, **params)


MESHES = {
    "Worktop": shape("box", size=list(WORKTOP), rounding=0.08, segments=2),
    "Ring": shape("torus", radius=RING, tubeRadius=TUBE, segments=64, sides=24),
    "Floor": shape("cylinder", radius=HOLE + 0.12, height=0.06, rounding=0.02, segments=48,
                   rings=2),
    "Stem": shape("cylinder", radius=STEM, height=STAND_TOP - WORKTOP_TOP, rounding=0.02,
                  segments=24),
    "Plate": shape("cylinder", radius=HOLE + 0.04, height=0.05, rounding=0.02, segments=48,
                   rings=2),
    "Foot": shape("cone", radius=0.42, height=0.3, rounding=0.04, segments=48),
    # the pestle: its origin is the tip that lands on the tapped point
    "PestleHead": shape("capsule", radius=0.12, height=0.36, segments=24, rings=12),
    "PestleStick": shape("capsule", radius=0.065, height=1.2, segments=16, rings=8),
    "PestleKnob": shape("sphere", radius=0.1, segments=16, rings=8),
    # the jar
    "Jar": shape("cylinder", radius=JAR_RADIUS, height=JAR_HEIGHT, rounding=0.05),
    "JarBand": shape("cylinder", radius=JAR_RADIUS + 0.012, height=0.16, rounding=0.02),
    "JarRim": shape("torus", radius=JAR_RADIUS - 0.01, tubeRadius=0.03, segments=32, sides=10),
    # the pieces and their loose parts
    "BerryCore": shape("sphere", radius=0.06, segments=16, rings=8),
    "BerryBit": shape("sphere", radius=0.045, segments=12, rings=8),
    "LeafBit": shape("sphere", ["squash", 0.7], radius=0.035, segments=12, rings=6),
    "Slice": shape("cylinder", radius=0.06, height=0.03, rounding=0.012, segments=20, rings=2),
    "SliceBit": shape("cylinder", radius=0.04, height=0.022, rounding=0.008, segments=16,
                      rings=2),
    "StemCore": shape("capsule", radius=0.03, height=0.2, segments=12, rings=6),
    "BudBit": shape("sphere", radius=0.035, segments=12, rings=8),
    # what the mortar fills with: piles of powder, the pounded mass, the mix
    "Pile": shape("sphere", radius=0.5, segments=24, rings=12),
    # 100 = the heap the four piles make, 0 = pounded flat
    "Mass": shape("sphere", ["stretch", 0.8], radius=0.5, segments=32, rings=16),
    # 0 = a smooth pool over the floor, 99 = gathered into a ball to pour
    "Mix": shape("sphere", ["stretch", 2.0], radius=0.5, segments=32, rings=16),
    # the bowl of slime; the slime's underside draws down into the mortar as it pours
    "BowlBody": shape("cylinder", radius=BOWL_RADIUS, height=0.24, rounding=0.1),
    "BowlRim": shape("torus", radius=BOWL_RADIUS - 0.02, tubeRadius=0.045, segments=40, sides=10),
    "SlimeBall": shape("sphere", ["pour", 1.2], radius=SLIME_BALL, segments=32, rings=20),
    # the machine
    "Body": shape("box", size=list(BODY), rounding=0.16, segments=4),
    "Hopper": shape("cone", radius=HOPPER_RADIUS, height=HOPPER_DEPTH + 0.3, rounding=0.03),
    "HopperRim": shape("torus", radius=HOPPER_RADIUS - 0.04, tubeRadius=0.05, segments=40,
                       sides=10),
    "Arm": shape("box", size=[0.26, 0.2, 1], rounding=0.08, segments=2),
    "Spout": shape("cone", radius=0.12, height=0.22, rounding=0.02, segments=20),
    "Dial": shape("cylinder", radius=0.09, height=0.05, rounding=0.015, segments=20, rings=2),
    "Lamp": shape("sphere", radius=0.06, segments=12, rings=8),
    "Window": shape("box", size=[0.5, 0.3, 0.04], rounding=0.015, segments=2),
    # the mix pouring from the tipped mortar: its underside streams down into the hopper
    "Pour": shape("sphere", ["pour", 3.5], radius=0.16, segments=24, rings=20),
    # the tray and the liquid mask: a drop that spreads into the mask's shape
    "Tray": shape("box", size=list(TRAY_SIZE), rounding=0.025, segments=2),
    "TrayRim": shape("box", size=[1, 1, 1], rounding=0.01, segments=2),
    "Liquid": shape("sphere", ["squash", 0.9], radius=0.14, segments=32, rings=16),
    # the finished mask lies along its own y; peeled, it gathers toward its far end
    "Mask": shape("capsule", ["flatten", 0.92], radius=0.33, height=0.9, segments=40,
                  rings=24),
    "Eye": shape("sphere", radius=0.5, segments=16, rings=8),
    "Tab": shape("sphere", radius=0.07, segments=16, rings=8),
    # things on the worktop
    "Towel": shape("box", size=[1.1, 0.12, 0.7], rounding=0.05, segments=2),
    "TowelStripe": shape("box", size=[1.12, 0.125, 0.1], rounding=0.04, segments=2),
    "Pot": shape("cylinder", radius=0.26, height=0.36, rounding=0.06),
    "Leaves": shape("sphere", radius=0.2, segments=16, rings=10),
    "Bottle": shape("cylinder", radius=0.14, height=0.5, rounding=0.06),
    "BottleCap": shape("cylinder", radius=0.07, height=0.14, rounding=0.025, segments=16),
}

SOUNDS = {  # field: (clip, description, loops)
    "mortarS": ("Pound", {"type": "AudioClip", "kind": "noise", "seconds": 0.14,
                          "frequency": 500, "volume": 0.7}, False),
    "createS": ("Drop", {"type": "AudioClip", "kind": "pop", "frequency": 420,
                         "volume": 0.6}, False),
    "morterRotateS": ("Spin", {"type": "AudioClip", "kind": "whoosh", "seconds": 0.8,
                               "frequency": 700, "volume": 0.5}, True),
    "slimeS": ("Slime", {"type": "AudioClip", "kind": "squish", "seconds": 0.9,
                         "frequency": 110, "wetness": 0.85, "volume": 0.6}, True),
    "machineS": ("Machine", {"type": "AudioClip", "kind": "tone", "seconds": 1.2,
                             "frequency": 110, "wave": "triangle", "volume": 0.35}, True),
}
PEEL = ("Peel", {"type": "AudioClip", "kind": "squish", "seconds": 0.5, "frequency": 220,
                 "wetness": 0.5, "volume": 0.5})


def m(name):
    return f"{MESH}/{name}"


def t(name):
    return f"{MAT}/{name}"


def part(name, mesh_name, material, **keys):
    return obj(name, components=mesh(m(mesh_name), t(material)), **keys)


def assets():
    made = [asset(f"{MAT}/{name}", d) for name, d in MATERIALS.items()]
    made += [asset(f"{MESH}/{name}", d) for name, d in MESHES.items()]
    made += [asset(f"{SOUND}/{clip}", d) for clip, d, _ in SOUNDS.values()]
    made.append(asset(f"{SOUND}/{PEEL[0]}", PEEL[1]))
    made.append(asset(f"{M}/Textures/Dots", {
        "type": "Texture", "kind": "dots", "width": 256, "height": 64, "color": "#ff8fc0",
        "spacing": 32, "dotRadius": 6}))
    made.append(asset(f"{M}/Textures/Worktop", {
        "type": "Texture", "kind": "dots", "width": 1024, "height": 1024, "color": "#ffe6f2",
        "background": "#f7b2d0", "spacing": 32, "dotRadius": 5}))
    return made


# ---- geometry the layout relies on (the layout test reads the committed scene) ----

def camera_axes():
    return (turn((1, 0, 0), (PITCH, 0, 0)), turn((0, 1, 0), (PITCH, 0, 0)),
            turn((0, 0, 1), (PITCH, 0, 0)))


def screen_point(world):
    """The pixel (origin bottom-left) of a world point through the camera."""
    right, up, forward = camera_axes()
    d = add(world, CAMERA_AT, -1)
    depth = sum(a * b for a, b in zip(d, forward))
    half = math.tan(math.radians(FIELD_OF_VIEW / 2))
    aspect = SCREEN[0] / SCREEN[1]
    x = sum(a * b for a, b in zip(d, right)) / depth / (half * aspect)
    y = sum(a * b for a, b in zip(d, up)) / depth / half
    return ((x + 1) / 2 * SCREEN[0], (y + 1) / 2 * SCREEN[1])


# ---- the pieces a jar drops: a chunk tagged "hit" whose children are its loose parts ----

def loose(name, mesh_name, material, position, radius, rotation=None):
    """A loose part: held (kinematic, no collider) until a strike lets it fall."""
    return obj(name, position=position, rotation=rotation, components=[
        *mesh(m(mesh_name), t(material)),
        component("SphereCollider", enabled=False, radius=radius),
        kinematic(mass=0.05),
    ])


def ring_of(count, radius, y=0.0, lift=0.0):
    """Points round the y axis, every other one raised by `lift`."""
    return [(radius * math.cos(2 * math.pi * k / count), y + lift * (k % 2),
             radius * math.sin(2 * math.pi * k / count)) for k in range(count)]


PIECE_RADIUS = 0.1


def piece_prefab(path, name, core_mesh, core_material, core_radius, parts):
    return prefab(path, obj(name, tag="hit", components=[
        *mesh(m(core_mesh), t(core_material)),
        # The chunk's collider takes in most of its loose parts, so a tap on any of it is a tap
        # on it. It sits a little off the chunk's centre: every piece drops from the same
        # point, and a pile of balls balanced exactly on each other would stand as a tower;
        # off centre, each one rolls off the one below.
        component("SphereCollider", radius=core_radius, center=[0.025, 0, 0.015]),
        component("Rigidbody", mass=0.2, drag=0.2, angularDrag=0.4),
    ], children=parts))


def strawberry():
    bits = [loose(f"Bit{i + 1}", "BerryBit", "Berry" if i % 2 else "BerryLight", p, 0.04)
            for i, p in enumerate(ring_of(5, 0.075, -0.01, 0.03))]
    bits.append(loose("Leaf", "LeafBit", "Leaf", (0, 0.065, 0), 0.03))
    return piece_prefab(PIECES[0], "Strawberry", "BerryCore", "Berry", PIECE_RADIUS, bits)


def cucumber():
    bits = [loose(f"Slice{i + 1}", "SliceBit", "CucumberFlesh", p, 0.035)
            for i, p in enumerate(ring_of(6, 0.085, 0.0, 0.025))]
    return piece_prefab(PIECES[1], "Cucumber", "Slice", "CucumberSkin", PIECE_RADIUS, bits)


def lavender():
    buds = [loose(f"Bud{i + 1}", "BudBit", "Bud" if i % 2 else "BudLight", p, 0.03)
            for i, p in enumerate(ring_of(6, 0.06, 0.0, 0.05))]
    return piece_prefab(PIECES[2], "Lavender", "StemCore", "Bud", PIECE_RADIUS, buds)


# ---- the mortar and the pestle ----

def mortar():
    """The vessel (`pestle`): a thick marble ring round a floor disc. Its look, its floor and
    its walls are all its own, since the first pounding destroys every child it has."""
    return obj("pestle", position=MORTAR, components=[
        *mesh(m("Ring"), t("Marble"), t("MarbleDots")),
        skinned_mesh(m("Floor"), t("MarbleInside")),
        component("MeshCollider"),
        # The floor: the top face lies FLOOR above the ring's centre, under the floor disc.
        box_collider(size=[2 * (HOLE + 0.12), 0.2, 2 * (HOLE + 0.12)],
                     center=[0, FLOOR - 0.1, 0]),
    ])


def stand():
    """The cake stand the mortar stands on at the start; slim, so the tray behind it shows."""
    x, _, z = MORTAR
    return obj("Stand", children=[
        part("Foot", "Foot", "Stand", position=(x, WORKTOP_TOP + 0.15, z)),
        part("Stem", "Stem", "Stand", position=(x, (STAND_TOP + WORKTOP_TOP) / 2, z)),
        part("Plate", "Plate", "Stand", position=(x, STAND_TOP - 0.025, z)),
    ])


def pestle(vessel):
    """The pounder (`mortar`): its origin is the tip, which lands on the tapped point. A
    trigger at the tip breaks what it strikes; its body is kinematic so the trigger meets
    the falling pieces."""
    p = obj("mortar", position=(-AWAY, PESTLE_REST, MORTAR[2]), children=[
        part("Head", "PestleHead", "WoodTip", position=(0, 0.18, 0)),
        part("Stick", "PestleStick", "Wood", position=(0, 0.85, 0)),
        part("Knob", "PestleKnob", "WoodTip", position=(0, 1.47, 0)),
    ])
    p.components = [
        box_collider(isTrigger=True, size=[0.42, 0.34, 0.42], center=[0, 0.12, 0]),
        component("Rigidbody", isKinematic=True, useGravity=False),
        component("hitmortar", pestleP=vessel.ref()),
    ]
    return p


# ---- what fills the mortar ----

def piles():
    """Four piles of powder on the mortar's floor, grown one by one."""
    parent = obj("scaleP")
    for i, (dx, dz) in enumerate([(-0.13, -0.1), (0.13, -0.08), (0.1, 0.14), (-0.12, 0.12)]):
        parent.add(obj(f"Pile{i + 1}", position=(MORTAR[0] + dx, FLOOR_Y + 0.01, MORTAR[2] + dz),
                       scale=(0, 0, 0),
                       components=mesh(m("Pile"), MASK_MATERIALS[0])))
    return parent


def mass():
    """The pounded mass, grown in the piles' place at a full heap (weight 100), beaten flat."""
    return obj("mainObj", position=(MORTAR[0], FLOOR_Y + MASS_SCALE[1] / 2, MORTAR[2]),
               scale=(0, 0, 0), components=[
                   skinned_mesh(m("Mass"), MASK_MATERIALS[0], blendShapeWeights=[100])])


MIX_SCALE = (2 * HOLE, 0.12, 2 * HOLE)
MIX_LIFT = 0.08  # the pool's origin over the floor
MIX_BALL = 0.19  # the radius of the ball's collider


def mix():
    """The mix (`pestleSlime`): a pool over the floor at 0, gathered into a ball at 99. Its
    ball-sized collider rests on the floor when the squeeze lets it fall."""
    # At 99 the ball stands on the pool's bottom; the collider sits round the ball's middle,
    # its bottom just over the floor, so it starts clear of it.
    bottom = -MIX_SCALE[1] / 2
    centre = bottom + MIX_SCALE[1] * (1 + 2.0 * 0.99) / 2
    assert centre - MIX_BALL > -MIX_LIFT, "the mix's collider would start in the floor"
    return obj("pestleSlime", position=(MORTAR[0], FLOOR_Y + MIX_LIFT, MORTAR[2]),
               scale=MIX_SCALE, components=[
                   skinned_mesh(m("Mix"), MASK_MATERIALS[0], blendShapeWeights=[0],
                                enabled=False),
                   # In the scaled space: a sphere takes the largest axis of the scale.
                   component("SphereCollider", enabled=False, radius=MIX_BALL / MIX_SCALE[0],
                             center=[0, centre / MIX_SCALE[1], 0]),
                   kinematic(mass=0.5),
               ])


# ---- the jars ----

def jar(n, emblem):
    """Jar n, off screen to the right and hidden until its mask is chosen. Child 0 marks where
    its pieces drop from once it is turned over."""
    name, colour, _, _ = MASKS[n - 1]
    return obj(f"Jar{n}", active=False, position=(AWAY, JAR_Y, MORTAR[2]), children=[
        obj("DropPoint", position=DROP_MARK),
        part("Glass", "Jar", "Glass"),
        part("Band", "JarBand", f"Mask{n}", position=(0, -0.04, 0)),
        part("Rim", "JarRim", f"Mask{n}", position=(0, JAR_HEIGHT / 2, 0)),
        # What the jar holds, pictured on its label.
        obj("Emblem", position=(0, -0.04, -JAR_RADIUS - 0.03), children=emblem),
    ])


def emblems():
    berry = [part("Berry", "BerryCore", "Berry", scale=(1.1, 1.3, 0.6)),
             part("Leaf", "LeafBit", "Leaf", position=(0, 0.07, 0), scale=(1.4, 1, 1))]
    slice_ = [part("Skin", "Slice", "CucumberSkin", rotation=(90, 0, 0)),
              part("Flesh", "SliceBit", "CucumberFlesh", position=(0, 0, -0.012),
                   rotation=(90, 0, 0), scale=(1.3, 1, 1.3))]
    buds = [part(f"Bud{i + 1}", "BudBit", "Bud" if i % 2 else "BudLight",
                 position=(0.03 * (i % 2) - 0.015, -0.06 + 0.035 * i, 0)) for i in range(4)]
    buds.append(part("Stem", "StemCore", "Stem", position=(0, -0.09, 0.01), scale=(0.5, 0.6, 0.5)))
    return [berry, slice_, buds]


# ---- the bowl of slime ----

def bowl():
    """The bowl (`bowl`): its origin is its right-hand rim, where it tips; the bowl hangs to
    the left, over the mortar's hole, so tipped it pours there. The slime is a ball whose
    underside streams down once the bowl is tipped (it is turned to stand upright then)."""
    cx, cy, cz = BOWL_CENTRE
    slime = obj("slime1", position=(cx - 0.2, cy + 0.1, cz),
                rotation=(0, 0, 8 - BOWL_TILT[2]), components=[
                    skinned_mesh(m("SlimeBall"), ws.SLIME_MATERIALS[0], blendShapeWeights=[0])])
    return obj("bowl", position=(AWAY, BOWL_AT_Y, MORTAR[2]), children=[
        part("Body", "BowlBody", "Bowl", position=(cx, cy - 0.04, cz)),
        part("Rim", "BowlRim", "BowlRim", position=(cx, cy + 0.08, cz)),
        slime,
    ])


# ---- the machine, the tray and the mask ----

def machine_part(name, mesh_name, material, world_y, **keys):
    """A part of the machine placed by its world height."""
    x, _, z = keys.pop("at", (0, 0, 0))
    return part(name, mesh_name, material, position=(x, world_y - MACHINE_ORIGIN_Y, z), **keys)


def machine():
    """The mask machine (`machine`), behind the mortar: a glass hopper on top takes the mix,
    an arm reaches out over the tray and pours the liquid mask from its spout."""
    body_y = WORKTOP_TOP + BODY[1] / 2
    arm_y = WORKTOP_TOP + 0.66
    spout_tip = arm_y - 0.1 - 0.22
    hopper_height = HOPPER_DEPTH + 0.3
    front = -BODY[2] / 2
    sx, sz = SPOUT
    start = (-BODY[0] / 2 + 0.2, front + 0.15)
    reach = math.hypot(sx - start[0], sz - start[1])
    yaw = math.degrees(math.atan2(sx - start[0], sz - start[1]))
    glitter = dict(playOnAwake=False, loop=True, duration=1, seed=3)
    return obj("machine", position=(AWAY, MACHINE_ORIGIN_Y, MACHINE_Z), children=[
        machine_part("Body", "Body", "MachinePink", body_y),
        machine_part("Window", "Window", "Glass", body_y + 0.12, at=(0, 0, front - 0.01)),
        machine_part("Dial1", "Dial", "Dial", body_y - 0.22, at=(-0.22, 0, front - 0.02),
                     rotation=(90, 0, 0)),
        machine_part("Dial2", "Dial", "MachineLilac", body_y - 0.22, at=(0.22, 0, front - 0.02),
                     rotation=(90, 0, 0)),
        machine_part("Lamp", "Lamp", "MachineLilac", body_y + BODY[1] / 2,
                     at=(0.34, 0, -0.22)),
        machine_part("Hopper", "Hopper", "Glass", HOPPER_TOP - hopper_height / 2,
                     rotation=(180, 0, 0)),
        machine_part("HopperRim", "HopperRim", "MachineLilac", HOPPER_TOP),
        machine_part("Arm", "Arm", "MachineWhite", arm_y,
                     at=((start[0] + sx) / 2, 0, (start[1] + sz) / 2), rotation=(0, yaw, 0),
                     scale=(1, 1, reach + 0.2)),
        machine_part("Spout", "Spout", "MachineLilac", arm_y - 0.1 - 0.11, at=(sx, 0, sz),
                     rotation=(180, 0, 0)),
        # The swirl over the hopper: it spins while the machine works.
        obj("partMachine", position=(0, HOPPER_TOP + 0.08 - MACHINE_ORIGIN_Y, 0), components=[
            particle_system(**glitter, rate=40, lifetime=0.7, speed=0.9, startSize=0.07,
                            startColor=MASKS[0][3], gravity=-0.1, coneAngle=30,
                            maxParticles=80)]),
        # Drops falling from the spout onto the tray.
        obj("partDrop", position=(sx, spout_tip - MACHINE_ORIGIN_Y, sz), rotation=(90, 0, 0),
            components=[particle_system(**glitter, rate=30, lifetime=0.35, speed=0.6,
                                        startSize=0.08, startColor=MASKS[0][3], gravity=1.0,
                                        coneAngle=8, maxParticles=40)]),
        # Sparkles round the tray as the mask forms.
        obj("part2", position=(sx, TRAY_TOP + 0.05 - MACHINE_ORIGIN_Y, sz), rotation=(-90, 0, 0),
            components=[particle_system(**glitter, rate=24, lifetime=1.0, speed=0.8,
                                        startSize=0.06, startColor=MASKS[0][3], gravity=0.2,
                                        coneAngle=70, maxParticles=60)]),
    ])


# Where the mix sits in the mortar (the mortar's own space, which is the world's at the start):
# by the +z rim, which is the lip it pours over once tipped toward the machine.
MIX_POUR_AT = (0, 0.2, HOLE + 0.1)


def machine_slime():
    """The mix pouring from the tipped mortar into the hopper (`machineSlime`). It is
    authored where it sits in the mortar at the start, so it rides there once it is made the
    mortar's child; turned by the activity, its stream runs straight down."""
    return obj("machineSlime", active=False, position=add(MORTAR, MIX_POUR_AT), components=[
        skinned_mesh(m("Pour"), MASK_MATERIALS[0], blendShapeWeights=[0])])


def tray():
    x, y, z = TRAY_AT
    w, h, d = TRAY_SIZE
    rims = [("Front", (0, h / 2, -d / 2), (w, 0.05, 0.04)), ("Back", (0, h / 2, d / 2), (w, 0.05, 0.04)),
            ("Left", (-w / 2, h / 2, 0), (0.04, 0.05, d)), ("Right", (w / 2, h / 2, 0), (0.04, 0.05, d))]
    return obj("tray", position=TRAY_AT, components=mesh(m("Tray"), t("Tray")), children=[
        part(name, "TrayRim", "TrayRim", position=p, scale=s) for name, p, s in rims])


LIQUID_SCALE = (1.05, 1, 0.82)


def liquid():
    """The liquid mask (`maskLiquid`): a drop on the tray that spreads into the mask."""
    return obj("maskLiquid", active=False,
               position=(TRAY_AT[0], TRAY_TOP + 0.14, TRAY_AT[2]), scale=LIQUID_SCALE,
               components=[skinned_mesh(m("Liquid"), MASK_MATERIALS[0], blendShapeWeights=[0])])


# The finished mask lies face up: its length (its own y) runs along the tray toward the camera,
# its own z is up and thin. Its peel tab, dragged up the screen (its own -y), drives the peel
# (weight = -100 x the tab's y), and the mask gathers toward the tab as it goes.
MASK_TURN = (-90, 0, 0)
MASK_SCALE = (1, 1, 0.12)
TAB_Z = 0.55
PEEL_LIMITS = {"x": {"clamp": True, "min": 0, "max": 0},
               "y": {"clamp": True, "min": -1.05, "max": 0},
               "z": {"clamp": True, "min": TAB_Z, "max": TAB_Z}}


def finished_mask(sound):
    tab = obj("PeelTab", active=False, position=(0, 0, TAB_Z), scale=(1, 1, 0.5 / MASK_SCALE[2]),
              components=[
                  *mesh(m("Tab"), t("Tab")),
                  box_collider(size=[0.3, 0.3, 0.3]),
                  component("VelkDownBlend", x=False, y=True, slimeS=sound),
                  component("DragTranslate"),
                  component("LocalPositionConstraint", **PEEL_LIMITS),
              ])
    eyes = [obj(f"Eye{i + 1}", position=(sx * 0.14, -0.12, 0.34), scale=(0.15, 0.09, 0.5),
                components=mesh(m("Eye"), t("Hole"))) for i, sx in enumerate((-1, 1))]
    return obj("maskRemoving", active=False,
               position=(TRAY_AT[0], TRAY_TOP + 0.04, TRAY_AT[2]), rotation=MASK_TURN,
               scale=MASK_SCALE, components=[
                   skinned_mesh(m("Mask"), MASK_MATERIALS[0], blendShapeWeights=[0])],
               children=[tab, *eyes])


# ---- the room ----

def decor():
    """A spa corner round the mortar: a rolled towel, a plant, lotions. Nothing of it
    collides, and all of it stands clear of the mortar, the machine and the places things
    move through."""
    top = WORKTOP_TOP
    towel = obj("Towel", position=(-1.35, top + 0.06, 4.6), rotation=(0, 18, 0), children=[
        part("Cloth", "Towel", "Towel"),
        part("Stripe1", "TowelStripe", "TowelStripe", position=(0, 0, -0.18)),
        part("Stripe2", "TowelStripe", "TowelStripe", position=(0, 0, 0.18)),
    ])
    plant = obj("Plant", position=(2.0, top, 8.6), children=[
        part("Pot", "Pot", "Pot", position=(0, 0.18, 0)),
        *[part(f"Leaves{i + 1}", "Leaves", "Plant", position=p)
          for i, p in enumerate([(0, 0.48, 0), (-0.14, 0.42, 0.08), (0.15, 0.44, -0.05)])],
    ])
    bottles = obj("Lotions", position=(-1.9, top, 8.2), children=[
        part("Bottle1", "Bottle", "BottleMint", position=(0, 0.25, 0), children=[
            part("Cap", "BottleCap", "Cap", position=(0, 0.32, 0))]),
        part("Bottle2", "Bottle", "BottleLilac", position=(0.34, 0.2, -0.2), scale=(0.9, 0.8, 0.9),
             children=[part("Cap", "BottleCap", "Cap", position=(0, 0.32, 0))]),
    ])
    return obj("Decor", children=[towel, plant, bottles])


def room():
    return obj("Room", children=[
        obj("Worktop", position=WORKTOP_AT, components=[
            *mesh(m("Worktop"), t("Worktop")), box_collider()]),
        stand(),
        decor(),
    ])


def dust():
    """A puff of powder over the mortar for each mask, in its colour."""
    return obj("Dust", children=[
        obj(f"Dust{i + 1}", position=(MORTAR[0], FLOOR_Y + 0.12, MORTAR[2]), rotation=(-90, 0, 0),
            components=[particle_system(playOnAwake=False, loop=False, duration=0.3, rate=0,
                                        burst=28, lifetime=0.7, speed=1.1, startSize=0.09,
                                        startColor=colour, gravity=0.4, coneAngle=60,
                                        maxParticles=120, seed=9 + i)])
        for i, (_, _, _, colour) in enumerate(MASKS)])


# ---- the screen ----

# The stage buttons are white: the workshop's pink pill would melt into the pink cloth.
BUTTON_COLOUR = "#fffafd"


def hold(name, script, press, release, caption):
    return ws.hold_button(name, ws.HOLD_BUTTON_RECT, BUTTON_COLOUR, script, press, release,
                          caption, caption_size=64)


def tap(name, script, method, caption, caption_size=64):
    return obj(name, active=False, components=[
        ws.HOLD_BUTTON_RECT,
        image(sprite="Slime/UI/Pill", color=BUTTON_COLOUR, raycastTarget=True),
        button(onClick=[binding(script, method)], normalColor=WHITE,
               pressedColor=ACTIVITY_PRESSED),
    ], children=[label("Text", stretch(), caption, caption_size, TEXT_PINK)])


CARD = (290, 360)
FACE = (170, 210)


def mask_card(n, script, x):
    """Mask n's button: its face mask in its colour, with a hint of what it is made of."""
    name, colour, card, _ = MASKS[n - 1]
    face = [picture("Face", at(0.5, 0.58, FACE), "App/UI/Round", colour)]
    face += [picture(f"Eye{i + 1}", at(0.5, 0.62, (44, 30), offset=(sx * 38, 0)), "App/UI/Round",
                     WHITE) for i, sx in enumerate((-1, 1))]
    if n == 1:  # strawberry seeds and a leaf
        face += [picture(f"Seed{i + 1}", at(0.5, 0.5, 10, offset=p), "App/UI/Round", "#fff3a6")
                 for i, p in enumerate([(-40, -30), (0, -42), (40, -30), (-22, -62), (22, -62),
                                        (0, 64)])]
        face.append(picture("Leaf", at(0.5, 0.86, (90, 34)), "App/UI/Round", "#5cc46b"))
    elif n == 2:  # cucumber slices over the eyes
        for i, sx in enumerate((-1, 1)):
            face.append(picture(f"Slice{i + 1}", at(0.5, 0.62, 52, offset=(sx * 38, 0)),
                                "App/UI/Round", "#3f9c4c"))
            face.append(picture(f"Flesh{i + 1}", at(0.5, 0.62, 42, offset=(sx * 38, 0)),
                                "App/UI/Round", "#dff7c9"))
    else:  # a sprig of lavender buds
        face += [picture(f"Bud{i + 1}", at(0.5, 0.5, 18, offset=(7 * (i % 2) - 3, -70 + 16 * i)),
                         "App/UI/Round", "#8e6fe8") for i in range(4)]
    return obj(f"Mask{n}", components=[
        at(x, 0.42, CARD),
        image(sprite="App/UI/Card", color=card, raycastTarget=True),
        button(onClick=[binding(script, "selectMask", n)], normalColor=WHITE,
               pressedColor=ACTIVITY_PRESSED),
    ], children=[*face, label("Caption", span(0, 0.03, 1, 0.22), name, 40, TEXT_PINK)])


def choice_panel(script):
    panel = ws.panel("selectionPanel")
    panel.components[0] = span(0.04, 0.09, 0.96, 0.37)
    panel.add(label("Title", span(0, 0.8, 1, 0.97), "Pick a mask!", 64, ws.TITLE_PINK))
    for n, x in zip(range(1, 4), slots(3)):
        panel.add(mask_card(n, script, x))
    return panel


def build():
    manager = obj("GameManager")
    script = manager.ref("maskScene")
    vessel = mortar()
    the_pestle = pestle(vessel)
    spin = obj("mortarP", position=(MORTAR[0], PESTLE_WAIT, MORTAR[2]))
    held = obj("objP")
    powder = piles()
    the_mass = mass()
    the_mix = mix()
    the_bowl = bowl()
    jars = [jar(n, e) for n, e in zip(range(1, 4), emblems())]
    the_machine = machine()
    pouring = machine_slime()
    the_tray = tray()
    the_liquid = liquid()
    puffs = dust()
    sounds = obj("Sounds", children=[
        obj(field, components=[audio_source(f"{SOUND}/{clip}", loop=loop, playOnAwake=False)])
        for field, (clip, _, loop) in SOUNDS.items()])
    peel = obj("PeelSound", components=[audio_source(f"{SOUND}/{PEEL[0]}", loop=True,
                                                      playOnAwake=False)])
    mask = finished_mask(peel.ref("AudioSource"))
    choice = choice_panel(script)
    spin_btn = hold("rotateBtn", script, "startRotate", "stopRotate", "Hold to spin!")
    squeeze_btn = hold("morterBtn", script, "playBlend1", "stopBlend1", "Hold to squeeze!")
    pour_btn = tap("pestleBtn", script, "rotatePestle", "Pour into the machine!", 54)
    title = label("Title", span(0.1, 0.9, 0.9, 0.97), "Slime Mask", 84, ws.TITLE_PINK)

    def particles(node, name):
        return node.child(name).ref("ParticleSystem")

    manager.components = [component(
        "maskScene",
        mortar=the_pestle.ref(),
        pestle=vessel.ref(),
        objP=held.ref(),
        mainObj=the_mass.ref(),
        scaleP=powder.ref(),
        bowl=the_bowl.ref(),
        morterBtn=squeeze_btn.ref(),
        machine=the_machine.ref(),
        pestleBtn=pour_btn.ref(),
        rotateBtn=spin_btn.ref(),
        mortarP=spin.ref(),
        tray=the_tray.ref(),
        p1=[p.ref() for p in powder.children],
        jar=[j.ref() for j in jars],
        jarObj=PIECES,
        slime1=the_bowl.child("slime1").ref("SkinnedMeshRenderer"),
        pestleSlime=the_mix.ref("SkinnedMeshRenderer"),
        machineSlime=pouring.ref("SkinnedMeshRenderer"),
        maskLiquid=the_liquid.ref("SkinnedMeshRenderer"),
        maskRemoving=mask.ref("SkinnedMeshRenderer"),
        partMachine=particles(the_machine, "partMachine"),
        partDrop=particles(the_machine, "partDrop"),
        part2=particles(the_machine, "part2"),
        dustPart=[d.ref("ParticleSystem") for d in puffs.children],
        Pmat=MASK_MATERIALS,
        **{field: sounds.child(field).ref("AudioSource") for field in SOUNDS},
        slimeMat=ws.SLIME_MATERIALS,
        selectionPanel=choice.ref(),
        partColor=[colour for _, _, _, colour in MASKS],
    )]
    manager.add(sounds, peel)

    return [
        *assets(),
        strawberry(),
        cucumber(),
        lavender(),
        scene("mask", [
            obj("Main Camera", tag="MainCamera", position=CAMERA_AT, rotation=(PITCH, 0, 0),
                components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND)]),
            obj("Light", rotation=(55, -30, 0),
                components=[light(color="#fff6ee", intensity=1.15)]),
            room(),
            vessel,
            the_pestle,
            spin,
            held,
            powder,
            the_mass,
            the_mix,
            the_bowl,
            *jars,
            the_machine,
            pouring,
            the_tray,
            the_liquid,
            mask,
            puffs,
            manager,
            ws.ui(title, choice, spin_btn, squeeze_btn, pour_btn),
        ]),
    ]
