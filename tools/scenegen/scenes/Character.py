"""The character scene: a round jelly friend with a face (eyes, cheeks, a smile) and hair, big
in a pastel bathroom, and the mask made in the mask workshop held up before it. A tap brings
the mask up before the face, a held button wraps it on, and a tab on the worn mask peels it
down and off.

The activity moves the mask it holds up to two places given in the character's own space:
(3.93, 24.75, 3.12) when the scene starts and (3.93, 26.97, 4.23) when it comes up. So the
character stands under an unturned root with its face centred on that second place's height,
the front of the face just behind it, and the rest of the body built round the face.

The worn mask is a lens hung under a mount before the face: the activity shifts it to local
z 1.61 for the second mask, a touch forward of where it is authored, and slides it off to
local x -20 once peeled. Its tab drags straight down from the lens's middle to its bottom
(local y 0 to -1), which peels it.
"""

import math

from builders import (scene, asset, obj, component, camera, light, mesh, skinned_mesh,
                      box_collider, audio_source, span, stretch, binding)
from scenes import _workshop as ws
from scenes._parts import label
from scenes._workshop import mat, shape, euler_of_axes, add

C = "Character"
MESH = f"{C}/Meshes"
MAT = f"{C}/Materials"
SOUND = f"{C}/Sounds"
TEXTURE = f"{C}/Textures"

# ---- the places the activity moves the held mask to (the character's space) ----
MASK_SHOWN = (3.93, 24.75, 3.12)
MASK_UP = (3.93, 26.97, 4.23)
MASK_BELOW = (3.93, 16.0, 3.12)  # out of sight under the screen, so it rises in at start
WORN_Z = 1.61  # the second mask's local z under its mount

# ---- the body: a jelly ellipsoid whose front, at the face's height, is just behind MASK_UP --
FACE_X, FACE_Y = MASK_UP[0], MASK_UP[1]
BODY_AXES = (4.3, 4.0, 3.8)
FACE_FRONT = 4.68  # z of the body's surface at the middle of the face
BODY = (FACE_X, FACE_Y, FACE_FRONT + BODY_AXES[2])

# ---- the held mask: a flat jelly lens, face on; the wrap presses it flat onto its back and
# spreads it to the worn mask's size ----
MASK_HALF = (2.2, 0.27, 1.9)  # across, thick (toward the face), high
MASK_TURN = (-90, 0, 0)  # the mesh's y (the way its blend acts) points at the camera
WRAP = 0.5  # how far the wrap sinks the front and spreads the back

# ---- the worn mask: a lens a little more curved than the face, so it meets the skin in an
# oval about 3 across and 2.65 high and stands PROUD before it everywhere inside ----
WORN_AXES = (3.4, 3.1, 2.3)
PROUD = 0.15
WORN_AUTHORED_Z = 1.72
WORN_CENTRE_Z = FACE_FRONT - PROUD + WORN_AXES[2]
MOUNT = (FACE_X, FACE_Y, WORN_CENTRE_Z - WORN_AUTHORED_Z)
PEEL = 0.95  # the peel sags the lens's top down onto its bottom

# ---- the tab: on the lens's middle, dragged down to its bottom (local units of the lens) ----
TAB_Z = -1.0 - 0.12 / WORN_AXES[2]  # just before the lens's front
TAB_SIZE = (0.8, 0.56, 0.14)  # a flat oval, face on
TAB_GRAB = (1.5, 1.2, 0.8)  # the collider a finger lands on, world units
TAB_LIMITS = {"x": {"clamp": True, "min": 0, "max": 0},
              "y": {"clamp": True, "min": -1, "max": 0},
              "z": {"clamp": True, "min": TAB_Z, "max": TAB_Z}}

# ---- the camera: straight on, the face in the upper half, the buttons under the chin ----
FIELD_OF_VIEW = 45
CAMERA = (FACE_X, FACE_Y - 1.3, FACE_FRONT - 18.5)
BACKGROUND = "#fde8f1"

# ---- colours ----
SKIN = "#ffcdb2"
# Strawberry, cucumber, lavender: the colours the mask workshop makes them in.
MASK_COLOURS = {1: "#ff7fa8", 2: "#8fdc8a", 3: "#b79cff"}
MASKS = [f"{MAT}/Mask{n}" for n in MASK_COLOURS]

MATERIALS = {
    "Skin": mat(SKIN, "slime", 0.9, 0.85),
    "Eye": mat("#3a2a3f", gloss=0.95, smooth=0.95),
    "Shine": mat("#ffffff", "unlit"),
    "Cheek": mat("#ff9fb8c0", "slime", 0.6, 0.6),
    "Mouth": mat("#c94f6d", gloss=0.8, smooth=0.8),
    "Tongue": mat("#ff8fa3", gloss=0.8, smooth=0.8),
    "Hair": mat("#b87a5a", "slime", 0.8, 0.75),
    "Glow": mat("#ffffffb0", "slime", 0.95, 0.95),
    "Freckle": mat("#d9956ad8", gloss=0.4, smooth=0.4),
    "Redness": mat("#ff6f8c90", "slime", 0.5, 0.5),
    "Seeds": mat("#ffffff", "slime", 0.9, 0.9, texture=f"{TEXTURE}/Seeds"),
    "Tab": mat("#ffffff", gloss=0.9, smooth=0.9),
    "TabRing": mat("#ffc2d6", gloss=0.95, smooth=0.9),
    "Rug": mat("#f3c9e4", gloss=0.2, smooth=0.3),
    "Floor": mat("#ffffff", gloss=0.3, smooth=0.4, texture=f"{TEXTURE}/Floor"),
    "Bubble": mat("#dff0ff80", "slime", 0.95, 0.95),
}
for n, colour in MASK_COLOURS.items():
    MATERIALS[f"Mask{n}"] = mat(colour, "slime", 0.9, 0.85)

MESHES = {
    "Body": shape("sphere", radius=1, segments=64, rings=48),
    "Ball": shape("sphere", radius=1, segments=32, rings=16),
    "MaskHeld": shape("sphere", ["squash", WRAP], radius=1, segments=64, rings=32),
    "MaskWorn": shape("sphere", ["melt", PEEL], radius=1, segments=64, rings=48),
    "Tab": shape("cylinder", radius=0.5, height=1, rounding=0.2, segments=32, rings=6),
    "Ring": shape("torus", radius=0.17, tubeRadius=0.045, segments=24, sides=10),
    "Curl": shape("torus", radius=0.5, tubeRadius=0.22, segments=32, sides=16),
    "Rug": shape("cylinder", radius=6.5, height=0.5, rounding=0.25, segments=64, rings=4),
    "Floor": shape("plane", size=[60, 60], segments=4),
}

SOUNDS = {  # field: (clip, description, loops)
    "slimeS": ("Squish", {"type": "AudioClip", "kind": "squish", "seconds": 1.6,
                          "frequency": 150, "wetness": 0.7, "volume": 0.6, "seed": 5}, True),
    "peelS": ("Peel", {"type": "AudioClip", "kind": "squish", "seconds": 0.5,
                       "frequency": 240, "wetness": 0.9, "volume": 0.5, "seed": 6}, False),
}


def m(name):
    return f"{MESH}/{name}"


def t(name):
    return f"{MAT}/{name}"


def assets():
    made = [asset(t(name), d) for name, d in MATERIALS.items()]
    made += [asset(m(name), d) for name, d in MESHES.items()]
    made += [asset(f"{SOUND}/{clip}", d) for clip, d, _ in SOUNDS.values()]
    # Strawberry seeds, laid over the first mask as a second layer.
    made.append(asset(f"{TEXTURE}/Seeds", {
        "type": "Texture", "kind": "dots", "width": 512, "height": 256, "color": "#fff4b8",
        "spacing": 14, "dotRadius": 2}))
    made.append(asset(f"{TEXTURE}/Floor", {
        "type": "Texture", "kind": "dots", "width": 1024, "height": 1024, "color": "#f9cde0",
        "background": "#fde9f2", "spacing": 22, "dotRadius": 5}))
    return made


# ---- the body's surface ----

def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    size = math.sqrt(dot(v, v))
    return tuple(c / size for c in v)


def on_face(dx, dy, lift=0.0):
    """The point of the body's front at (dx, dy) from the face's middle, moved `lift` out along
    the surface, and the turn that lays a thing's local xy on the surface there (its +z into
    the body)."""
    ax, ay, az = BODY_AXES
    x, y = FACE_X + dx, FACE_Y + dy
    ux, uy = (x - BODY[0]) / ax, (y - BODY[1]) / ay
    z = BODY[2] - az * math.sqrt(1 - ux * ux - uy * uy)
    inward = unit((-(x - BODY[0]) / ax ** 2, -(y - BODY[1]) / ay ** 2, -(z - BODY[2]) / az ** 2))
    across = unit(add((1, 0, 0), inward, -inward[0]))
    up = cross(inward, across)
    return add((x, y, z), inward, -lift), euler_of_axes(across, up, inward)


def part(name, mesh_name, material, size, **keys):
    return obj(name, scale=size, components=mesh(m(mesh_name), t(material)), **keys)


def decal(name, material, dx, dy, size, lift=0.0, mesh_name="Ball"):
    """A flattened ball laid on the face; half its depth stands out of the skin, plus `lift`."""
    at, turn = on_face(dx, dy, lift)
    return part(name, mesh_name, material, size, position=at, rotation=turn)


# ---- the character ----

def eye(name, dx):
    at, turn = on_face(dx, 0.72, 0.0)
    # The eyes stand out further than the worn mask, which reads as holes cut for them.
    return obj(name, position=at, rotation=turn, children=[
        part("Ball", "Ball", "Eye", (0.4, 0.52, 0.34)),
        part("Shine", "Ball", "Shine", (0.12, 0.14, 0.05), position=(-0.12, 0.2, -0.33)),
        part("Sparkle", "Ball", "Shine", (0.06, 0.06, 0.03), position=(0.12, -0.16, -0.3)),
    ])


def face():
    at, turn = on_face(0, -1.0, 0.0)
    mouth = obj("Mouth", position=at, rotation=turn, children=[
        part("Smile", "Ball", "Mouth", (0.5, 0.32, 0.34)),
        part("Tongue", "Ball", "Tongue", (0.26, 0.14, 0.08), position=(0, -0.12, -0.28)),
    ])
    return [
        obj("eyes", children=[eye("EyeL", -1.15), eye("EyeR", 1.15)]),
        obj("Cheeks", children=[
            decal("CheekL", "Cheek", -1.95, -0.45, (0.62, 0.42, 0.06)),
            decal("CheekR", "Cheek", 1.95, -0.45, (0.62, 0.42, 0.06)),
        ]),
        mouth,
    ]


def hair():
    """Bangs over the forehead and a curl on top; hidden once the mask is on."""
    bangs = []
    for i, (dx, dy, w) in enumerate([(-2.0, 2.55, 1.05), (-0.95, 2.95, 1.2), (0.2, 3.05, 1.25),
                                     (1.3, 2.9, 1.15), (2.25, 2.45, 0.95)]):
        at, turn = on_face(dx, dy, -0.05)
        bangs.append(part(f"Bang{i + 1}", "Ball", "Hair", (w, 0.62, 0.55), position=at,
                          rotation=turn))
    top = (FACE_X + 0.2, FACE_Y + BODY_AXES[1] - 0.1, BODY[2] - 0.4)
    return obj("hair", children=[
        *bangs,
        part("Crown", "Ball", "Hair", (2.6, 0.9, 2.3), position=(FACE_X, top[1] - 0.45, BODY[2])),
        part("Curl", "Curl", "Hair", (0.9, 0.9, 0.9), position=add(top, (0, 0.55, 0)),
             rotation=(90, 0, 0)),
        part("Tip", "Ball", "Hair", (0.32, 0.32, 0.32), position=add(top, (0.3, 1.25, 0))),
    ])


def skins():
    """The skin each mask works on: a dewy glow (the first), freckles that fade under the
    second, a flush that fades under the third. The activity shows one of them."""
    glow = obj("SkinGlow", active=False, children=[
        decal("GlowL", "Glow", -1.55, 0.05, (0.22, 0.12, 0.04), lift=0.01),
        decal("GlowR", "Glow", 1.6, 0.1, (0.18, 0.1, 0.04), lift=0.01),
    ])
    spots = [(-2.0, -0.1), (-1.7, -0.35), (-2.25, -0.45), (-1.6, -0.75), (-2.05, -0.8),
             (2.0, -0.1), (1.7, -0.35), (2.25, -0.45), (1.6, -0.75), (2.05, -0.8),
             (-0.35, -0.25), (0.3, -0.3), (0.0, -0.05)]
    freckles = obj("Freckles", active=False, children=[
        decal(f"Freckle{i + 1:02d}", "Freckle", dx, dy, (0.1, 0.085, 0.04), lift=0.02)
        for i, (dx, dy) in enumerate(spots)])
    at, turn = on_face(0, -0.45, 0.0)
    flush = obj("Flush", active=False, position=at, rotation=turn, scale=(2.7, 0.75, 0.2),
                components=mesh(m("Ball"), t("Redness")))
    return [glow, freckles, flush]


def body():
    ax, ay, az = BODY_AXES
    arm_y = FACE_Y - 2.3
    return [
        part("Body", "Body", "Skin", BODY_AXES, position=BODY),
        part("ArmL", "Ball", "Skin", (0.75, 1.15, 0.75), position=(FACE_X - ax + 0.15, arm_y,
                                                                   BODY[2] - 0.6),
             rotation=(0, 0, -35)),
        part("ArmR", "Ball", "Skin", (0.75, 1.15, 0.75), position=(FACE_X + ax - 0.15, arm_y,
                                                                   BODY[2] - 0.6),
             rotation=(0, 0, 35)),
        part("FootL", "Ball", "Skin", (1.2, 0.6, 1.3), position=(FACE_X - 1.7, FACE_Y - ay + 0.25,
                                                                BODY[2] - 1.6)),
        part("FootR", "Ball", "Skin", (1.2, 0.6, 1.3), position=(FACE_X + 1.7, FACE_Y - ay + 0.25,
                                                                BODY[2] - 1.6)),
    ]


def worn_mask(peel_sound):
    """The mask as worn: hidden until the wrap ends. Its tab is its first child, as the peel
    handle takes its parent's mesh; the mark beside it is where a drag of the tab ends."""
    inverse = tuple(1 / a for a in WORN_AXES)
    tab = obj("Tab", position=(0, 0, TAB_Z), scale=inverse, components=[
        box_collider(size=list(TAB_GRAB)),
        component("DragTranslate"),
        component("LocalPositionConstraint", **TAB_LIMITS),
        component("VelkDownBlend", y=True, slimeS=peel_sound),
    ], children=[
        part("Pull", "Tab", "Tab", (TAB_SIZE[0], TAB_SIZE[2], TAB_SIZE[1]), rotation=(-90, 0, 0)),
        part("Ring", "Ring", "TabRing", (1, 1, 1), position=(0, -0.36, -0.02),
             rotation=(-90, 0, 0)),
    ])
    return obj("mask2", active=False, position=(0, 0, WORN_AUTHORED_Z), scale=WORN_AXES,
               components=[skinned_mesh(m("MaskWorn"), MASKS[0], t("Seeds"),
                                        blendShapeWeights=[0])],
               children=[tab, obj("PeelTo", position=(0, -1.15, TAB_Z))])


def held_mask():
    hx, thick, hy = MASK_HALF
    return obj("mask1", position=MASK_BELOW, rotation=MASK_TURN, scale=(hx, thick, hy),
               components=[skinned_mesh(m("MaskHeld"), MASKS[0], blendShapeWeights=[0])])


def room():
    """A polka-dot bathroom floor, a round bath mat and a few bubbles drifting behind the
    character."""
    floor_y = FACE_Y - BODY_AXES[1] - 0.6
    bubbles = [(-3.4, 3.2, 1.0, 0.55), (4.6, 4.8, 3.0, 0.7), (5.2, 1.0, 2.0, 0.4),
               (-4.6, 5.6, 4.0, 0.45), (-5.0, -0.8, 2.0, 0.6), (3.6, 7.2, 5.0, 0.35)]
    return obj("Room", children=[
        part("Rug", "Rug", "Rug", (1, 1, 1), position=(FACE_X, floor_y, BODY[2] + 1)),
        part("Floor", "Floor", "Floor", (1, 1, 1), position=(FACE_X, floor_y - 0.25, BODY[2] + 10)),
        *[part(f"Bubble{i + 1}", "Ball", "Bubble", (r, r, r),
               position=(FACE_X + dx, FACE_Y + dy, BODY[2] + dz))
          for i, (dx, dy, dz, r) in enumerate(bubbles)],
    ])


def build():
    manager = obj("GameManager")
    script = manager.ref("characterScript")
    sounds = obj("Sounds", children=[
        obj(field, components=[audio_source(f"{SOUND}/{clip}", loop=loop, playOnAwake=False)])
        for field, (clip, _, loop) in SOUNDS.items()])
    peel_sound = sounds.child("peelS").ref("AudioSource")

    mask1 = held_mask()
    mask2 = worn_mask(peel_sound)
    features = face()
    eyes = features[0]
    the_hair = hair()
    skin = skins()
    character = obj("Character", children=[
        *body(), *features, *skin, the_hair,
        obj("FaceMount", position=MOUNT, children=[mask2]),
        mask1,
    ])

    up = ws.pill("mask1btn", ws.HOLD_BUTTON_RECT, ws.HOLD_BUTTON_COLOUR,
                 [binding(script, "moveMask")], "Put on the mask!", caption_size=68)
    wrap = ws.hold_button("b1Btn", ws.HOLD_BUTTON_RECT, ws.HOLD_BUTTON_COLOUR, script,
                          "playBlend1", "stopBlend1", "Hold to wrap!", caption_size=72)
    panel = ws.activity_panel("Next", "Next", "SlimeColor")
    panel.active = False
    title = obj("Title", components=[span(0.05, 0.905, 0.95, 0.975)], children=[
        label("Text", stretch(), "Mask Time!", 72, ws.TITLE_PINK)])

    manager.components = [component(
        "characterScript",
        mask1=mask1.ref("SkinnedMeshRenderer"),
        mask2=mask2.ref("SkinnedMeshRenderer"),
        b1Btn=wrap.ref(),
        mask1btn=up.ref(),
        eyes=eyes.ref(),
        hair=the_hair.ref(),
        skinObj=[s.ref() for s in skin],
        maskColor=MASKS,
        slimeS=sounds.child("slimeS").ref("AudioSource"),
        activityPanel=panel.ref(),
    )]
    manager.add(sounds)

    return [
        *assets(),
        scene("character", [
            obj("Main Camera", tag="MainCamera", position=CAMERA,
                components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND,
                                   farClipPlane=200)]),
            obj("Light", rotation=(40, -28, 0),
                components=[light(color="#fff6ee", intensity=1.15)]),
            room(),
            character,
            manager,
            ws.ui(title, up, wrap, panel),
        ]),
    ]
