"""Objects, components, references and whole files: the tree a scene module builds.

Each builder mirrors one construct of the scene format (docs/scene-format.md) and keeps its
keys in the order given, so a module reads like the file it writes. `to_data()` turns a tree
into plain JSON values, resolving references to paths and refusing trees the game would
refuse for reasons the generator can see (an object placed twice, a reference to an object of
another file, a path made ambiguous by two siblings of one name).
"""

import collections


class SceneError(Exception):
    """A tree that cannot be written; the message names the object or reference at fault."""


class Ref:
    """A reference to an object of the tree, or to one of its components: written as a path,
    "/Canvas/Panel" or "/Canvas/Panel:homeScript", resolved when the file is written so the
    object may be placed in its parent after the reference is taken."""

    def __init__(self, node, component=None):
        self.node = node
        self.component = component

    def resolve(self, ctx):
        path = ctx.path_of(self.node if self.node is not None else ctx.current[-1])
        return f"{path}:{self.component}" if self.component else path


def this(component=None):
    """A reference to the object whose component holds it (or to its component of that
    type), for a button bound to a script on its own object. In an `overrides` entry it is
    the instance's root."""
    return Ref(None, component)


class ChildrenOf:
    """`{"childrenOf": "/Needles"}`: every child of that object, in order, for a list field."""

    def __init__(self, target):
        self.target = target


def children_of(target):
    """A list of references to every child of `target` (an Obj or a path)."""
    return ChildrenOf(target)


class Component:
    """A component entry: its type, optional enabled flag and its fields in the order given."""

    def __init__(self, type_, enabled=None, **fields):
        self.type = type_
        self.enabled = enabled
        self.fields = fields

    def to_data(self, ctx):
        out = {"type": self.type}
        if self.enabled is not None:
            out["enabled"] = self.enabled
        for key, value in self.fields.items():
            out[key] = ctx.value(value, f"component {self.type}, field {key}")
        return out


def component(type_, enabled=None, **fields):
    """Any component by type name; a field given as None is written as null."""
    return Component(type_, enabled, **fields)


def _vec3(value, what):
    if value is None:
        return None
    if len(value) != 3:
        raise SceneError(f"{what}: expected [x, y, z], found {value!r}")
    return list(value)


class _Pose:
    """Tag, active flag and local pose, shared by objects and prefab overrides."""

    def __init__(self, tag, active, position, rotation, scale, components):
        self.tag = tag
        self.active = active
        self.position = _vec3(position, "position")
        self.rotation = _vec3(rotation, "rotation")
        self.scale = _vec3(scale, "scale")
        self.components = list(components)

    def _pose_data(self, ctx, out, where):
        if self.tag is not None:
            out["tag"] = self.tag
        if self.active is not None:
            out["active"] = self.active
        for key in ("position", "rotation", "scale"):
            value = getattr(self, key)
            if value is not None:
                out[key] = ctx.value(value, f"{where}, field {key}")
        if self.components:
            ctx.where = where
            out["components"] = [c.to_data(ctx) for c in self.components]


class Override(_Pose):
    """Changes to one child of a prefab instance (`overrides` entry)."""

    def to_data(self, ctx, where):
        out = {}
        self._pose_data(ctx, out, where)
        return out


def override(*, tag=None, active=None, position=None, rotation=None, scale=None, components=()):
    """An `overrides` entry: the fields a prefab's child takes in this instance."""
    return Override(tag, active, position, rotation, scale, components)


class Obj(_Pose):
    """A scene object: name, tag, active flag, local pose, components and children, or a
    prefab instance with the keys that override the prefab's root and its children."""

    def __init__(self, name=None, *, tag=None, active=None, position=None, rotation=None,
                 scale=None, components=(), children=(), prefab=None, overrides=None):
        super().__init__(tag, active, position, rotation, scale, components)
        if not name and not prefab:
            raise SceneError("an object needs a name")
        self.name = name
        self.prefab = prefab
        self.overrides = dict(overrides or {})
        if self.overrides and not prefab:
            raise SceneError(f"object {name}: only a prefab instance has overrides")
        self.parent = None
        self.children = []
        self.add(*children)

    def add(self, *children):
        """Appends children in order; returns self so a tree can be built in one expression."""
        for child in children:
            if not isinstance(child, Obj):
                raise SceneError(f"object {self.name}: a child must be an object, found {child!r}")
            if child.parent is not None:
                raise SceneError(f"object {child.name} is already a child of {child.parent.name}")
            child.parent = self
            self.children.append(child)
        return self

    def ref(self, component=None):
        """A reference to this object, or to its component of that type."""
        return Ref(self, component)

    def child(self, name):
        """The child of that name (the first, as a path would pick it)."""
        for c in self.children:
            if c.name == name:
                return c
        raise SceneError(f"object {self.name} has no child {name}")

    def to_data(self, ctx):
        ctx.enter(self)
        where = f"object {_plain_path(self)}"
        ctx.current.append(self)
        out = {}
        if self.name:
            out["name"] = self.name
        if self.prefab:
            out["prefab"] = self.prefab
        self._pose_data(ctx, out, where)
        if self.overrides:
            out["overrides"] = {path: o.to_data(ctx, f"{where}, override {path}")
                                for path, o in self.overrides.items()}
        ctx.current.pop()
        if self.children:
            out["children"] = [c.to_data(ctx) for c in self.children]
        return out


def obj(name, **keys):
    """An object; `keys` are those of the format: tag, active, position, rotation, scale,
    components, children."""
    return Obj(name, **keys)


def instance(prefab, name=None, **keys):
    """A copy of the prefab at that resource path; `name`, pose, components and children
    override or extend the prefab's root, `overrides` its children by path."""
    return Obj(name, prefab=prefab, **keys)


def _plain_path(node):
    parts = []
    while node is not None:
        parts.append(node.name or f"({node.prefab})")
        node = node.parent
    return "/" + "/".join(reversed(parts))


class _Context:
    """What resolving one file needs: the objects placed so far and the file's roots."""

    def __init__(self, roots):
        self.roots = roots
        self.placed = set()
        self.current = []
        self.names = {}
        self.where = ""
        members = set()
        stack = list(roots)
        while stack:
            node = stack.pop()
            members.add(id(node))
            stack.extend(node.children)
        self.members = members

    def enter(self, node):
        if id(node) in self.placed:
            raise SceneError(f"object {node.name} is placed twice")
        self.placed.add(id(node))

    def path_of(self, node):
        if id(node) not in self.members:
            raise SceneError(f"{self.where}: refers to object {node.name}, "
                             "which is not in this file")
        parts = []
        while node is not None:
            siblings = node.parent.children if node.parent else self.roots
            if not node.name:
                raise SceneError(f"{self.where}: refers into an instance of {node.prefab} "
                                 "that has no name of its own; name it to refer to it")
            if self._name_counts(node.parent, siblings)[node.name] > 1:
                raise SceneError(f"{self.where}: the path to {node.name} is ambiguous: "
                                 "two siblings have that name")
            parts.append(node.name)
            node = node.parent
        return "/" + "/".join(reversed(parts))

    def _name_counts(self, parent, siblings):
        # Scenes of a thousand pieces refer to most of them: count each family's names once.
        key = id(parent)
        if key not in self.names:
            self.names[key] = collections.Counter(s.name for s in siblings)
        return self.names[key]

    def value(self, value, what):
        if isinstance(value, Ref):
            return value.resolve(self)
        if isinstance(value, ChildrenOf):
            target = value.target
            path = target if isinstance(target, str) else self.path_of(target)
            return {"childrenOf": path}
        if isinstance(value, Component):
            return value.to_data(self)
        if isinstance(value, dict):
            return {k: self.value(v, f"{what}, {k}") for k, v in value.items()}
        if isinstance(value, (list, tuple)):
            return [self.value(v, what) for v in value]
        if value is None or isinstance(value, (bool, int, float, str)):
            return value
        raise SceneError(f"{self.where}, {what}: cannot write {value!r}")


class File:
    """A scene file, or a prefab file (exactly one root object), and the path it is written
    to below assets/."""

    def __init__(self, path, name, objects, assets=None, prefab=False):
        self.path = path
        self.name = name
        self.objects = list(objects)
        self.assets = assets
        if prefab and len(self.objects) != 1:
            raise SceneError(f"{path}: a prefab has exactly one root object")
        for root in self.objects:
            if root.parent is not None:
                raise SceneError(f"{path}: root object {root.name} is already a child of "
                                 f"{root.parent.name}")

    def to_data(self):
        ctx = _Context(self.objects)
        out = {"name": self.name}
        if self.assets is not None:
            out["assets"] = ctx.value(self.assets, "assets")
        try:
            out["objects"] = [o.to_data(ctx) for o in self.objects]
        except SceneError as e:
            raise SceneError(f"{self.path}: {e}") from None
        return out


class AssetFile:
    """A shared asset of the resources folder, assets/resources/PATH.json: one description
    ({"type": "Material", ...}) that scenes and prefabs name by its path."""

    def __init__(self, path, description):
        if not isinstance(description, dict) or not isinstance(description.get("type"), str):
            raise SceneError(f"resources/{path}.json: an asset is a description with a type")
        self.path = f"resources/{path}.json"
        self.description = description

    def to_data(self):
        # An asset file holds no objects: a reference in it has nothing to point at.
        ctx = _Context([])
        ctx.where = self.path
        return ctx.value(self.description, "description")


def asset(path, description):
    """The shared asset assets/resources/PATH.json holding `description`."""
    return AssetFile(path, description)


def scene(name, objects, assets=None):
    """The scene assets/scenes/NAME.json with these root objects, in order."""
    return File(f"scenes/{name}.json", name, objects, assets)


def prefab(path, root, assets=None):
    """The prefab assets/resources/PATH.json; its references are paths from its own root."""
    return File(f"resources/{path}.json", path.rsplit("/", 1)[-1], [root], assets, prefab=True)
