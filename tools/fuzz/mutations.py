"""The ways the mutation harness breaks a file: cuts, type swaps, deleted and duplicated keys
and items, deep nesting, numbers past every range, bad bytes, odd strings, spliced values,
prefab instances, and a file swapped for a folder, a FIFO, a link or an oversized file.

A content mutation takes (rng, bytes, context) and returns (bytes, description); a swap
takes (rng, path) and changes what is at the path. Each description says where and what, so a
kept case can be read without a diff.
"""

import json
import os
import shutil

import fuzzcommon as fc

# Raw number texts: JSON allows them, but no field of ours can hold most of them. Not 86400
# itself: the longest wait a script may ask for plays a day of frames, a valid run of minutes
# in a sanitizer build that would only pass for a hang; 86401 is refused at once.
NUMBERS = [
    "1e400", "-1e400", "1E400", "1e-400", "1e38", "-1e38", "3.4028235e38", "3.5e38", "1.8e308",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "123456789012345678901234567890",
    "-0", "-0.0", "0.1e-45", "1e-45", "86401", "10000001", "0.00001",
    # not JSON at all: the reader must say so
    "NaN", "Infinity", "-Infinity", "0x10", "1.", ".5", "+1", "01",
]
BAD_BYTES = [
    b"\xff", b"\xfe", b"\xc3\x28", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
    b"\xe2\x82", b"\x80", b"\x00", b"\x01", b"\x1b", b"\x7f", b"\x0b", b"\r", b"\xef\xbb\xbf",
]
ESCAPES = ["\\u0000", "\\u001b", "\\ud800", "\\udfff", "\\ud83d\\ude00", "\\u202e", "\\u0085",
           "\\uffff", "a\\u0000b", "\\n", "\\\\", "\\/", "\\\""]
SWAP_VALUES = [None, True, False, 0, -1, 1.5, "", "x", [], {}, [1, 2, 3], {"a": 1},
               [[]], [None], "#ff00ff", "/", [0, 0, 0], {"type": "Material"}]
DEPTHS = [63, 64, 65, 66, 100, 1000, 5000, 100000]
MAX_BYTES = 8 << 20  # a duplicated list stays a test of the reader, not of the disk


def placeholder(rng):
    return f"@@fuzz-{rng.getrandbits(64):016x}@@"


def dumps(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False).encode("utf-8")


def nodes(doc):
    """(path, value) of every value in the document, the whole document first."""
    out, stack = [], [((), doc)]
    while stack:
        path, value = stack.pop()
        out.append((path, value))
        if isinstance(value, dict):
            stack.extend(((*path, k), v) for k, v in value.items())
        elif isinstance(value, list):
            stack.extend(((*path, i), v) for i, v in enumerate(value))
    return out


def where(path):
    return "".join(f"[{p}]" if isinstance(p, int) else f".{p}" for p in path) or "the top"


def put(doc, path, value):
    """The document with the value at `path` replaced (the top when the path is empty)."""
    if not path:
        return value
    parent = doc
    for p in path[:-1]:
        parent = parent[p]
    parent[path[-1]] = value
    return doc


def parse(data):
    try:
        return json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return None


def raw_at(rng, doc, path, raw):
    """The document's text with raw bytes `raw` in place of the value at `path`."""
    mark = placeholder(rng)
    text = dumps(put(doc, path, mark))
    return text.replace(json.dumps(mark).encode(), raw, 1)


# ---------------------------------------------------------------- content mutations


def truncate(rng, data, ctx):
    cut = rng.choice([0, 1, len(data) // 2, len(data) - 1, rng.randrange(max(1, len(data)))])
    return data[:cut], f"cut to {cut} of {len(data)} bytes"


def type_swap(rng, data, ctx):
    doc = parse(data)
    if doc is None:
        return truncate(rng, data, ctx)
    path, old = rng.choice(nodes(doc))
    new = rng.choice([v for v in SWAP_VALUES if type(v) is not type(old)])
    if rng.random() < 0.1:
        new = fc.long_string(rng)
    return dumps(put(doc, path, new)), f"{where(path)} ({type(old).__name__}) -> {new!r:.40}"


def delete_key(rng, data, ctx):
    doc = parse(data)
    objects = [(p, v) for p, v in nodes(doc)] if doc is not None else []
    objects = [(p, v) for p, v in objects if isinstance(v, dict) and v]
    if not objects:
        return type_swap(rng, data, ctx)
    path, obj = rng.choice(objects)
    key = rng.choice(list(obj))
    del obj[key]
    return dumps(doc), f"deleted key {key!r} of {where(path)}"


def delete_item(rng, data, ctx):
    doc = parse(data)
    lists = [(p, v) for p, v in nodes(doc) if isinstance(v, list) and v] if doc is not None else []
    if not lists:
        return delete_key(rng, data, ctx)
    path, items = rng.choice(lists)
    if rng.random() < 0.2:
        items.clear()
        return dumps(doc), f"emptied {where(path)}"
    i = rng.randrange(len(items))
    del items[i]
    return dumps(doc), f"deleted item {i} of {where(path)}"


def duplicate_item(rng, data, ctx):
    doc = parse(data)
    lists = [(p, v) for p, v in nodes(doc) if isinstance(v, list) and v] if doc is not None else []
    if not lists:
        return duplicate_key(rng, data, ctx)
    path, items = rng.choice(lists)
    i = rng.randrange(len(items))
    size = len(json.dumps(items[i])) + 2
    copies = min(rng.choice([1, 2, 100, 5000, 60000]), MAX_BYTES // size)
    if path and path[-1] == "steps":
        # A script's steps each take game time: sixty thousand holds are half a day of
        # frames, valid and slow, not a case; a hundred still try the list.
        copies = min(copies, 100)
    items[i + 1:i + 1] = [items[i]] * copies
    return dumps(doc), f"item {i} of {where(path)} repeated {copies} more times"


def duplicate_key(rng, data, ctx):
    doc = parse(data)
    objects = [(p, v) for p, v in nodes(doc) if isinstance(v, dict) and v] if doc is not None else []
    if not objects:
        return truncate(rng, data, ctx)
    path, obj = rng.choice(objects)
    key = rng.choice(list(obj))
    mark = placeholder(rng)
    other = rng.choice(SWAP_VALUES)
    obj[mark] = 0
    text = dumps(doc).replace(json.dumps(mark).encode() + b": 0",
                              json.dumps(key).encode() + b": " + json.dumps(other).encode(), 1)
    return text, f"key {key!r} of {where(path)} given twice, again as {other!r}"


def deep_nesting(rng, data, ctx):
    doc = parse(data)
    if doc is None:
        return data + b"[" * 100000, "100000 brackets after the text"
    path, old = rng.choice(nodes(doc))
    n = rng.choice(DEPTHS)
    inner = json.dumps(old).encode() if len(json.dumps(old)) < 10000 else b"1"
    if rng.random() < 0.5:
        raw = b"[" * n + inner + b"]" * n
        shape = "arrays"
    else:
        raw = b'{"a":' * n + inner + b"}" * n
        shape = "objects"
    return raw_at(rng, doc, path, raw), f"{where(path)} wrapped in {n} {shape}"


def number(rng, data, ctx):
    doc = parse(data)
    if doc is None:
        return truncate(rng, data, ctx)
    all_nodes = nodes(doc)
    numbers = [(p, v) for p, v in all_nodes
               if isinstance(v, (int, float)) and not isinstance(v, bool)]
    path, old = rng.choice(numbers if numbers and rng.random() < 0.8 else all_nodes)
    raw = rng.choice(NUMBERS)
    return raw_at(rng, doc, path, raw.encode()), f"{where(path)} -> {raw}"


def bad_bytes(rng, data, ctx):
    bad = rng.choice(BAD_BYTES)
    doc = parse(data)
    strings = [(p, v) for p, v in nodes(doc) if isinstance(v, str)] if doc is not None else []
    if strings and rng.random() < 0.7:
        path, old = rng.choice(strings)
        cut = rng.randint(0, len(old))
        raw = (b'"' + json.dumps(old[:cut])[1:-1].encode() + bad
               + json.dumps(old[cut:])[1:-1].encode() + b'"')
        return raw_at(rng, doc, path, raw), f"bytes {bad!r} inside the string at {where(path)}"
    at = rng.randrange(len(data) + 1)
    return data[:at] + bad + data[at:], f"bytes {bad!r} at offset {at}"


def escaped(rng, data, ctx):
    doc = parse(data)
    strings = [(p, v) for p, v in nodes(doc) if isinstance(v, str)] if doc is not None else []
    if not strings:
        return bad_bytes(rng, data, ctx)
    path, old = rng.choice(strings)
    esc = rng.choice(ESCAPES)
    cut = rng.randint(0, len(old))
    raw = (b'"' + json.dumps(old[:cut])[1:-1].encode() + esc.encode()
           + json.dumps(old[cut:])[1:-1].encode() + b'"')
    return raw_at(rng, doc, path, raw), f"escape {esc} inside the string at {where(path)}"


def odd_string(rng, data, ctx):
    doc = parse(data)
    strings = [(p, v) for p, v in nodes(doc) if isinstance(v, str)] if doc is not None else []
    if not strings:
        return type_swap(rng, data, ctx)
    path, old = rng.choice(strings)
    new = fc.extreme_string(rng, ctx.get("names", ()))
    return dumps(put(doc, path, new)), f"{where(path)} {old!r:.30} -> {new!r:.40}"


def splice(rng, data, ctx):
    doc = parse(data)
    if doc is None:
        return truncate(rng, data, ctx)
    everything = nodes(doc)
    path, _ = rng.choice(everything)
    source, value = rng.choice(everything)
    value = json.loads(json.dumps(value))
    return dumps(put(doc, path, value)), f"{where(path)} replaced by a copy of {where(source)}"


def prefab_instance(rng, data, ctx):
    """An object list gains an instance of a prefab: the file's own (a loop), or another."""
    doc = parse(data)
    lists = [(p, v) for p, v in nodes(doc) if isinstance(v, list)
             and p and p[-1] in ("objects", "children")] if doc is not None else []
    prefabs = ctx.get("prefabs", []) + [ctx.get("self", "")]
    if not lists or not prefabs:
        return splice(rng, data, ctx)
    path, objects = rng.choice(lists)
    prefab = rng.choice(prefabs + [ctx.get("self", "")] * 2)
    obj = {"prefab": prefab}
    if rng.random() < 0.5:
        obj["overrides"] = {rng.choice(["a", "", "/", "x/y", ".."]): {"active": False}}
    objects.insert(rng.randint(0, len(objects)), obj)
    return dumps(doc), f"{where(path)} gains an instance of prefab {prefab!r}"


CONTENT = [truncate, type_swap, delete_key, delete_item, duplicate_item, duplicate_key,
           deep_nesting, number, bad_bytes, escaped, odd_string, splice, prefab_instance]


# ---------------------------------------------------------------- swaps of what is at a path


def remove(path):
    if os.path.islink(path) or (os.path.exists(path) and not os.path.isdir(path)):
        os.remove(path)
    elif os.path.isdir(path):
        shutil.rmtree(path)


def to_folder(rng, path):
    remove(path)
    os.makedirs(path)
    if rng.random() < 0.5:
        with open(os.path.join(path, "inside.json"), "w") as f:
            f.write("{}")
    return "swapped for a folder"


def to_fifo(rng, path):
    remove(path)
    os.mkfifo(path)
    return "swapped for a FIFO nobody writes"


def to_link(rng, path):
    remove(path)
    target = rng.choice([os.path.basename(path), "/dev/zero", "/dev/urandom", "/dev/null",
                         "/proc/self/mem", "/proc/self/status", "/nonexistent/x.json", "."])
    os.symlink(target, path)
    return f"swapped for a link to {target}"


def to_oversized(rng, path):
    remove(path)
    with open(path, "wb") as f:
        f.truncate((64 << 20) + 1)  # sparse: one byte past the limit, no disk used
    return "swapped for a sparse file one byte over 64 MiB"


def to_empty(rng, path):
    remove(path)
    open(path, "wb").close()
    return "emptied"


def folder_to_file(rng, path):
    """The folder holding the file becomes a plain file: every file in it is gone at once."""
    remove(path)
    with open(path, "w") as f:
        f.write("{}")
    return "its folder swapped for a plain file"


SWAPS = [to_folder, to_fifo, to_link, to_oversized, to_empty]
