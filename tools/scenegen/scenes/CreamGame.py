"""The cream-machine game's own files: the six flavour materials, the cream piece the pool
copies, the ten levels, and the rig: a pastel soft-serve machine hanging over a waffle cone
with four rings of cream to lay, the piece pool, the pouring sound, the objects that wire the
game at start, and its own canvas (level caption and picture, smoothness choice, the cream
button and the two pop-ups). A scene places the rig with _cream.rig_instance().
"""

from builders import (prefab, asset, obj, component, this, mesh, skinned_mesh, audio_source,
                      canvas, stretch, span, at, image, text, button, dropdown, binding,
                      asset_arg)
from scenes import _workshop as ws
from scenes._parts import WHITE, ACTIVITY_PRESSED, label
from scenes._workshop import mat, shape
from scenes import _cream as cr

# ---- the levels: only these flavour runs (layers 0..3) can be laid by some order of
# releases, since the button lays banana, then blueberry, then strawberry for good ----
A = ["BANANA", "BLUEBERRY", "STRAWBERRY", "STRAWBERRY"]
B = ["BLUEBERRY", "BLUEBERRY", "STRAWBERRY", "STRAWBERRY"]
C = ["BANANA", "STRAWBERRY", "STRAWBERRY", "STRAWBERRY"]
D = ["BLUEBERRY", "STRAWBERRY", "STRAWBERRY", "STRAWBERRY"]
E = ["STRAWBERRY"] * 4
CHERRY = "#ff4f6d"
# (layers, picture background, topping), for levels 1..10.
LEVELS = [
    (A, "#ffe3ef", CHERRY),
    (B, "#e2f0ff", CHERRY),
    (C, "#fff2d6", CHERRY),
    (D, "#e2fbef", CHERRY),
    (E, "#efe6ff", CHERRY),
    (C, "#ffd9c7", "#7b5cff"),
    (E, "#c9ecff", "#ffb13d"),
    (B, "#ffd1e8", "#4fc995"),
    (D, "#f0ffc2", "#ff73b4"),
    (A, "#e0d4ff", "#8a5a44"),
]
WAFFLE = "#e7b276"

# ---- looks ----
PINK_TEXT = ws.CAPTION_PINK
BODY = "#ffcfe3"
TRIM = "#bff0dc"
SILVER = "#eef1f6"
DIM = "#5a2a4a8c"
CARD = "#fffafc"

ASSETS = {
    # the ice cream
    "cone": shape("cone", radius=cr.CONE_RADIUS, height=cr.CONE_HEIGHT, rounding=0.12,
                  segments=48, rings=24),
    "coneRim": shape("torus", radius=cr.CONE_RADIUS - 0.06, tubeRadius=0.17, segments=48,
                     sides=12),
    "creamBase": shape("sphere", radius=0.5, segments=48, rings=24),
    "stand": shape("cylinder", radius=1.15, height=1.3, rounding=0.22, segments=40),
    "standRing": shape("torus", radius=1.0, tubeRadius=0.14, segments=40, sides=12),
    # the machine
    "body": shape("box", size=[1.5, 1.2, 1.15], rounding=0.3, segments=6),
    "band": shape("box", size=[1.32, 0.16, 0.06], rounding=0.025, segments=2),
    "hopper": shape("cylinder", radius=0.46, height=0.72, rounding=0.08, segments=32),
    "hopperCream": shape("cylinder", ["squash", 0.6], radius=0.4, height=0.56,
                         rounding=0.18, segments=32),
    "hopperRing": shape("torus", radius=0.46, tubeRadius=0.07, segments=32, sides=10),
    "lid": shape("cylinder", radius=0.52, height=0.14, rounding=0.06, segments=32),
    "knob": shape("sphere", radius=0.13, segments=20, rings=10),
    "collar": shape("cylinder", radius=0.24, height=0.14, rounding=0.05, segments=24),
    "spout": shape("cone", radius=0.2, height=0.42, rounding=0.05, segments=8, rings=6),
    "leverMount": shape("box", size=[0.22, 0.16, 0.12], rounding=0.05, segments=2),
    "leverRod": shape("capsule", radius=0.055, height=0.6, segments=12, rings=6),
    "leverKnob": shape("sphere", radius=0.14, segments=20, rings=10),
    # materials of the rig alone
    "waffle": mat(WAFFLE, gloss=0.25, smooth=0.3),
    "waffleDark": mat("#d39a5c", gloss=0.3, smooth=0.35),
    # The waffle's lattice: two layers of lines winding round the cone in opposite ways.
    **{f"lattice{i}": {"type": "Material", "color": WHITE,
                       "texture": f"CreamGame/Textures/Lattice{i}", "glossiness": 0.2,
                       "smoothness": 0.3, "shader": "plain"} for i in (1, 2)},
    "pinkBody": mat(BODY, gloss=0.7, smooth=0.7),
    "trim": mat(TRIM, gloss=0.7, smooth=0.7),
    "silver": mat(SILVER, gloss=0.95, smooth=0.95),
    "glass": mat("#f4faff66", gloss=0.95, smooth=0.95),
    # Matte beside the glossy pieces, so the laid cream stands out from what it lies on.
    "baseCream": mat("#fcebcb", gloss=0.35, smooth=0.45),
    "standPink": mat("#ffb8d6", gloss=0.5, smooth=0.5),
    # sprites of its UI
    # Nine-sliced, so a card of any shape keeps round corners of one size.
    "card": {"type": "Sprite", "kind": "rounded-rect", "width": 256, "height": 256,
             "color": WHITE, "radius": 56, "border": [64, 64, 64, 64]},
    "round": {"type": "Sprite", "kind": "circle", "width": 256, "height": 256, "color": WHITE},
}


def materials():
    return [asset(cr.MATERIAL[flavour], mat(colour, "slime", gloss=0.8, smooth=0.78))
            for flavour, _, colour in cr.FLAVOURS]


def lattice_textures():
    # Lines at a slant in the cone's uvs wind round it; each is a see-through layer.
    return [asset(f"CreamGame/Textures/Lattice{i}", {
        "type": "Texture", "kind": "stripes", "width": 256, "height": 256,
        "color": "#b9783a70", "color2": "#b9783a00", "stripeWidth": 5, "angle": angle})
        for i, angle in ((1, 45), (2, -45))]


def pour_sound():
    return asset("CreamGame/Sounds/Pour", {"type": "AudioClip", "kind": "squish", "seconds": 1.2,
                                           "frequency": 110, "wetness": 0.9, "volume": 0.5})


def piece_prefab():
    # Authored small: the controller grows it to half size as it leaves the nozzle. At full
    # size a dab is 0.76 across, so laid pieces are 0.38: dabs at 0.75 apart, a rope at 0.08.
    return prefab(cr.PIECE, obj("CreamPiece", scale=(0.1, 0.1, 0.1), components=[
        component("CreamPiece", IsActive=False),
        *mesh("dab", cr.MATERIAL["VANILLA"]),
    ]), assets={"dab": shape("cone", radius=0.38, height=0.6, rounding=0.2, segments=24,
                             rings=10)})


def level_picture(layers, background, topping):
    return {"type": "Sprite", "kind": "tiers", "width": 256, "height": 320,
            "colors": [cr.COLOUR[f] for f in layers], "coneColor": WAFFLE,
            "topping": topping, "background": background}


def levels():
    return [asset(f"LevelDatas/Level{n}", {
        "type": "LevelData", "LevelIndex": n,
        "LevelImage": level_picture(layers, background, topping),
        "CreamInfos": [{"Layer": i, "CreamType": f} for i, f in enumerate(layers)],
    }) for n, (layers, background, topping) in enumerate(LEVELS, start=1)]


# ---- the rig ----

def lever(name, x, knob):
    """A lever on the machine's front; its origin is the pivot the game tilts it about."""
    return obj(name, position=(x, 0.62, -0.64), children=[
        obj("Mount", components=mesh("leverMount", "trim")),
        obj("Rod", position=(0, 0.3, -0.02), components=mesh("leverRod", "silver")),
        obj("Knob", position=(0, 0.62, -0.02), components=mesh("leverKnob", knob)),
    ])


def machine():
    """The machine's body, hopper, nozzle and levers; its components come with the rig, which
    knows the cream button."""
    return obj("Machine", position=cr.machine_start(), children=[
        obj("Body", position=(0, 0.6, 0), components=mesh("body", "pinkBody")),
        obj("Band", position=(0, 0.32, -0.58), components=mesh("band", "trim")),
        obj("Collar", position=(0, 0.02, 0), components=mesh("collar", "trim")),
        # The pieces leave from the nozzle's origin, inside the spout it carries.
        obj("IceCreamFilter", position=(0, -cr.NOZZLE_DROP + 0.21, 0), rotation=(0, 0, 180),
            components=mesh("spout", "silver")),
        # The cream in the hopper's window, which a press gives its flavour's material.
        obj("HopperCream", position=(0, 1.42, 0), components=[
            skinned_mesh("hopperCream", cr.MATERIAL["VANILLA"], blendShapeWeights=[0])]),
        obj("Hopper", position=(0, 1.55, 0), components=mesh("hopper", "glass")),
        obj("HopperRing", position=(0, 1.22, 0), components=mesh("hopperRing", "trim")),
        obj("Lid", position=(0, 1.96, 0), components=mesh("lid", "trim"), children=[
            obj("Knob", position=(0, 0.14, 0), components=mesh("knob", "pinkBody"))]),
        lever("ChocolateStick", -0.42, cr.MATERIAL["CHOCOLATE"]),
        lever("VanillaStick", 0.42, cr.MATERIAL["VANILLA"]),
    ])


def ice_cream():
    layers = [obj(f"Layer{i}", position=(0, height, 0), components=[
        component("BezierSpline", points=cr.ring_points(radius), loop=True),
        component("CreamSpline", CreamInfo={"Layer": i, "CreamType": "NONE"}),
    ]) for i, (radius, height) in enumerate(cr.RINGS)]
    base_width = 2 * (cr.CONE_RADIUS - 0.08)
    core_width = 2 * cr.CORE_RADIUS
    return obj("IceCream", position=(0, cr.RIM, 0), components=[component("IceCreamBase")],
               children=[
                   *layers,
                   obj("Cone", position=(0, -cr.CONE_HEIGHT / 2, 0), rotation=(0, 0, 180),
                       components=mesh("cone", "waffle", "lattice1", "lattice2")),
                   obj("ConeRim", components=mesh("coneRim", "waffleDark")),
                   obj("CreamBase", scale=(base_width, 2 * cr.BASE_HEIGHT, base_width),
                       components=mesh("creamBase", "baseCream")),
                   # The swirl's core, which the rings wind round: the laid cream reads as one
                   # tower rather than hoops in a bowl.
                   obj("CreamCore", scale=(core_width, 2 * cr.CORE_HEIGHT, core_width),
                       components=mesh("creamBase", "baseCream")),
               ])


def stand():
    return obj("ConeStand", position=(0, 0.65, 0), components=mesh("stand", "standPink"),
               children=[obj("Ring", position=(0, 0.62, 0), components=mesh("standRing", "trim"))])


def pool():
    fields = {f"_{name[0].lower()}{name[1:]}Material": cr.MATERIAL[flavour]
              for flavour, name, _ in cr.FLAVOURS}
    return obj("CreamPiecePoolManager", components=[component("CreamPiecePoolManager", **fields)])


def sound_fx():
    return obj("SoundFx", components=[audio_source("CreamGame/Sounds/Pour", loop=True,
                                                   playOnAwake=False, volume=0.6)])


def pill_button(name, rect, colour, on_click, caption, size=52):
    return ws.pill(name, rect, colour, on_click, caption, caption_size=size)


def level_view():
    """The progress bar and its caption, and the smoothness choice under them."""
    fill = obj("Fill", components=[
        span(0, 0, 1, 1, 10),
        image(sprite="Slime/UI/Pill", color="#ff9fc8", imageType="filled",
              fillMethod="horizontal", fillAmount=0)])
    bar = obj("ProgressBar", components=[
        span(0, 0.55, 1, 1),
        image(sprite="Slime/UI/Pill", color="#ffe3ef")], children=[
        fill,
        label("ProgressText", stretch(), "Swirl to match!", 40, PINK_TEXT),
    ])
    choice = obj("Smoothness", components=[
        span(0.42, 0, 1, 0.42),
        image(sprite="Slime/UI/Pill", color=WHITE, raycastTarget=True),
        dropdown(["Normal", "High", "Very high"], value=2),
        component("SmoothnessSettings"),
    ])
    view = obj("LevelView", components=[span(0.33, 0.81, 0.97, 0.925)],
               children=[bar, label("SmoothnessLabel", span(0, 0, 0.42, 0.42), "Smoothness", 38,
                                    PINK_TEXT), choice])
    view.components.append(component("PlayerView", _progressBar=fill.ref("Image"),
                                     _progressText=bar.child("ProgressText").ref("Text")))
    return view


def card_image():
    return image(sprite="card", color=CARD, imageType="sliced")


def level_card():
    picture = obj("LevelPicture", components=[
        span(0.08, 0.2, 0.92, 0.96), image(sprite=None, color=WHITE, preserveAspect=True)])
    return obj("LevelCard", components=[
        span(0.03, 0.785, 0.28, 0.925), card_image()], children=[
        picture,
        label("Target", span(0, 0.02, 1, 0.2), "Target", 36, PINK_TEXT),
    ])


def match_popup():
    popup = obj("MatchPopUp", active=False)
    big = obj("Picture", components=[span(0.1, 0.2, 0.9, 0.92),
                                     image(color=WHITE, preserveAspect=True)])
    popup.components = [stretch(), image(color=DIM, raycastTarget=True),
                        component("MatchPopUp", _matchImage=big.ref("Image"))]
    popup.add(obj("Card", components=[at(0.5, 0.55, (760, 1000)),
                                      card_image()], children=[
        big,
        pill_button("Close", at(0.5, 0.1, (300, 120)), ws.HOME_BLUE,
                    [binding(popup.ref("MatchPopUp"), "Close")], "Close"),
    ]))
    return popup


def cream_button(machine_node):
    b = obj("creamBtn1", active=False, components=[
        # Beside the cone's narrow foot, clear of the cone and every ring.
        at(0.83, 0.31, 280),
        image(sprite="round", color="#ffb3d4", raycastTarget=True),
        component("CreamButton", CreamType="CHOCOLATE",
                  creamMachineMovementController=machine_node.ref(
                      "CreamMachineMovementController"),
                  cc=machine_node.ref("CreamMachineCreamController")),
        button(onPointerDown=[binding(this("CreamButton"), "OnPointerClicked",
                                      asset_arg(cr.MATERIAL["VANILLA"]))],
               onPointerUp=[binding(this("CreamButton"), "OnPointerReleased")],
               normalColor=WHITE, pressedColor=ACTIVITY_PRESSED),
    ], children=[label("Text", stretch(30), "Hold for cream!", 50, WHITE)])
    return b


def result_popup(generator):
    popup = obj("ResultPopUp", active=False)
    percentage = label("Percentage", span(0, 0.42, 1, 0.62), "Accuracy %0", 76, PINK_TEXT)
    popup.components = [stretch(), image(color=DIM, raycastTarget=True),
                        component("GameFinishedPopUp", l=generator.ref("LevelGenerator"),
                                  _percentageText=percentage.ref("Text"))]
    popup.add(obj("Card", components=[at(0.5, 0.55, (800, 700)),
                                      card_image()], children=[
        label("Title", span(0, 0.7, 1, 0.92), "Swirl done!", 84, ws.TITLE_PINK),
        percentage,
        pill_button("Next", at(0.5, 0.2, (360, 140)), ws.NEXT_PINK,
                    [binding(popup.ref("GameFinishedPopUp"), "OnNextButtonClicked")], "Next", 56),
    ]))
    return popup


def rig():
    context = obj("GameContext")
    m = machine()
    btn = cream_button(m)
    m.components = [
        component("CreamMachineBase"),
        component("CreamMachineMovementController", travelMode="loop", lookForward=False),
        component("CreamMachineCreamController",
                  blend=m.child("HopperCream").ref("SkinnedMeshRenderer"), counter=1,
                  creamBtn1=btn.ref()),
    ]
    the_ice_cream = ice_cream()
    caption = label("LevelCaption", span(0.03, 0.93, 0.97, 0.99), "LEVEL 1", 84, ws.TITLE_PINK)
    card = level_card()
    view = level_view()
    results = result_popup(context)
    ui = obj("Canvas", components=[canvas(sortingOrder=1)], children=[
        caption, card, view, btn, match_popup(), results])
    context.components = [
        component("InjectionRoot", installers=[this("GameInstaller")]),
        component("GameInstaller",
                  _playerView=view.ref("PlayerView"),
                  _gameFinishedPopUp=results.ref("GameFinishedPopUp"),
                  _iceCreamBase=the_ice_cream.ref("IceCreamBase"),
                  _creamMachineBase=m.ref("CreamMachineBase"),
                  _playerInput=this("PlayerInputController"),
                  _levelGenerator=this("LevelGenerator")),
        component("GameManager"),
        component("LevelGenerator", matchImage=card.child("LevelPicture").ref("Image"),
                  _levelText=caption.ref("Text")),
        component("PlayerInputController", _creamButtons=[btn.ref("CreamButton")]),
    ]
    return prefab(cr.RIG, obj("CreamGame", children=[
        stand(), the_ice_cream, m, pool(), sound_fx(), context, ui]), assets=ASSETS)


def build():
    return [*materials(), *lattice_textures(), pour_sound(), piece_prefab(), *levels(), rig()]
