"""The workshop every activity happens in: camera, light, the shelf, the bowl, the glitter the
sparkle gift pours on the slime, and the bottom panels (next activity and home, the colour
dots); with the slime colours of the game."""

import math

from builders import (obj, component, camera, light, mesh, skinned_mesh, particle_system,
                      canvas, stretch, span, at, image, button, binding, slots)
from scenes._parts import WHITE, ACTIVITY_PRESSED, label, tap_button

# The slime colours, in the order the colour scripts number them: (material, dot colour).
SLIMES = [
    ("Pink", "#ff9ccf"),
    ("Lavender", "#c8a8ff"),
    ("Mint", "#9ff0cf"),
    ("Sky", "#9dd6ff"),
    ("Lemon", "#fff09a"),
    ("Peach", "#ffbf9e"),
    ("Galaxy", "#b58cff"),
]
SLIME_MATERIALS = [f"Slime/Materials/{name}" for name, _ in SLIMES]

TITLE_PINK = "#d0679f"
CAPTION_PINK = "#c2548f"
NEXT_PINK = "#ffd1e8"
HOME_BLUE = "#c9ecff"

# Where a slime sits in the bowl, and how it is squashed to fill it.
SLIME_POSITION = (0, 0.1, 0)
SLIME_SCALE = (1.5, 0.8, 1.5)
SLIME_SQUASH = [40, 0]

PANEL_RECT = (0.04, 0.09, 0.96, 0.24)  # above the banner strip
PANEL_PILL = (360, 150)
PANEL_GRID_ROW = 118  # the height of a pill where the panel holds two rows
DOT_SIZE = 112

# Where an activity's tool buttons show: one spot, big, just above the banner strip.
HOLD_BUTTON_RECT = at(0.5, 0.17, (720, 190))
HOLD_BUTTON_COLOUR = NEXT_PINK


def camera_and_light():
    return [
        obj("Main Camera", tag="MainCamera", position=(0, 0.6, -8),
            components=[camera(fieldOfView=60, backgroundColor="#fde8f1")]),
        obj("Light", rotation=(45, -30, 0), components=[light(color="#fff6ee", intensity=1.15)]),
    ]


def shelf():
    return obj("Shelf", position=(0, 1.62, 0.3), scale=(0.92, 0.6, 0.4),
               components=mesh("Slime/Meshes/Table", "Slime/Materials/Table"))


def bowl(*slimes):
    return obj("Bowl", position=(0, -0.9, 0), scale=(1.25, 1.25, 1.25),
               components=mesh("Slime/Meshes/Bowl", "Slime/Materials/Bowl"), children=slimes)


def slime(name, material, tag=None, active=None, extra=()):
    """A slime blob in the bowl; `extra` components follow its renderer."""
    return obj(name, tag=tag, active=active, position=SLIME_POSITION, scale=SLIME_SCALE,
               components=[skinned_mesh("Slime/Meshes/Blob", material,
                                        blendShapeWeights=SLIME_SQUASH), *extra])


def sparkle_glitter():
    """The glitter that falls on the slime for the rest of a run once sparkles were given."""
    glitter = obj("Glitter", active=False, position=(0, -0.45, -0.25), rotation=(-90, 0, 0),
                  components=[particle_system(
                      playOnAwake=True, loop=True, duration=1, rate=24, burst=12, lifetime=1.4,
                      speed=0.7, startSize=0.09, startColor="#ffcf3f", gravity=-0.15,
                      coneAngle=80, maxParticles=150, seed=11)])
    return obj("SparkleGlitter", components=[component("sparkleGift", glitter=[glitter.ref()])],
               children=[glitter])


def title(words):
    return label("Title", span(0.1, 0.86, 0.9, 0.96), words, 72, TITLE_PINK)


def pill(name, rect, colour, on_click, caption, scripts=(), caption_size=56):
    """A pill button, its caption in a child named Text."""
    return tap_button(name, rect, "Slime/UI/Pill", colour, on_click, ACTIVITY_PRESSED,
                      scripts=scripts,
                      children=[label("Text", stretch(), caption, caption_size, CAPTION_PINK)])


def panel(name, children=(), scripts=()):
    """A bottom panel; it takes touches so none falls through to the workshop behind it."""
    return obj(name, components=[
        span(*PANEL_RECT),
        image(sprite="Slime/UI/Panel", color=WHITE, raycastTarget=True),
        *scripts,
    ], children=children)


def hold_button(name, rect, colour, script, press, release, caption, caption_size=60):
    """A tool button held down: `press` on the finger's down, `release` on its up (wherever
    the finger is then), both on `script`; a button that runs its stage from one press has
    no `release`. Hidden until its stage shows it."""
    ups = {} if release is None else {"onPointerUp": [binding(script, release)]}
    return obj(name, active=False, components=[
        rect,
        image(sprite="Slime/UI/Pill", color=colour, raycastTarget=True),
        button(onPointerDown=[binding(script, press)], **ups, normalColor=WHITE,
               pressedColor=ACTIVITY_PRESSED),
    ], children=[label("Text", stretch(), caption, caption_size, CAPTION_PINK)])


def activity_panel(next_button, next_caption, next_scene, more=()):
    """Shown when the slime is done: on to the next activity (or to any of `more`, given as
    (button, caption, scene)), or home. The pills share the panel in equal slots."""
    p = panel("activityPanel",
              scripts=[component("activiyScript"), component("homeScript")])
    onward = [(next_button, next_caption, next_scene), *more]
    count = len(onward) + 1
    if count <= 3:
        places = [(x, 0.5) for x in ([0.3, 0.7] if not more else slots(count))]
        size = PANEL_PILL if not more else (280, 140)
        caption_size = 56 if not more else 48
    else:
        # Four or more do not fit side by side with readable captions: rows of two.
        rows = -(-count // 2)
        ys = list(reversed(slots(rows)))
        places = [(x, ys[i // 2]) for i, x in zip(range(count), [0.27, 0.73] * rows)]
        size = (420, PANEL_GRID_ROW)
        caption_size = 46
    for (button_name, caption, scene_name), (x, y) in zip(onward, places):
        p.add(pill(button_name, at(x, y, size), NEXT_PINK,
                   [binding(p.ref("activiyScript"), "selectScene", scene_name)], caption,
                   caption_size=caption_size))
    x, y = places[count - 1]
    p.add(pill("Home", at(x, y, size), HOME_BLUE,
               [binding(p.ref("homeScript"), "Home", "selection")], "Home",
               caption_size=caption_size))
    return p


def colour_dots(name, first_number, script, method):
    """A dot per slime colour, in equal slots across a panel; dot i calls
    `method(first_number + i)` on `script`."""
    dots = panel(name)
    for i, ((_, colour), x) in enumerate(zip(SLIMES, slots(len(SLIMES)))):
        number = first_number + i
        dots.add(obj(f"Color{number}", components=[
            at(x, 0.5, DOT_SIZE),
            image(sprite="Slime/UI/Dot", color=colour, raycastTarget=True),
            button(onClick=[binding(script, method, number)], normalColor=WHITE,
                   pressedColor=ACTIVITY_PRESSED),
        ]))
    return dots


def dot_x(index):
    """Where dot `index` of colour_dots sits across its panel."""
    return slots(len(SLIMES))[index]


def ui(*children):
    return obj("Canvas", components=[canvas()], children=children)


# ---- what the jar activities build their workshops from ----

def mat(colour, shader="plain", gloss=0.85, smooth=0.8, texture=None):
    """A material description for a scene's own assets."""
    m = {"type": "Material", "color": colour, "glossiness": gloss, "smoothness": smooth,
         "shader": shader}
    if texture:
        m["texture"] = texture
    return m


def shape(kind, blend=None, **params):
    """A mesh description; `blend` = (kind, amount) gives it blend shape 0."""
    m = {"type": "Mesh", "shape": kind, **params}
    if blend:
        m["blendShapes"] = [{"kind": blend[0], "amount": blend[1]}]
    return m


def kinematic(mass=1, **more):
    """A body that rides with its jar until the activity lets it fall."""
    return component("Rigidbody", mass=mass, isKinematic=True, useGravity=False, **more)


def find(node, name):
    """The first object of that name below `node`, depth first."""
    for child in node.children:
        if child.name == name:
            return child
        found = find(child, name) if child.children else None
        if found:
            return found
    return None


def marks(name, places):
    """Markers (camera places, work places): (name, position, rotation or None)."""
    return obj(name, children=[obj(n, position=p, rotation=r) for n, p, r in places])


# ---- turns in the engine's Euler order, for working out where tilted things end up ----

def turn(v, degrees):
    """v turned by Euler degrees in the engine's order (Z, then X, then Y)."""
    x, y, z = v
    ax, ay, az = (math.radians(a) for a in degrees)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return (x, y, z)


def euler(m):
    """The Euler degrees, in the engine's order (R = Ry Rx Rz), of the rotation matrix m given
    by its rows."""
    ex = math.degrees(math.asin(max(-1.0, min(1.0, -m[1][2]))))
    ey = math.degrees(math.atan2(m[0][2], m[2][2]))
    ez = math.degrees(math.atan2(m[1][0], m[1][1]))
    return (ex, ey, ez)


def euler_of_axes(x_axis, y_axis, z_axis):
    """The Euler degrees of the turn that takes the local axes to these world directions."""
    return euler([[x_axis[i], y_axis[i], z_axis[i]] for i in range(3)])


def upright_in(degrees):
    """The local rotation that leaves a child level in the world while its parent is turned
    by `degrees`: a pour then runs straight down."""
    # The inverse turn is the transpose: its row i is axis i turned.
    return euler([turn(axis, degrees) for axis in ((1, 0, 0), (0, 1, 0), (0, 0, 1))])


def add(a, b, scale=1.0):
    """a + b * scale, component by component."""
    return tuple(p + q * scale for p, q in zip(a, b))
