"""The squish bench: a slime in the bowl with the activities' squish deformer and its
"Squesh" sound, a slime with the deformation kit's own deformer, and a jar that has neither,
for input scripts to press, hold and let go."""

from builders import scene, obj, component, mesh, skinned_mesh, box_collider, audio_source
from scenes import _workshop as ws

# The scene values the squish deformer has none of in code.
VELOCITY_MODIFIED = 1
ATTENUATED_REDUCER = 0.2


def squish_slime():
    """The bowl's slime: its mesh collider takes the drawn (squashed) shape once, at start,
    and keeps it while the deformer dents what is drawn."""
    return ws.slime("slime", ws.SLIME_MATERIALS[0], tag="slime", extra=[
        component("MeshCollider"),
        component("MeshColliderRefresher", followRevisions=False),
        component("MeshDeformerSlime", velocityModified=VELOCITY_MODIFIED,
                  attenutedReducer=ATTENUATED_REDUCER),
    ])


def build():
    return scene("squishtest", [
        *ws.camera_and_light(),
        ws.bowl(squish_slime()),
        obj("kitSlime", position=(1.6, 1.6, 0), scale=(0.9, 0.9, 0.9), components=[
            skinned_mesh("Slime/Meshes/Blob", ws.SLIME_MATERIALS[3]),
            component("SphereCollider"),
            component("SlimeDeformer"),
        ]),
        obj("Jar", position=(-1.6, 1.6, 0), scale=(0.6, 0.6, 0.6), components=[
            *mesh("Slime/Meshes/Jar", "Slime/Materials/Jar"),
            box_collider(),
        ]),
        obj("Squesh", components=[
            audio_source("Slime/Sounds/Squish", loop=True, playOnAwake=False)]),
        obj("GameManager", components=[component("MeshDeformerInputSlime")]),
    ])
