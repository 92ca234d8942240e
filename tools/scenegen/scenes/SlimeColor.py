"""Slime colour: a dot per colour puts that slime in the bowl and colours the goo in the two
jars on the shelf; a rewarded video pops sparkles, another unlocks the galaxy slime."""

from builders import (scene, obj, component, mesh, skinned_mesh, particle_system, audio_source,
                      stretch, at, binding, this, row)
from scenes._parts import WHITE, ACTIVITY_PRESSED, label, tap_button
from scenes import _workshop as ws

JAR_COUNT = 2
JAR_SPACING = 3.2
GALAXY = len(ws.SLIMES) - 1  # the colour a video unlocks: a lock covers its dot until then
LOCK_SIZE = 124  # a little over a dot, so none of the dot shows around the lock


def jars():
    shelf_jars = obj("Jars")
    for i, x in enumerate(row(JAR_COUNT, JAR_SPACING)):
        shelf_jars.add(obj(f"Jar{i}", position=(x, 2.1, 0.5),
                           components=mesh("Slime/Meshes/Jar", "Slime/Materials/Jar"),
                           children=[obj("goo", position=(0, -0.06, 0), scale=(0.86, 0.75, 0.86),
                                         components=[skinned_mesh(
                                             "Slime/Meshes/Blob", "Slime/Materials/Clear",
                                             blendShapeWeights=[60, 0])])]))
    return shelf_jars


def rewarded_video(reward_id, receiver, message, coin_given):
    return component("RewardedVideoAdsSingle", rewardUniqID=reward_id,
                     IsNavigateToNextscene=False, sceneName="", isRewardCoinGiven=coin_given,
                     Receiver=receiver, message=message)


def sparkles():
    """The burst a watched video pays for."""
    return obj("Sparkles", position=(0, -0.4, -0.3), rotation=(-90, 0, 0), components=[
        particle_system(playOnAwake=False, loop=False, duration=0.6, rate=0, burst=60,
                        lifetime=1.2, speed=2.4, startSize=0.09, startColor="#fff4a8",
                        gravity=0.6, coneAngle=40, maxParticles=200, seed=7),
        audio_source("Slime/Sounds/Sparkle", playOnAwake=False),
    ])


def build():
    shelf_jars = jars()
    # Every colour has its slime in the bowl; the first shows until another is picked.
    slimes = [ws.slime(f"Slime{i}", material, active=(i == 0))
              for i, material in enumerate(ws.SLIME_MATERIALS)]
    burst = sparkles()
    manager = obj("GameManager")
    dots = ws.colour_dots("selectionPanel", 0, manager.ref("SelectColor"), "selectClr")
    dots.add(tap_button(
        "GalaxyLock", at(ws.dot_x(GALAXY), 0.5, LOCK_SIZE), "Slime/UI/Dot", "#5b4a7acc",
        [binding(this("RewardedVideoAdsSingle"), "ShowRewardeVideo")], ACTIVITY_PRESSED,
        scripts=[rewarded_video("GalaxySlime", None, "", False)],
        children=[label("Text", stretch(), "AD", 40, WHITE)]))
    manager.components = [
        component("SelectColor", Obj=[s.ref() for s in slimes], selectionPanel=dots.ref()),
        component("colorScript", slimeMat=ws.SLIME_MATERIALS,
                  slime=[jar.child("goo").ref() for jar in shelf_jars.children]),
    ]
    return scene("SlimeColor", [
        *ws.camera_and_light(),
        ws.shelf(),
        shelf_jars,
        ws.bowl(*slimes),
        obj("Ads", components=[component("AdsHandler", isBannerShow=False)]),
        burst,
        ws.sparkle_glitter(),
        manager,
        ws.ui(
            ws.title("Pick your slime colour"),
            ws.pill("SparkleReward", at(0.84, 0.78, (260, 130)), "#fff2a6",
                    [binding(this("RewardedVideoAdsSingle"), "ShowRewardeVideo")], "Sparkle!",
                    scripts=[rewarded_video("", burst.ref(), "play", True)], caption_size=44),
            ws.activity_panel("RollSlime", "Roll slime", "RollSlime",
                              more=[("Stretch", "Stretch", "SlimeStretch"),
                                    ("Mask", "Mask", "mask")]),
            dots,
        ),
    ])
