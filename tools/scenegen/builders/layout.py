"""Rows and grids laid out by arithmetic, so a scene states a spacing instead of a list of
positions. Results are plain floats; the writer rounds away the noise of the arithmetic."""


def steps(count, start, step):
    """`count` values from `start`, `step` apart."""
    return [start + i * step for i in range(count)]


def row(count, spacing, centre=0.0):
    """`count` values `spacing` apart, centred on `centre`."""
    return steps(count, centre - (count - 1) * spacing / 2, spacing)


def slots(count, lo=0.0, hi=1.0):
    """The centres of `count` equal slots dividing lo..hi (UI anchors across a panel)."""
    width = (hi - lo) / count
    return steps(count, lo + width / 2, width)


def grid(columns, rows, spacing, centre=(0.0, 0.0)):
    """Cells of a grid centred on `centre`, row by row from the first row given:
    (column, row, x, y) with x growing by spacing[0] and y by spacing[1]."""
    xs = row(columns, spacing[0], centre[0])
    ys = row(rows, spacing[1], centre[1])
    return [(c, r, xs[c], ys[r]) for r in range(rows) for c in range(columns)]
