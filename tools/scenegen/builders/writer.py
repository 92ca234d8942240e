"""The text of a generated file: the same bytes for the same tree on every machine.

Keys keep the order the builders give them, the indent is two spaces, a list of numbers
(a vector, a colour, blend weights) stays on one line, numbers are rounded to six decimals so
that arithmetic leaves no noise such as 2.0999999999999996, and whole numbers are written as
integers (an int is accepted wherever the game reads a float).
"""

import json
import math

INDENT = "  "
DECIMALS = 6


def number(x):
    """A number as the file writes it."""
    if isinstance(x, bool):
        raise TypeError("a bool is not a number")
    if isinstance(x, int):
        return str(x)
    if not math.isfinite(x):
        raise ValueError(f"{x} cannot be written in a scene file")
    r = round(x, DECIMALS)
    if r == int(r):
        return str(int(r))  # also turns -0.0 into 0
    return repr(r)


def _is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)


def _scalar(x):
    if x is None:
        return "null"
    if x is True:
        return "true"
    if x is False:
        return "false"
    if _is_number(x):
        return number(x)
    if isinstance(x, str):
        return json.dumps(x, ensure_ascii=False)
    raise TypeError(f"cannot write {x!r}")


def _write(value, depth, out):
    pad = INDENT * (depth + 1)
    if isinstance(value, dict):
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        for i, (key, item) in enumerate(value.items()):
            out.append(f"{pad}{json.dumps(key, ensure_ascii=False)}: ")
            _write(item, depth + 1, out)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(INDENT * depth + "}")
    elif isinstance(value, list):
        if all(_is_number(v) for v in value):
            out.append("[" + ", ".join(number(v) for v in value) + "]")
            return
        out.append("[\n")
        for i, item in enumerate(value):
            out.append(pad)
            _write(item, depth + 1, out)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(INDENT * depth + "]")
    else:
        out.append(_scalar(value))


def dumps(data):
    """The whole file's text, ending in a newline."""
    out = []
    _write(data, 0, out)
    out.append("\n")
    return "".join(out)
