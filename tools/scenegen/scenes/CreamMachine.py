"""Cream machine: the cream rig on its own, on a pastel counter, to try and test the machine
away from the donut activity that hosts it. Two controls stand in for that activity: "More
cream" shows the cream button for the next pass, "Result" opens the result pop-up; and a Home
pill leads back to the selection screen.
"""

from builders import scene, asset, obj, component, this, camera, light, mesh, at, binding
from scenes import _workshop as ws
from scenes import _cream as cr
from scenes._workshop import mat, shape

# The camera looks down on the cone from the front: the machine's whole round, every ring and
# the cone's stand stay between the rig's top bar and the bottom panel of a portrait screen.
CAMERA = (0, 13.6, -14)
PITCH = 30
FIELD_OF_VIEW = 60
BACKGROUND = "#fde6f0"
COUNTER_TOP = 0

# A material's texture is a resource, read when it is first drawn.
SPRINKLES = "CreamGame/Textures/Sprinkles"

ASSETS = {
    "counter": shape("box", size=[14, 0.6, 9], rounding=0.15, segments=2),
    "counterEdge": shape("box", size=[14.2, 0.2, 0.3], rounding=0.08, segments=2),
    "counterTop": mat("#ffe2ee", gloss=0.35, smooth=0.4),
    "counterTrim": mat("#ffc7de", gloss=0.5, smooth=0.5),
    "jar": shape("cylinder", radius=0.45, height=1.2, rounding=0.1),
    "jarFill": shape("cylinder", radius=0.4, height=0.8, rounding=0.06),
    "jarLid": shape("cylinder", radius=0.49, height=0.16, rounding=0.06),
    "jarKnob": shape("sphere", radius=0.12, segments=16, rings=8),
    "glass": mat("#f4faff66", gloss=0.95, smooth=0.95),
    "sprinkles": {"type": "Material", "color": "#ffffff", "texture": SPRINKLES,
                  "glossiness": 0.5, "smoothness": 0.5, "shader": "plain"},
    "mint": mat("#bff0dc", gloss=0.7, smooth=0.7),
}


def counter():
    return obj("Counter", children=[
        obj("Top", position=(0, COUNTER_TOP - 0.3, 1.5), components=mesh("counter", "counterTop")),
        obj("Edge", position=(0, COUNTER_TOP - 0.05, -3.0),
            components=mesh("counterEdge", "counterTrim")),
    ])


def sprinkle_jar():
    """A jar of sprinkles beside the cone's stand, left of the cream button."""
    return obj("SprinkleJar", position=(-3.6, COUNTER_TOP, 0.9), children=[
        obj("Sprinkles", position=(0, 0.42, 0), components=mesh("jarFill", "sprinkles")),
        obj("Glass", position=(0, 0.6, 0), components=mesh("jar", "glass")),
        obj("Lid", position=(0, 1.26, 0), components=mesh("jarLid", "mint"), children=[
            obj("Knob", position=(0, 0.14, 0), components=mesh("jarKnob", "counterTrim"))]),
    ])


def controls():
    """The stand-ins for the donut activity, and the way home."""
    rig_ui = "/CreamGame/Canvas"
    p = ws.panel("Controls", scripts=[component("homeScript")])
    for name, caption, panel, x in (("MoreCream", "More cream", f"{rig_ui}/creamBtn1", 0.19),
                                    ("Result", "Result", f"{rig_ui}/ResultPopUp", 0.5)):
        p.add(ws.pill(name, at(x, 0.5, (300, 130)), ws.NEXT_PINK,
                      [binding(this("panelSwitch"), "open")], caption,
                      scripts=[component("panelSwitch", panel=panel)], caption_size=48))
    p.add(ws.pill("Home", at(0.81, 0.5, (300, 130)), ws.HOME_BLUE,
                  [binding(p.ref("homeScript"), "Home", "selection")], "Home", caption_size=48))
    return p


def build():
    dots = asset(SPRINKLES, {"type": "Texture", "kind": "dots", "width": 192, "height": 96,
                             "color": "#ff7ab8", "background": "#fff3b8", "spacing": 12,
                             "dotRadius": 3})
    return [dots, scene("CreamMachine", [
        obj("Main Camera", tag="MainCamera", position=CAMERA, rotation=(PITCH, 0, 0),
            components=[camera(fieldOfView=FIELD_OF_VIEW, backgroundColor=BACKGROUND)]),
        obj("Light", rotation=(45, -30, 0), components=[light(color="#fff6ee", intensity=1.15)]),
        counter(),
        sprinkle_jar(),
        cr.rig_instance((0, COUNTER_TOP, 0)),
        ws.ui(controls()),
    ], assets=ASSETS)]
