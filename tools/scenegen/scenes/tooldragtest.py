"""A small bench for tool dragging: a slime with four blend shapes pulled by three handles, a
numbered object with no drag proxy, one whose number the slime has no shape for, and a rock
that is no handle. The tests' input scripts and fixtures play on it."""

from builders import (scene, obj, component, camera, light, mesh, skinned_mesh, box_collider,
                      audio_source)
from scenes import _workshop as ws

# Handles stand above and beside the slime, where a finger finds them clear of it.
HANDLES = [(-1.6, 1.3), (0, 1.6), (1.6, 1.3)]  # x, y of handles "0", "1", "2"
HANDLE_SIZE = 0.45  # the collider a finger finds a handle by
PULL_LIMIT = 1.2  # how high a knob may be pulled: weight 120, 1.2 times the shape
SHAPES = ["stretch", "bulge", "melt", "squash"]


def knob():
    """The drag proxy: off until its handle is held, then dragged by any finger (it was
    switched on after the finger went down), kept on its handle's vertical line."""
    return obj("knob", active=False, components=[
        *mesh("bead", "Slime/Materials/Pink"),
        component("DragTranslate", requireGrab=False),
        component("LocalPositionConstraint", x={"clamp": True, "min": 0, "max": 0},
                  y={"clamp": True, "min": -PULL_LIMIT, "max": PULL_LIMIT},
                  z={"clamp": True, "min": 0, "max": 0}),
    ])


def handle(name, position, dragger, slime, with_knob=True):
    return obj(name, position=(*position, 0), components=[
        *mesh("bead", "Slime/Materials/Lemon"),
        box_collider(size=[HANDLE_SIZE] * 3),
        component("BlendTracker", h=dragger, blendShape=slime),
    ], children=[knob()] if with_knob else [])


def build():
    manager = obj("GameManager")
    blob = obj("Slime", components=[
        skinned_mesh("stretchy", ws.SLIME_MATERIALS[0]),
        box_collider(size=[1.2, 1.2, 1.2]),
    ])
    dragger = manager.ref("ToolDragger")
    slime_skin = blob.ref("SkinnedMeshRenderer")
    handles = [handle(str(i), xy, dragger, slime_skin) for i, xy in enumerate(HANDLES)]
    no_proxy = handle("3", (-1.6, -1.3), dragger, slime_skin, with_knob=False)
    no_shape = handle("9", (1.6, -1.3), dragger, slime_skin)
    rock = obj("Rock", position=(0, -1.6, 0), scale=(0.5, 0.5, 0.5), components=[
        *mesh("Slime/Meshes/Blob", "Slime/Materials/Table"), box_collider()])
    manager.components = [
        component("ToolDragger", parents=[h.ref("Transform") for h in handles],
                  selectedBlend=slime_skin, slimeS=manager.ref("AudioSource"),
                  slimeMat=ws.SLIME_MATERIALS),
        audio_source("Slime/Sounds/Squish", loop=True, playOnAwake=False),
    ]
    return scene("tooldragtest", [
        # First, so the dragger's flag is set or cleared before the trackers read it.
        manager,
        obj("Main Camera", tag="MainCamera", position=(0, 0, -8),
            components=[camera(fieldOfView=60, backgroundColor="#fde8f1")]),
        obj("Light", rotation=(45, -30, 0), components=[light(intensity=1.1)]),
        blob, *handles, no_proxy, no_shape, rock,
    ], assets={
        "stretchy": {"type": "Mesh", "shape": "sphere", "radius": 0.6, "segments": 32,
                     "rings": 16, "blendShapes": [{"kind": k} for k in SHAPES]},
        "bead": {"type": "Mesh", "shape": "sphere", "radius": 0.2, "segments": 16, "rings": 8},
    })
