"""Slime stretch: a slime pulled by three handles (one blend shape each: stretch, bulge,
melt) that glides back when let go, and a slime in the bowl that dents under a held finger
and wobbles back, with its squish. Reached from the colour choice's panel and back."""

from builders import (scene, obj, component, mesh, skinned_mesh, box_collider, audio_source,
                      at)
from scenes import _workshop as ws

# The pulled slime floats above the bowl; its handles stand over it where a finger finds them
# clear of it, and a knob may be pulled up PULL_LIMIT along its handle's line (weight 100).
STRETCH_AT = (0, 2.0, 0)
STRETCH_RADIUS = 0.75
SHAPES = ["stretch", "bulge", "melt"]  # the blend shape each handle "0", "1", "2" drives
HANDLES = [(-1.6, 2.7), (0, 3.05), (1.6, 2.7)]
HANDLE_SIZE = 0.5  # the collider a finger finds a handle by
PULL_LIMIT = 1.0

# The squish slime's spring values: the design leaves them to the scene.
VELOCITY_MODIFIED = 1
ATTENUATED_REDUCER = 0.7
SQUISH_FORCE = 14


def knob(colour):
    """The drag proxy: off until its handle is held, then dragged by the finger that took the
    handle (it is switched on after the finger went down), kept on its handle's line."""
    return obj("knob", active=False, components=[
        *mesh("bead", colour),
        component("DragTranslate", requireGrab=False),
        component("LocalPositionConstraint", x={"clamp": True, "min": 0, "max": 0},
                  y={"clamp": True, "min": 0, "max": PULL_LIMIT},
                  z={"clamp": True, "min": 0, "max": 0}),
    ])


def handle(index, position, dragger, skin):
    """Handle "index": a bead on a faint track that shows how far up it pulls."""
    return obj(str(index), position=(*position, 0), components=[
        *mesh("bead", "Slime/Materials/Lemon"),
        box_collider(size=[HANDLE_SIZE] * 3),
        component("BlendTracker", h=dragger, blendShape=skin),
    ], children=[
        knob("Slime/Materials/Peach"),
        obj("reach", position=(0, PULL_LIMIT, 0), scale=(0.5, 0.5, 0.5),
            components=mesh("bead", "Slime/Materials/Clear")),
    ])


def build():
    manager = obj("GameManager")
    stretchy = obj("StretchSlime", position=STRETCH_AT, components=[
        skinned_mesh("stretchy", ws.SLIME_MATERIALS[0]),
        box_collider(size=[STRETCH_RADIUS * 2] * 3),
    ])
    squishy = ws.slime("slime", ws.SLIME_MATERIALS[0], tag="slime", extra=[
        component("MeshCollider"),
        component("MeshColliderRefresher", followRevisions=False),
        component("MeshDeformerSlime", velocityModified=VELOCITY_MODIFIED,
                  attenutedReducer=ATTENUATED_REDUCER),
    ])
    dragger = manager.ref("ToolDragger")
    skin = stretchy.ref("SkinnedMeshRenderer")
    handles = [handle(i, xy, dragger, skin) for i, xy in enumerate(HANDLES)]
    manager.components = [
        component("ToolDragger", parents=[h.ref("Transform") for h in handles],
                  selectedBlend=skin, slimeS=manager.ref("AudioSource"),
                  slimeMat=ws.SLIME_MATERIALS),
        audio_source("Slime/Sounds/Squish", loop=True, playOnAwake=False, volume=0.6),
        # The slime in the bowl takes the chosen colour too.
        component("colorScript", slimeMat=ws.SLIME_MATERIALS, slime=[squishy.ref()]),
    ]
    return scene("SlimeStretch", [
        # First, so the dragger's flag is set or cleared before the trackers read it.
        manager,
        *ws.camera_and_light(),
        stretchy,
        *handles,
        ws.bowl(squishy),
        obj("Squesh", components=[
            audio_source("Slime/Sounds/Squish", loop=True, playOnAwake=False)]),
        obj("SquishInput", components=[component("MeshDeformerInputSlime", force=SQUISH_FORCE)]),
        ws.sparkle_glitter(),
        ws.ui(
            ws.title("Stretch it, squish it!"),
            ws.activity_panel("Colours", "Colours", "SlimeColor"),
        ),
    ], assets={
        "stretchy": {"type": "Mesh", "shape": "sphere", "radius": STRETCH_RADIUS,
                     "segments": 40, "rings": 20, "blendShapes": [{"kind": k} for k in SHAPES]},
        "bead": {"type": "Mesh", "shape": "sphere", "radius": 0.22, "segments": 16, "rings": 8},
    })
