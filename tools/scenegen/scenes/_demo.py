"""What the demo scenes share: their pastel yard (ground, walls, lights, camera), the props
strewn on it, and the screen's frame (the demo's name, the keys it uses, Back to the menu).

The demos are played with keyboard and mouse in the desktop player; the bottom strip of the
screen is the banner's, so everything pressable sits at the top.
"""

from builders import (obj, component, camera, light, mesh, box_collider, canvas, stretch, span,
                      at, binding)
from scenes._parts import WHITE, APP_PRESSED, label, picture, tap_button
from scenes._workshop import turn, add

D = "Demo"
MAT = f"{D}/Materials"
MESH = f"{D}/Meshes"
TEXTURE = f"{D}/Textures"

SKY = "#fde8f1"
TITLE_PINK = "#d0579a"
KEYS_LILAC = "#7a62b5"
BUTTON_PINK = "#b84f86"

# The colours of the props, so a scene names a colour rather than a material path.
PROP_COLOURS = {
    "Pink": "#ffb8d9",
    "Lilac": "#d4c2ff",
    "Peach": "#ffd2b8",
    "Sky": "#b8e0ff",
    "Lemon": "#fff0a8",
    "Mint": "#b8f0d8",
}


def material(name):
    return f"{MAT}/{name}"


def mesh_path(name):
    return f"{MESH}/{name}"


# ---- the yard ----

def view(far=200):
    """The demos' camera: a pastel sky behind everything."""
    return camera(fieldOfView=60, backgroundColor=SKY, farClipPlane=far)


def key_light():
    """A warm key light from the upper left, as in the workshop."""
    return obj("Light", rotation=(50, -30, 0), components=[light(color="#fff6ee", intensity=1.1)])


def camera_and_light(position, rotation, scripts=()):
    """The main camera, with the scripts that drive it, and the key light."""
    return [
        obj("Main Camera", tag="MainCamera", position=position, rotation=rotation,
            components=[view(), *scripts]),
        key_light(),
    ]


def orbiting_camera(target, focus, pitch, yaw, distance, pitch_limits, zoom_limits, **more):
    """The main camera and key light of a demo seen from behind what it follows: an
    OrbitalCamera on the object `target`, turned while the right mouse button is held, starting
    settled `distance` back from the point `focus`. `more` are the script's other settings."""
    return camera_and_light(
        behind(focus, pitch, yaw, distance), (pitch, yaw, 0),
        scripts=[component("OrbitalCamera", target=target.ref(), distance=distance,
                           yMinLimit=pitch_limits[0], yMaxLimit=pitch_limits[1],
                           distanceMin=zoom_limits[0], distanceMax=zoom_limits[1],
                           UseInput=True, MoveInput="mouse 1", **more)])


def behind(target, pitch, yaw, distance):
    """Where an orbiting camera settles: `distance` back from `target` along its view turned by
    (pitch, yaw), so a scene starts with the camera already there instead of swooping in."""
    return add(target, turn((0, 0, -distance), (pitch, yaw, 0)))


def ground(size, top=0.0, centre=(0, 0), name="Ground"):
    """A dotted lawn whose top face is at height `top`, centred on `centre` (x, z); the dots
    show how fast things move."""
    w, d = size
    return obj(name, position=(centre[0], top - 0.5, centre[1]), scale=(w, 1, d),
               components=[*mesh(mesh_path("Slab"), material("Lawn")), box_collider()])


def walls(size, top=0.0, centre=(0, 0), height=1.2, thickness=1.0):
    """A low fence round the ground of `ground(size, top, centre)`, so nothing rolls or drives
    off the edge."""
    w, d = size
    cx, cz = centre
    y = top + height / 2
    sides = [
        ("North", (cx, y, cz + d / 2 + thickness / 2), (w + 2 * thickness, height, thickness)),
        ("South", (cx, y, cz - d / 2 - thickness / 2), (w + 2 * thickness, height, thickness)),
        ("East", (cx + w / 2 + thickness / 2, y, cz), (thickness, height, d)),
        ("West", (cx - w / 2 - thickness / 2, y, cz), (thickness, height, d)),
    ]
    return obj("Walls", children=[
        obj(name, position=p, scale=s,
            components=[*mesh(mesh_path("Block"), material("Fence")), box_collider()])
        for name, p, s in sides])


def block(name, colour, position, size, rotation=None, solid=True):
    """A rounded block of one of the prop colours; `solid` gives it the collider of its box."""
    extra = [box_collider()] if solid else []
    return obj(name, position=position, rotation=rotation, scale=size,
               components=[*mesh(mesh_path("Block"), material(colour)), *extra])


def pillar(name, colour, position, radius, height):
    """A round post standing on the ground at `position` (its foot)."""
    x, y, z = position
    return obj(name, position=(x, y + height / 2, z), scale=(2 * radius, height, 2 * radius),
               components=[*mesh(mesh_path("Post"), material(colour)),
                           component("MeshCollider")])


def crate(name, colour, position, size=0.8, mass=0.6):
    """A light box that the ball, a shot or the truck knocks over."""
    return obj(name, position=position, scale=(size, size, size), components=[
        *mesh(mesh_path("Block"), material(colour)),
        box_collider(),
        component("Rigidbody", mass=mass),
    ])


def stack(prefix, colour_cycle, base, rows, size=0.8, gap=0.04, mass=0.6):
    """A pyramid of crates: `rows` on the bottom, one fewer on each row above, centred on
    `base` along x."""
    crates = []
    n = 0
    for level in range(rows):
        count = rows - level
        for i in range(count):
            x = base[0] + (i - (count - 1) / 2) * (size + gap)
            y = base[1] + size / 2 + level * (size + gap / 2)
            crates.append(crate(f"{prefix}{n}", colour_cycle[n % len(colour_cycle)],
                                (x, y, base[2]), size, mass))
            n += 1
    return crates


# ---- the screen ----

def frame(manager, title, keys, *more, back_to="DemoMenu"):
    """The demo's canvas: Back (top left), the demo's name beside it and, under both, a plate
    with the keys the demo uses; `more` are further children of the canvas."""
    return obj("Canvas", components=[canvas()], children=[*frame_parts(manager, title, keys,
                                                                       back_to), *more])


def frame_parts(manager, title, keys, back_to="DemoMenu"):
    """Back, the name and the keys plate, for a scene whose canvas holds more (the walk)."""
    lines = keys.count("\n") + 1
    # The plate grows with the lines of the keys text, down from under the title.
    plate_top = 0.915
    plate_bottom = plate_top - 0.03 - 0.024 * lines
    return [
        back_button(manager, back_to),
        label("Title", span(0.3, 0.925, 0.96, 0.985), title, 70, TITLE_PINK),
        picture("KeysPlate", span(0.03, plate_bottom, 0.97, plate_top), "App/UI/Panel",
                "#ffffffd8", children=[
                    label("Keys", stretch(12), keys, 36, KEYS_LILAC)]),
    ]


BACK_RECT = at(0.13, 0.955, (240, 110))


def back_button(manager, scene_name, caption="Back"):
    return tap_button("Back", BACK_RECT, "App/UI/Pill", "#e7defa",
                      [binding(manager.ref("homeScript"), "Home", scene_name)], APP_PRESSED,
                      children=[label("Label", stretch(), caption, 44, KEYS_LILAC)])


def manager():
    """The scene's navigation: the same script the activities' Home buttons use."""
    return obj("DemoManager", components=[component("homeScript")])

