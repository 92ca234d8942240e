"""The demo menu, reached from the selection screen's Demos button: a card for each demo scene
(a ball, a truck, a walk in first person, a walker in third person) and Back to the selection
screen. Demos load at once, as the activities' Home buttons do: no loading screen, no ad."""

from builders import scene, obj, camera, light, canvas, stretch, span, at, binding
from scenes import _demo as demo
from scenes._parts import WHITE, APP_PRESSED, label, picture, tap_button

# (button, scene, caption, what it shows, card colour)
DEMOS = [
    ("Ball", "DemoBall", "Ball", "Roll a ball round the yard,\norbit the camera, shoot", "#ffc2df"),
    ("Truck", "DemoTruck", "Truck", "Drive a truck, dent it on the cones,\nmend it on the pad",
     "#c9ecff"),
    ("Walk", "DemoWalk", "Walk", "Walk through the garden\nin first person", "#bdebd9"),
    ("Walker", "DemoWalker", "Walker", "Lead a little walker about,\nthe camera behind",
     "#dccbff"),
]
CARD_SIZE = (880, 250)
CARD_TOP, CARD_STEP = 0.68, 0.155  # centre of the first card and the step down, of the height
CAPTION_PINK = "#a8437a"
DETAIL_PURPLE = "#8a6a9a"


def card(manager, name, scene_name, caption, detail, colour, y):
    return tap_button(
        name, at(0.5, y, CARD_SIZE), "App/UI/Card", colour,
        [binding(manager.ref("homeScript"), "Home", scene_name)], APP_PRESSED,
        children=[
            picture("Blob", at(0.11, 0.5, 120), "App/UI/Round", "#ffffffb0"),
            label("Label", span(0.2, 0.52, 0.98, 0.94), caption, 64, CAPTION_PINK),
            label("Detail", span(0.2, 0.06, 0.98, 0.54), detail, 36, DETAIL_PURPLE),
        ])


def build():
    manager = demo.manager()
    cards = obj("Demos", components=[stretch()], children=[
        card(manager, name, scene_name, caption, detail, colour, CARD_TOP - i * CARD_STEP)
        for i, (name, scene_name, caption, detail, colour) in enumerate(DEMOS)])
    return scene("DemoMenu", [
        obj("Main Camera", tag="MainCamera", position=(0, 0, -6),
            components=[camera(fieldOfView=60, backgroundColor=demo.SKY)]),
        obj("Light", rotation=(50, -30, 0), components=[light(color="#fff4fa", intensity=1.1)]),
        manager,
        obj("Canvas", components=[canvas()], children=[
            picture("Backdrop", stretch(), "App/UI/Backdrop", WHITE),
            demo.back_button(manager, "selection"),
            label("Title", span(0.05, 0.84, 0.95, 0.93), "Demos", 110, demo.TITLE_PINK),
            label("Subtitle", span(0.06, 0.775, 0.94, 0.84),
                  "Try them with the keyboard and mouse", 50, "#9b7fc9"),
            cards,
        ]),
    ])
