"""What the cream-machine game's files share: the flavours and their pastel colours, the layout
of the ice cream's rings and of the machine over them, and the rig's place in a scene.

The machine walks each ring at 5 world units a second, keeping its own height, so the ring
sizes set how long a pass takes and the machine's origin hangs straight over the rings with
its nozzle below its body.
"""

import math

from builders import instance

RIG = "CreamGame/Rig"
PIECE = "CreamPiece"

# The flavours in the order the pool names its materials, with their soft-serve colours.
FLAVOURS = [
    ("CHOCOLATE", "Chocolate", "#b98468"),
    ("VANILLA", "Vanilla", "#fff4de"),
    ("STRAWBERRY", "Strawberry", "#ff9fbd"),
    ("MANGO", "Mango", "#ffc46e"),
    ("BLUEBERRY", "Blueberry", "#aab4ff"),
    ("BANANA", "Banana", "#ffeb8a"),
]
COLOUR = {flavour: colour for flavour, _, colour in FLAVOURS}
MATERIAL = {flavour: f"CreamGame/Materials/{name}" for flavour, name, _ in FLAVOURS}

MACHINE_SPEED = 5  # world units a second, the game's own tuning

# ---- the ice cream: the cone's rim at RIM, the rings stacked on the cream base above it ----
CONE_TIP = 0.55  # inside the stand that holds it up
CONE_HEIGHT = 4.4
CONE_RADIUS = 2.95
RIM = CONE_TIP + CONE_HEIGHT
# (radius, height above the rim) of layers 0..3: each pass takes circumference / speed seconds,
# 3.4 s on the widest ring down to 2.5 s on the narrowest.
RINGS = [(2.7, 0.42), (2.42, 0.7), (2.17, 0.96), (1.96, 1.2)]
BASE_HEIGHT = 0.5  # the cream dome on the rim, above the rim at its middle
# The core inside the rings, just inside the top ring and a little above it.
CORE_RADIUS = RINGS[-1][0] - 0.14
CORE_HEIGHT = RINGS[-1][1] + 0.12

# ---- the machine: its origin over the ring, its nozzle below its body ----
MACHINE_Y = RIM + RINGS[-1][1] + 1.5
NOZZLE_DROP = 0.55  # the nozzle's tip below the machine's origin


def pass_seconds(layer):
    """How long the machine takes around `layer` at its speed."""
    return 2 * math.pi * RINGS[layer][0] / MACHINE_SPEED


def ring_points(radius):
    """A closed ring of four Bézier points in the layer's own space, starting at +X and going
    toward +Z; the handles of a quarter circle make it round within a few parts in 10,000."""
    k = radius * 4 / 3 * math.tan(math.pi / 8)
    points = []
    for i in range(4):
        a = i * math.pi / 2
        x, z = math.cos(a), math.sin(a)
        points.append({"position": [radius * x, 0, radius * z], "tangent": [-k * z, 0, k * x]})
    return points


def machine_start():
    """Where the machine stands before the first pass: over the start of layer 0."""
    radius, _ = RINGS[0]
    return (radius, MACHINE_Y, 0)


def rig_instance(position=(0, 0, 0), overrides=None):
    """The rig in a scene, its name kept "CreamGame" so paths into it read /CreamGame/...;
    `position` is where the counter top under the cone's stand is; `overrides` change the
    rig's children by path, for a scene whose own screen the rig's canvas shares."""
    return instance(RIG, "CreamGame", position=position, overrides=overrides)
