"""Field lines that stop on a magnetopause: Shue et al. (1998) beside the
1996 model's, with any model, and the same refusals as the tool."""
import numpy as np
import pytest

import qeb2g

# Dayside starts at 2 nPa, Bz 0 (standoff 10.3 RE): the line from (9, 0, 3)
# rises beyond the surface, the one from (6, 0, 1) stays inside.
VANGUARD = qeb2g.parse_tle(
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
STARTS = np.array([[9.0, 0.0, 3.0], [6.0, 0.0, 1.0]])


@pytest.mark.parametrize("kind", ["no time", "at a time"])
def test_lines_end_on_the_shue_surface(kind):
    at = {} if kind == "no time" else dict(time=np.datetime64("2021-03-20T12:00"),
                                           internal="dipole")
    lines = qeb2g.trace_field_lines(STARTS, model="dipole", stop_at_magnetopause="shue98",
                                    pdyn=2.0, bz_imf=0.0, **at)
    assert list(lines.status) == ["open_south", "closed"]
    assert lines.south_reason[0] == "magnetopause"
    m = qeb2g.shue98_magnetopause(lines.south[0], 2.0, 0.0)
    assert abs(m.distance) < 1e-9
    # Per row: at 100 nPa the standoff is 5.7 RE, and (6, 0, 1) lies outside.
    rows = qeb2g.trace_field_lines(STARTS, model="dipole", stop_at_magnetopause="shue98",
                                   pdyn=[2.0, 100.0], bz_imf=0.0, **at)
    assert list(rows.status) == ["open_south", "open_both"]
    assert rows.south[0].tolist() == lines.south[0].tolist()
    # True is the 1996 model's surface, which at 2 nPa lies beyond this line.
    t96 = qeb2g.trace_field_lines(STARTS[0], model="dipole", stop_at_magnetopause=True, **at)
    assert t96.status == "closed"
    # A numpy boolean (a mask's element, say) chooses it as True does; at
    # 100 nPa this line leaves the surface.
    for stop in (True, np.True_):
        hard = qeb2g.trace_field_lines(STARTS[0], model="dipole", stop_at_magnetopause=stop,
                                       pdyn=100.0, **at)
        assert "magnetopause" in (hard.north_reason, hard.south_reason)


@pytest.mark.parametrize("inputs, message", [
    (dict(pdyn=0.0), "pdyn must be above 0 nPa, not 0"),
    (dict(pdyn=np.nan), "pdyn must be finite, not nan"),
    (dict(pdyn=[2.0, -1.0]), "pdyn must be above 0 nPa, not -1 (row 1)"),
    (dict(bz_imf=np.inf), "bz_imf must be finite, not inf"),
])
def test_bad_surfaces_are_refused(inputs, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        qeb2g.trace_field_lines(STARTS, model="dipole", stop_at_magnetopause="shue98", **inputs)
    # Without the stop they are parameters the model (none) does not take.
    with pytest.raises(ValueError, match="takes no"):
        qeb2g.trace_field_lines(STARTS, model="dipole", **inputs)


def test_unknown_surface_and_satellites():
    with pytest.raises(ValueError, match=r"unknown stop 't01' \(none, model, t96 or shue98\)"):
        qeb2g.trace_field_lines(STARTS, model="dipole", stop_at_magnetopause="t01")
    with pytest.raises(ValueError, match="satellite_footprints: pdyn must be above 0 nPa, not -2"):
        qeb2g.satellite_footprints(VANGUARD, days1950=18441.0, model="dipole",
                                   stop_at_magnetopause="shue98", pdyn=-2.0)
