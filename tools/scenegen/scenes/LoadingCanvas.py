"""The loading screen, a prefab the app lays over the game while a scene loads: a blob, a
title and a bar that LoadingScreen fills with the load's progress."""

from builders import prefab, obj, component, audio_source, canvas, stretch, span, at, image
from scenes._parts import WHITE, picture, label

SORTING_ORDER = 10  # above every scene's own canvas
BAR_SIZE = (800, 80)
BAR_INSET = 8  # the fill sits this many pixels inside the bar's rim


def build():
    fill = obj("Fill", components=[
        stretch(BAR_INSET),
        image(sprite="App/UI/BarFill", color=WHITE, imageType="filled", fillMethod="horizontal",
              fillAmount=0, raycastTarget=False),
    ])
    return prefab("LoadingCanvas", obj("LoadingCanvas", components=[
        canvas(sortingOrder=SORTING_ORDER),
        component("LoadingScreen", fillBar=fill.ref()),
        audio_source("App/Sounds/Ready", playOnAwake=True, volume=0.5),
    ], children=[
        # The backdrop takes every touch: nothing under the loading screen reacts.
        picture("Backdrop", stretch(), "App/UI/Backdrop", WHITE, takes_touches=True),
        picture("Blob", at(0.5, 0.58, 300), "App/UI/Round", "#ffa8d6"),
        label("Title", span(0.05, 0.42, 0.95, 0.5), "Mixing your slime...", 76, "#d0579a"),
        picture("Bar", at(0.5, 0.34, BAR_SIZE), "App/UI/BarBack", WHITE, children=[fill]),
    ]))
