"""Roll slime: seven clear rolls on the shelf take the colour picked from the dots and roll
out; the slime in the bowl squishes while it is touched."""

from builders import (scene, obj, component, mesh, skinned_mesh, box_collider, audio_source,
                      row)
from scenes import _workshop as ws

ROLL_COUNT = 7
ROLL_SPACING = 0.7
ROLL_HEIGHT = 2.2
ROLL_UNROLLED = [100, 0]  # the roll blend shape at full: a roll, not yet a strip
CLEAR = "Slime/Materials/Clear"


def rolls():
    shelf_row = obj("Rolls")
    for i, x in enumerate(row(ROLL_COUNT, ROLL_SPACING)):
        shelf_row.add(obj(f"Roll{i}", position=(x, ROLL_HEIGHT, 0), components=[
            skinned_mesh("Slime/Meshes/Roll", CLEAR, blendShapeWeights=ROLL_UNROLLED),
            # Each roll has its own note, so rolling them in turn plays a little tune.
            audio_source(f"Slime/Sounds/Roll{i + 1}", playOnAwake=False, volume=0.7),
        ], children=[
            obj("still", active=False, components=mesh("Slime/Meshes/RollStill", CLEAR)),
        ]))
    return shelf_row


def build():
    shelf_rolls = rolls()
    blob = ws.slime("slime", ws.SLIME_MATERIALS[0], tag="slime", extra=[
        box_collider(),
        audio_source("Slime/Sounds/Squish", loop=True, playOnAwake=False),
    ])
    manager = obj("GameManager")
    dots = ws.colour_dots("colorPanel", 1, manager.ref("rollSlime"), "selectColor")
    manager.components = [component(
        "rollSlime", slimeMat=ws.SLIME_MATERIALS, slimeColor=ws.SLIME_MATERIALS,
        slimeObj=[r.ref() for r in shelf_rolls.children], colorPanel=dots.ref(),
        slimeS=blob.ref("AudioSource"))]
    return scene("RollSlime", [
        *ws.camera_and_light(),
        ws.shelf(),
        shelf_rolls,
        ws.bowl(blob),
        ws.sparkle_glitter(),
        manager,
        ws.ui(
            ws.title("Colour the slime rolls!"),
            ws.activity_panel("Next", "Next", "SlimeColor"),
            dots,
        ),
    ])
