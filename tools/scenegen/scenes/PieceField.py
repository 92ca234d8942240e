"""Piece field: 900 small pieces strewn over a tray in front of the workshop camera, as a needle
stage lays them out (pieces tagged "parts", each with a switched-off collider and a kinematic
body), for measuring how the renderer copes with many small draws. Not in the build list."""

from builders import scene, obj, component, mesh, box_collider, grid, row
from scenes import _workshop as ws

COLUMNS, ROWS = 30, 30
SPACING = (0.15, 0.15)
CENTRE = (0.0, 0.3)
DEPTHS = row(3, 0.12)  # neighbours sit a little before and behind each other

# Sprinkles, pearls and rings, in four candy colours: twelve mesh-and-material pairs.
MESHES = {
    "Sprinkle": {"type": "Mesh", "shape": "capsule", "radius": 0.025, "height": 0.13,
                 "segments": 12, "rings": 8},
    "Pearl": {"type": "Mesh", "shape": "sphere", "radius": 0.045, "segments": 16, "rings": 8},
    "Ring": {"type": "Mesh", "shape": "torus", "radius": 0.04, "tubeRadius": 0.016,
             "segments": 16, "sides": 8},
}
MATERIALS = {
    "Cherry": {"type": "Material", "color": "#ff5f8f", "glossiness": 0.7, "smoothness": 0.7,
               "shader": "slime"},
    "Mint": {"type": "Material", "color": "#7fe3c0", "glossiness": 0.4, "shader": "plain"},
    "Lemon": {"type": "Material", "color": "#ffe26a", "glossiness": 0.4, "shader": "plain"},
    "Berry": {"type": "Material", "color": "#9d7bff", "glossiness": 0.7, "smoothness": 0.7,
              "shader": "slime"},
}
MESH_NAMES = list(MESHES)
MATERIAL_NAMES = list(MATERIALS)


def piece(index, x, y):
    """Piece `index`: its shape, colour, depth and tumble follow from the index alone, so the
    field looks strewn yet is the same file every time."""
    mix = (index * 2654435761) % 2**32  # a multiplicative hash: no stripes down the columns
    shape = MESH_NAMES[(mix >> 8) % len(MESH_NAMES)]
    colour = MATERIAL_NAMES[(mix >> 16) % len(MATERIAL_NAMES)]
    rotation = ((index * 37) % 180, (index * 53) % 360, (index * 71) % 180)
    return obj(f"Piece{index}", tag="parts", position=(x, y, DEPTHS[index % len(DEPTHS)]),
               rotation=rotation, components=[
                   *mesh(shape, colour),
                   box_collider(enabled=False),
                   component("Rigidbody", isKinematic=True, useGravity=False),
               ])


def build():
    # The table board stood up behind the pieces: 4.8 wide, 4.8 high, 0.15 deep.
    tray = obj("Tray", position=(CENTRE[0], CENTRE[1], 0.4), rotation=(-90, 0, 0),
               scale=(0.8, 0.5, 1.6),
               components=mesh("Slime/Meshes/Table", "Slime/Materials/Table"))
    field = obj("Pieces")
    for col, r, x, y in grid(COLUMNS, ROWS, SPACING, CENTRE):
        field.add(piece(r * COLUMNS + col, x, y))
    return scene("PieceField", [
        *ws.camera_and_light(),
        tray,
        field,
        ws.ui(ws.title("Piece field")),
    ], assets={**MESHES, **MATERIALS})
