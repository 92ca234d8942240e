"""Pieces every screen of the game is made of: centred labels, pictures, and tinted buttons
with their label, in the two looks of the game (the app's screens and the activities)."""

from builders import obj, image, text, button

WHITE = "#ffffff"

# The tint a button takes while pressed: the app's screens and the activities each have one.
APP_PRESSED = "#ead9e3"
ACTIVITY_PRESSED = "#e6d6e0"


def label(name, rect, words, size, colour, font=None, **keys):
    """Centred text that takes no touches, so a touch on it reaches the button under it."""
    return obj(name, components=[
        rect,
        text(words, fontSize=size, font=font, color=colour, alignment="middleCenter",
             raycastTarget=False),
    ], **keys)


def picture(name, rect, sprite, colour, takes_touches=False, **keys):
    """A tinted sprite; one that takes touches blocks what lies under it."""
    return obj(name, components=[rect, image(sprite=sprite, color=colour,
                                             raycastTarget=takes_touches)], **keys)


def tap_button(name, rect, sprite, colour, on_click, pressed, scripts=(), children=()):
    """A button drawn as a tinted sprite; `scripts` sit between its image and its Button, so
    a binding may name them on this object."""
    return obj(name, components=[
        rect,
        image(sprite=sprite, color=colour, raycastTarget=True),
        *scripts,
        button(onClick=on_click, normalColor=WHITE, pressedColor=pressed),
    ], children=children)
