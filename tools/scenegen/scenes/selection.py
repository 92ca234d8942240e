"""The selection screen: a card for each activity, sliding in from the left; the sparkle gift
a rewarded video pays for; the promotion banner; Privacy and the help panel at the top."""

from builders import (scene, obj, component, camera, light, audio_source, canvas, stretch, span,
                      at, image, binding, this, grid)
from scenes._parts import WHITE, APP_PRESSED, label, picture, tap_button

BACKGROUND = "#fde8f3"
TITLE_PINK = "#d0579a"
BUTTON_PINK = "#b84f86"

# Each activity has a card: (scene, caption, card colour).
ACTIVITIES = [
    ("RollSlime", "Roll\nSlime", "#ffc2df"),
    ("SlimeColor", "Slime\nColours", "#bdebd9"),
    ("FruitSlime", "Fruit\nSlime", "#ffe0b0"),
    ("MacaronSlime", "Macaron\nSlime", "#dccbff"),
    ("DonutMakeupSlime", "Donut\nSlime", "#ffd3c4"),
    ("mask", "Slime\nMask", "#c9ecff"),
]
# Rows of two, a last odd card in the middle: wide enough for the longest caption at its
# size, short enough that three rows fit between the subtitle and the gift.
CARD_SIZE = (440, 220)
CARD_COLUMNS = 2
CARD_SPACING = 0.44  # between card centres, of the screen's width
CARD_SPAN = (0.385, 0.77)  # the rows share this height of the screen
# The row of cards waits off screen, to the left, for selectionScene to slide it in.
CARDS_OFF_SCREEN = -1100

# Stars of the gift's glitter, hand placed around the cards: (x, y, font size, colour).
GOLD, LILAC, PINK = "#ffc94a", "#b9a2ff", "#ff8fc8"
STARS = [
    (0.08, 0.9, 64, GOLD), (0.93, 0.875, 46, LILAC), (0.12, 0.8, 50, PINK),
    (0.88, 0.81, 66, GOLD), (0.5, 0.765, 40, LILAC), (0.05, 0.69, 54, PINK),
    (0.95, 0.655, 64, GOLD), (0.5, 0.7, 50, GOLD), (0.5, 0.6, 44, LILAC),
    (0.06, 0.47, 48, GOLD), (0.94, 0.49, 52, PINK), (0.5, 0.455, 60, GOLD),
    (0.28, 0.4, 46, LILAC), (0.72, 0.395, 54, PINK),
]
STAR = "\u2726"
STAR_BOX = 1.5  # a star's rect is this many times its font size, so its glyph never clips
GIFT_GOLD = "#b7731f"

PROMOTIONS = [
    ("App/UI/Promo1", "https://slimeworkshop.example/games/bubble-tea"),
    ("App/UI/Promo2", "https://slimeworkshop.example/games/cake-studio"),
    ("App/UI/Promo3", "https://slimeworkshop.example/games/candy-lab"),
]
PRIVACY_URL = "https://slimeworkshop.example/privacy"
HELP = ("Tap a slime card to start.\nSquish, colour and roll your slime,\n"
        "then pick what to make next!")


def services():
    return [
        obj("AdsManager", components=[component("AdsHandler", isBannerOnTop=False)]),
        obj("ConsentManager", components=[component("consentScript")]),
        obj("Main Camera", tag="MainCamera", position=(0, 0, -6),
            components=[camera(fieldOfView=60, backgroundColor=BACKGROUND)]),
        obj("Light", rotation=(50, -30, 0),
            components=[light(color="#fff4fa", intensity=1.1)]),
    ]


def activity_cards(manager):
    cards = obj("Activities", position=(CARDS_OFF_SCREEN, 0, 0),
                components=[span(0, CARD_SPAN[0], 1, CARD_SPAN[1])])
    rows = -(-len(ACTIVITIES) // CARD_COLUMNS)
    # Rows from the top down: the grid counts its rows upward.
    cells = grid(CARD_COLUMNS, rows, (CARD_SPACING, -1 / rows), (0.5, 0.5))[:len(ACTIVITIES)]
    if len(ACTIVITIES) % CARD_COLUMNS:
        # The last row is not full: its cards are centred under the others.
        last = cells[-(len(ACTIVITIES) % CARD_COLUMNS):]
        shift = 0.5 - sum(x for _, _, x, _ in last) / len(last)
        cells = cells[:len(cells) - len(last)] + [(c, r, x + shift, y) for c, r, x, y in last]
    for (name, caption, colour), (_, _, x, y) in zip(ACTIVITIES, cells):
        cards.add(tap_button(
            name, at(x, y, CARD_SIZE), "App/UI/Card", colour,
            [binding(manager.ref("selectionScene"), "selection", name)], APP_PRESSED,
            children=[
                picture("Blob", at(0.2, 0.5, 130), "App/UI/Round", "#ffffffb0"),
                label("Label", span(0.34, 0.08, 0.98, 0.92), caption, 52, "#a8437a"),
            ]))
    return cards


def glitter():
    stars = obj("Glitter", active=False, components=[stretch()])
    for i, (x, y, size, colour) in enumerate(STARS):
        stars.add(label(f"Star{i:02d}", at(x, y, size * STAR_BOX), STAR, size, colour))
    return stars


def gift(sparkle_gift):
    return tap_button(
        "Gift", at(0.5, 0.33, (620, 140)), "App/UI/Pill", "#ffe7a8",
        [binding(this("RewardedVideoAdsSingle"), "ShowRewardeVideo")], APP_PRESSED,
        scripts=[component("RewardedVideoAdsSingle", rewardUniqID="",
                           IsNavigateToNextscene=False, isRewardCoinGiven=True,
                           Receiver=sparkle_gift.ref(), message="giveSparkles")],
        children=[label("Label", stretch(), "Free sparkles! Watch a video", 42, GIFT_GOLD)])


def more_games():
    return tap_button(
        "MoreGames", at(0.5, 0.17, (960, 200)), PROMOTIONS[0][0], WHITE,
        [binding(this("LocalAdsBanner"), "ClickADs")], APP_PRESSED,
        scripts=[component("LocalAdsBanner", AdsImages=[p for p, _ in PROMOTIONS],
                           gameLink=[link for _, link in PROMOTIONS])],
        children=[
            # The label sits on a dark plate so it reads on every promotion image.
            picture("Plate", at(0.5, 0.5, (600, 104)), "App/UI/LabelPlate", "#8e3778e6"),
            label("Label", stretch(), "More sweet games", 46, WHITE, font="DejaVu Sans Bold"),
        ])


def info_panel(switch):
    card = picture("Card", at(0.5, 0.5, (880, 820)), "App/UI/Panel", WHITE, takes_touches=True)
    card.add(
        label("Heading", span(0.05, 0.78, 0.95, 0.92), "How to play", 72, TITLE_PINK),
        label("Body", span(0.08, 0.34, 0.92, 0.76), HELP, 44, "#8a6a9a"),
        tap_button("Close", at(0.5, 0.16, (360, 130)), "App/UI/Pill", "#ffc2df",
                   [binding(switch, "close")], APP_PRESSED,
                   children=[label("Label", stretch(), "Got it!", 52, BUTTON_PINK)]))
    # The dimmed backdrop takes every touch, so nothing under the panel reacts.
    return obj("InfoPanel", active=False, components=[
        stretch(),
        image(color="#5a3a5080", raycastTarget=True),
        component("RemoevBannerOnAwake"),
    ], children=[card])


def build():
    manager = obj("SelectionManager")
    sparkle_gift = obj("SparkleGift")
    ui = obj("Canvas", components=[canvas(sortingOrder=0)])
    cards = activity_cards(manager)
    stars = glitter()
    sparkles_on = label("SparklesOn", at(0.5, 0.33, (900, 140)),
                        f"{STAR} Your slimes sparkle! {STAR}", 52, GIFT_GOLD, active=False)
    panel = info_panel(manager.ref("panelSwitch"))

    manager.components = [
        component("selectionScene", containter=cards.ref(), conPos=0),
        component("panelSwitch", panel=panel.ref()),
        audio_source("App/Sounds/Whoosh", playOnAwake=True, volume=0.6),
    ]
    sparkle_gift.components = [
        component("sparkleGift", glitter=[stars.ref(), sparkles_on.ref()], twinkle=1.6),
        audio_source("Slime/Sounds/Sparkle", playOnAwake=False, volume=0.8),
    ]
    ui.add(
        picture("Backdrop", stretch(), "App/UI/Backdrop", WHITE),
        label("Title", span(0.05, 0.84, 0.95, 0.94), "Slime Workshop", 110, TITLE_PINK),
        label("Subtitle", span(0.1, 0.78, 0.9, 0.84), "Pick a slime to make!", 56, "#9b7fc9"),
        cards,
        stars,
        sparkles_on,
        gift(sparkle_gift),
        more_games(),
        tap_button("Privacy", at(0.16, 0.96, (300, 110)), "App/UI/Pill", "#e7defa",
                   [binding(this("privacy"), "clickPrivacy")], APP_PRESSED,
                   scripts=[component("privacy", url=PRIVACY_URL)],
                   children=[label("Label", stretch(), "Privacy", 40, "#7a62b5")]),
        # The demos are for trying the movers and cameras, not a slime to make: a small
        # pill up with Privacy and the help button, away from the cards.
        tap_button("Demos", at(0.66, 0.96, (250, 110)), "App/UI/Pill", "#d9f2e6",
                   [binding(this("homeScript"), "Home", "DemoMenu")], APP_PRESSED,
                   scripts=[component("homeScript")],
                   children=[label("Label", stretch(), "Demos", 40, "#3f8f6e")]),
        tap_button("InfoButton", at(0.9, 0.96, 110), "App/UI/Round", "#ffd1e8",
                   [binding(manager.ref("panelSwitch"), "open")], APP_PRESSED,
                   children=[label("Label", stretch(), "i", 60, BUTTON_PINK)]),
        panel,
    )
    return scene("selection", [*services(), manager, sparkle_gift, ui])
