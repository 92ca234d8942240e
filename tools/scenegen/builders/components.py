"""Typed helpers for the engine's own components (docs/render-audio-ui.md).

Parameters carry the engine's field names, so a call reads like the entry it writes; a
parameter left at None is left out of the file and keeps the component's default.
"""

from .tree import Component


def _given(type_, enabled=None, **fields):
    return Component(type_, enabled, **{k: v for k, v in fields.items() if v is not None})


def camera(*, fieldOfView=None, backgroundColor=None, nearClipPlane=None, farClipPlane=None,
           depth=None, enabled=None):
    """A perspective camera; the object's tag "MainCamera" makes it the main one."""
    return _given("Camera", enabled, fieldOfView=fieldOfView, backgroundColor=backgroundColor,
                  nearClipPlane=nearClipPlane, farClipPlane=farClipPlane, depth=depth)


def light(*, lightType=None, color=None, intensity=None, range=None, enabled=None):
    """A light; directional by default, shining along the object's +Z."""
    return _given("Light", enabled, lightType=lightType, color=color, intensity=intensity,
                  range=range)


def mesh_filter(mesh):
    """The mesh a MeshRenderer draws."""
    return _given("MeshFilter", mesh=mesh)


def mesh_renderer(*materials, enabled=None):
    """Draws the object's MeshFilter with these shared materials, one per slot."""
    return _given("MeshRenderer", enabled, sharedMaterials=list(materials))


def mesh(mesh_path, *materials):
    """The usual pair: a MeshFilter and the MeshRenderer that draws it."""
    return [mesh_filter(mesh_path), mesh_renderer(*materials)]


def skinned_mesh(mesh, *materials, blendShapeWeights=None, enabled=None):
    """A SkinnedMeshRenderer: a mesh with blend-shape weights (0..100, not clamped)."""
    return _given("SkinnedMeshRenderer", enabled, sharedMesh=mesh,
                  sharedMaterials=list(materials), blendShapeWeights=blendShapeWeights)


def box_collider(*, enabled=None, **fields):
    """A box collider; with no fields it fits the object's mesh."""
    return _given("BoxCollider", enabled, **fields)


def audio_source(clip, *, loop=None, playOnAwake=None, volume=None, pitch=None, mute=None,
                 enabled=None):
    """An audio source playing `clip` (a resource path or an asset key)."""
    return _given("AudioSource", enabled, clip=clip, loop=loop, playOnAwake=playOnAwake,
                  volume=volume, pitch=pitch, mute=mute)


def particle_system(*, enabled=None, **fields):
    """A particle system; fields as the engine names them (rate, burst, lifetime ...)."""
    return _given("ParticleSystem", enabled, **fields)
