"""The test bench: a lit blob and the diagnostics scripts, with the buttons every activity has
(again, to the activity, home) to try the scene flow on."""

from builders import (scene, obj, component, camera, light, skinned_mesh, canvas, stretch, span,
                      at, image, binding, row)
from scenes._parts import WHITE, APP_PRESSED, label, tap_button

BUTTON_SIZE = (260, 130)
BUTTON_SPACING = 0.32  # of the panel's width, between button centres


def build():
    panel = obj("Panel", components=[
        span(0.05, 0.03, 0.95, 0.2),
        image(sprite="App/UI/Panel", color=WHITE, raycastTarget=True),
        component("activiyScript"),
        component("homeScript"),
    ])
    flow = panel.ref("activiyScript")
    home = panel.ref("homeScript")
    buttons = [  # (name, caption, colour, binding)
        ("Finish", "Again", "#ffd1e8", binding(flow, "selectScene", "apptest")),
        ("Back", "Activity", "#c9ecff", binding(home, "activityScene")),
        ("Home", "Home", "#d8f5e4", binding(home, "Home", "selection")),
    ]
    for (name, caption, colour, call), x in zip(buttons, row(len(buttons), BUTTON_SPACING, 0.5)):
        panel.add(tap_button(name, at(x, 0.5, BUTTON_SIZE), "App/UI/Pill", colour, [call],
                             APP_PRESSED,
                             children=[label("Label", stretch(), caption, 46, "#b84f86")]))
    return scene("apptest", [
        obj("Main Camera", tag="MainCamera", position=(0, 0.5, -5),
            components=[camera(fieldOfView=60, backgroundColor="#e9f6ff")]),
        obj("Light", rotation=(45, 20, 0), components=[light(intensity=1)]),
        obj("Blob", position=(0, 0.6, 0),
            components=[skinned_mesh("App/Meshes/Blob", "App/Materials/Blob")]),
        obj("Diagnostics", components=[component("testScene"), component("teste")]),
        obj("Canvas", components=[canvas()], children=[
            label("Title", span(0.05, 0.86, 0.95, 0.95), "Test bench", 90, "#5a86c0"),
            panel,
        ]),
    ])
