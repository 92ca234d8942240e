"""UI components and binding records (docs/render-audio-ui.md, "UI").

Rect helpers say where an element hangs in its parent: `stretch` fills it, `span` hangs the
corners at fractions of it, `at` pins a fixed size at one point of it.
"""

from .tree import Component, Ref
from .components import _given

_NO_ARG = object()


def canvas(*, sortingOrder=None, enabled=None):
    """The root of a UI tree, covering the whole virtual screen."""
    return _given("Canvas", enabled, sortingOrder=sortingOrder)


def ui_rect(anchorMin, anchorMax=None, *, anchoredPosition=(0, 0), sizeDelta=(0, 0),
            pivot=None):
    """A UIRect; `anchorMax` defaults to `anchorMin` (a point anchor)."""
    fields = {"anchorMin": list(anchorMin),
              "anchorMax": list(anchorMax if anchorMax is not None else anchorMin)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    fields["anchoredPosition"] = list(anchoredPosition)
    fields["sizeDelta"] = list(sizeDelta)
    return Component("UIRect", **fields)


def stretch(margin=0):
    """Fills the parent rect, less `margin` pixels on every side."""
    return span(0, 0, 1, 1, margin)


def span(x0, y0, x1, y1, margin=0):
    """Corners at fractions of the parent rect: (x0, y0) bottom-left, (x1, y1) top-right."""
    return ui_rect((x0, y0), (x1, y1), sizeDelta=(-2 * margin, -2 * margin))


def at(x, y, size, offset=(0, 0)):
    """A rect of `size` pixels ([w, h], or one number for a square) centred at the fraction
    (x, y) of the parent rect, moved by `offset` pixels."""
    w, h = (size, size) if isinstance(size, (int, float)) else size
    return ui_rect((x, y), anchoredPosition=offset, sizeDelta=(w, h))


def image(*, sprite=None, color=None, imageType=None, fillMethod=None, fillAmount=None,
          fillClockwise=None, preserveAspect=None, raycastTarget=None, enabled=None):
    """An Image: a colour, or a sprite tinted by it; `raycastTarget` makes it take touches."""
    return _given("Image", enabled, sprite=sprite, color=color, imageType=imageType,
                  fillMethod=fillMethod, fillAmount=fillAmount, fillClockwise=fillClockwise,
                  preserveAspect=preserveAspect, raycastTarget=raycastTarget)


def text(text, *, fontSize=None, font=None, color=None, alignment=None, raycastTarget=None,
         enabled=None):
    """A Text; `fontSize` in pixels of the virtual screen."""
    return _given("Text", enabled, text=text, fontSize=fontSize, font=font, color=color,
                  alignment=alignment, raycastTarget=raycastTarget)


def button(*, onPointerDown=None, onPointerUp=None, onClick=None, interactable=None,
           normalColor=None, pressedColor=None, disabledColor=None, enabled=None):
    """A Button; each event is a list of `binding` records."""
    return _given("Button", enabled, interactable=interactable, onPointerDown=onPointerDown,
                  onPointerUp=onPointerUp, onClick=onClick, normalColor=normalColor,
                  pressedColor=pressedColor, disabledColor=disabledColor)


def dropdown(options, *, value=None, itemHeight=None, onValueChanged=None, enabled=None):
    """A Dropdown; `onValueChanged` methods get the new index."""
    return _given("Dropdown", enabled, options=list(options), value=value,
                  itemHeight=itemHeight, onValueChanged=onValueChanged)


def binding(target, method, arg=_NO_ARG):
    """One binding record: call `method` on `target` (a component reference: `obj.ref("T")`
    or "/Path:T") with `arg`, which is left out for a method that takes none."""
    if isinstance(target, Ref) and not target.component:
        raise ValueError(f"binding {method}: name the target's component type")
    record = {"target": target, "method": method}
    if arg is not _NO_ARG:
        record["arg"] = arg
    return record


def object_arg(target):
    """A binding argument naming an object or component: `{"object": "/Bowl/slime"}`."""
    return {"object": target}


def asset_arg(key):
    """A binding argument naming an asset: a scene asset key or a resource path."""
    return {"asset": key}
