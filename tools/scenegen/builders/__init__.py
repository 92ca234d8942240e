"""Builders of scene and prefab files (docs/scene-generator.md): one import for a scene module."""

from .tree import (SceneError, Obj, Ref, Component, obj, instance, override, component, this,
                   children_of, scene, prefab, asset)
from .components import (camera, light, mesh_filter, mesh_renderer, mesh, skinned_mesh,
                         box_collider, audio_source, particle_system)
from .ui import (canvas, ui_rect, stretch, span, at, image, text, button, dropdown, binding,
                 object_arg, asset_arg)
from .layout import steps, row, slots, grid
from .writer import dumps

__all__ = [
    "SceneError", "Obj", "Ref", "Component", "obj", "instance", "override", "component", "this",
    "children_of", "scene", "prefab", "asset",
    "camera", "light", "mesh_filter", "mesh_renderer", "mesh", "skinned_mesh", "box_collider",
    "audio_source", "particle_system",
    "canvas", "ui_rect", "stretch", "span", "at", "image", "text", "button", "dropdown",
    "binding", "object_arg", "asset_arg",
    "steps", "row", "slots", "grid",
    "dumps",
]
