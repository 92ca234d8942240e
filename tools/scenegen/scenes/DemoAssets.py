"""The materials, meshes and textures every demo scene shares (assets/resources/Demo/)."""

from builders import asset
from scenes import _demo as demo
from scenes._workshop import mat, shape

MATERIALS = {
    "Lawn": mat("#ffffff", gloss=0.2, smooth=0.3, texture=f"{demo.TEXTURE}/Lawn"),
    "Fence": mat("#f7c6de", gloss=0.4, smooth=0.5),
    "BallGloss": mat("#ff8fc8", "slime", 0.95, 0.9),
    **{name: mat(colour, gloss=0.6, smooth=0.6) for name, colour in demo.PROP_COLOURS.items()},
}

MESHES = {
    "Slab": shape("box", size=[1, 1, 1], rounding=0, segments=1),
    "Block": shape("box", size=[1, 1, 1], rounding=0.08, segments=2),
    "Post": shape("cylinder", radius=0.5, height=1, rounding=0.08, segments=32, rings=4),
    "Ball": shape("sphere", radius=0.5, segments=32, rings=16),
    "Cone": shape("cone", radius=0.5, height=1, rounding=0.05, segments=24, rings=3),
}


def build():
    made = [asset(demo.material(name), d) for name, d in MATERIALS.items()]
    made += [asset(demo.mesh_path(name), d) for name, d in MESHES.items()]
    made.append(asset(f"{demo.TEXTURE}/Lawn", {
        "type": "Texture", "kind": "dots", "width": 1024, "height": 1024, "color": "#b3e3ca",
        "background": "#d6f2e3", "spacing": 32, "dotRadius": 7}))
    return made
