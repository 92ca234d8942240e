"""Writes the input scripts that play the mask-making activity and the character scene by real
input, from the selection screen to the character's panel:

  assets/scripts/autoplay/mask.json     the Mask card, the strawberry mask, the first colour
  assets/scripts/mask/cucumberMint.json the colour choice first (mint), then its panel's Mask
                                        button, the cucumber mask, and Next at the end

Each stage is checked as it goes. The frame counts are the activity's own: a ramp advances a
fixed step a frame (the machine fill 99 frames and its end, the liquid mask the same), the
spin is 4 s of held frames, "character" loads 2 s after the mask is done.

    python3 tools/scripts/mask_scripts.py          # rewrite the files
    python3 tools/scripts/mask_scripts.py --check  # fail if they differ from what it writes
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPTS = ROOT / "assets" / "scripts"

MASK = "maskScene"
CHARACTER = "characterScript"
MATERIALS = ["Pink", "Lavender", "Mint", "Sky", "Lemon", "Peach", "Galaxy"]
# Screen pixels (1080x1920, origin bottom-left) off the vessel: a ray there hits the worktop
# outside both pounding areas.
BESIDE_THE_VESSEL = [160, 1500]
VESSEL = "/pestle"
# The first loose part of each mask's jar piece: a strike frees it into the vessel.
FIRST_PART = {1: "Bit1", 2: "Slice1", 3: "Bud1"}
DONE = "/GameManager/tray/maskRemoving"  # the finished mask, on the tray under the script
DUST = "/Dust/Dust{}:ParticleSystem"


def tap_at(px):
    """A finger down and up at a screen point (a tap aims at objects only)."""
    return [{"touch": "began", "at": px}, {"touch": "ended", "at": px}]


def field(name, value, on=MASK):
    return {"expect": {"on": on, "field": name, "equals": value}}


def active(path, shown=True):
    return {"expect": {"path": path, "active": shown}}


def static(name, value):
    return {"expect": {"static": name, "equals": value}}


def to_mask_by_card():
    # The colour chosen earlier in the run: the first, whatever ran before in this process.
    return [
        {"set": {"static": "SelectColor.colorVal", "value": 0}},
        {"wait": 0.6},
        {"click": "/Canvas/Activities/mask"},
        {"until": {"kind": "scene", "event": "activate", "name": "mask"}, "timeout": 3},
    ]


def to_mask_by_colour(colour):
    return [
        {"wait": 0.6},
        {"click": "/Canvas/Activities/SlimeColor"},
        {"until": {"kind": "scene", "event": "activate", "name": "SlimeColor"}, "timeout": 3},
        {"wait": 0.8},
        {"click": f"/Canvas/selectionPanel/Color{colour}"},
        static("SelectColor.colorVal", colour),
        {"wait": 0.5},
        {"click": "/Canvas/activityPanel/Mask"},
        {"until": {"kind": "scene", "event": "activate", "name": "mask"}, "timeout": 3},
    ]


def mask_making(mask, colour):
    m = mask
    steps = [
        {"wait": 0.5},
        static("maskScene.maskVal", 0),
        {"expect": {"path": "/bowl/slime1:SkinnedMeshRenderer", "field": "sharedMaterials",
                    "equals": [f"Slime/Materials/{MATERIALS[colour]}"]}},
        # The choice: the jar slides in, the panel goes.
        {"click": f"/Canvas/selectionPanel/Mask{m}"},
        static("maskScene.maskVal", m),
        active("/Canvas/selectionPanel", False),
        active(f"/Jar{m}"),
        {"wait": 0.6},
        field("moveJar", True),
        # The pour: a finger lifted anywhere; only the first lift pours.
        *tap_at(BESIDE_THE_VESSEL),
        field("moveJar", False),
        {"wait": 1.0},
        *tap_at(BESIDE_THE_VESSEL),
        {"wait": 2.0},
        field("objVal", 8),
        field("moveMortar", True),
        # Off the vessel nothing is pounded.
        *tap_at(BESIDE_THE_VESSEL),
        static("maskScene.countItm", 0),
    ]
    # The first pounding: a pile at every third pound, the twelfth ends it.
    for n in range(1, 13):
        steps += [{"tap": VESSEL}, static("maskScene.countItm", n),
                  field("count", n // 3)]
        if n < 12:
            steps.append(field("moveMortar", True))
        steps.append({"wait": 0.3})
        if n == 1:
            steps.append(active(f"{VESSEL}/{FIRST_PART[m]}"))  # a strike broke a piece's parts off
    steps += [
        field("moveMortar", False),
        # The slime pours by itself.
        {"until": {"kind": "log", "text": "value oof rotateeslime true"}, "timeout": 1},
        field("rotateSlime", True),
        {"wait": 2.0},
        field("rotateSlime", True),
        {"wait": 1.5},
        field("rotateSlime", False),
        field("bVal", 100),
        field("move2mortar", True),
        static("maskScene.countItm", 0),
    ]
    # The second pounding: dust on even counts, weights down by 10, the eleventh ends it.
    for n in range(1, 12):
        steps += [{"tap": VESSEL}, static("maskScene.countItm", n),
                  {"expect": {"path": DUST.format(m), "field": "playing",
                              "equals": n % 2 == 0}},
                  field("bVal", max(0, 100 - 10 * n)),
                  field("move2mortar", n < 11),
                  {"wait": 0.35}]
    steps += [
        {"wait": 0.2},
        active("/Canvas/rotateBtn"),
        # The spin: 4 s held, paused by a release.
        {"hold": "/Canvas/rotateBtn", "seconds": 2.5},
        field("rotateMortar", False),
        active("/Canvas/rotateBtn"),
        {"wait": 0.5},
        {"hold": "/Canvas/rotateBtn", "seconds": 2.0},
        active("/Canvas/rotateBtn", False),
        field("timeVal", 5),
        active("/Canvas/morterBtn"),
        {"wait": 0.8},
        # The squeeze: 99 held frames, paused by a release.
        {"hold": "/Canvas/morterBtn", "frames": 40},
        field("morterBlend", False),
        active("/Canvas/morterBtn"),
        {"hold": "/Canvas/morterBtn", "frames": 70},
        active("/Canvas/morterBtn", False),
        active(f"{VESSEL}/machineSlime"),
        field("bVal", 0),
        {"wait": 0.6},
        active("/Canvas/pestleBtn"),
        # The tip into the machine, the fill and the liquid mask, frame by frame.
        {"click": "/Canvas/pestleBtn"},
        active("/Canvas/pestleBtn", False),
        {"frames": 50},
        field("movePslime", False),
        {"frames": 1},
        field("movePslime", True),
        {"frames": 99},
        field("playLiquid", False),
        {"frames": 1},
        field("movePslime", False),
        field("playLiquid", True),
        field("liquidVal", 1),  # its first step in the frame the fill ends
        active("/maskLiquid"),
        {"frames": 98},
        active("/maskRemoving", False),
        {"frames": 1},
        active(DONE),
        active("/maskLiquid", False),
        active(f"{DONE}/PeelTab"),
        field("liquidVal", 0),
        # Two seconds later: the character, with the mask kept.
        {"wait": 1.95},
        {"expect": {"scene": "mask"}},
        {"until": {"kind": "scene", "event": "activate", "name": "character"}, "timeout": 0.1},
        static("maskScene.maskVal", m),
    ]
    return steps


def character(mask):
    worn = "/Character/FaceMount/mask2"
    return [
        {"wait": 0.5},
        {"expect": {"path": "/Character/mask1", "localPosition": [3.93, 24.75, 3.12]}},
        {"expect": {"path": "/Character/mask1:SkinnedMeshRenderer", "field": "sharedMaterials",
                    "equals": [f"Mask/Materials/Mask{mask}"]}},
        {"click": "/Canvas/mask1btn"},
        active("/Canvas/mask1btn", False),
        {"wait": 0.6},
        active("/Canvas/b1Btn"),
        # The wrap: 99 held frames, paused by a release.
        {"hold": "/Canvas/b1Btn", "frames": 50},
        field("b1Move", False, CHARACTER),
        active("/Character/mask1"),
        {"hold": "/Canvas/b1Btn", "frames": 60},
        active("/Character/mask1", False),
        active(worn),
        active("/Canvas/b1Btn", False),
        active("/Character/hair", False),
        field("bVal", 99, CHARACTER),
        {"wait": 1.2},
        # The peel: the tab dragged down takes the mask off; it slides away, the panel comes.
        {"drag": f"{worn}/Tab", "to": f"{worn}/PeelTo", "seconds": 1.0},
        {"wait": 1.3},
        active("/Canvas/activityPanel"),
    ]


def script(start, steps):
    return {"start": start, "steps": steps}


def scripts():
    return {
        "autoplay/mask.json": script(
            "selection", to_mask_by_card() + mask_making(1, 0) + character(1)),
        "mask/cucumberMint.json": script(
            "selection", to_mask_by_colour(2) + mask_making(2, 2) + character(2) + [
                {"click": "/Canvas/activityPanel/Next"},
                {"until": {"kind": "scene", "event": "activate", "name": "SlimeColor"},
                 "timeout": 3},
            ]),
    }


def text(data):
    return json.dumps(data, indent=1) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, data in scripts().items():
        path = SCRIPTS / relative
        if check:
            if not path.exists() or path.read_text() != text(data):
                stale.append(relative)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text(data))
    if stale:
        print("out of date (run tools/scripts/mask_scripts.py):", ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
