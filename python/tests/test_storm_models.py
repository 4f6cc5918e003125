"""The 2001 and 2005 models through the library's one model layer: per-row
parameters, their flags, and the same field as the tool's."""
import os
import subprocess
import warnings

import numpy as np
import pytest

import qeb2g

DAYS = 20802.0  # 2006-12-15
POS = np.array([[-5.0, 1.0, 1.0], [-8.0, -2.0, 2.0], [-20.0, 0.0, 1.0]])


@pytest.mark.parametrize("model, storm", [
    ("t01", dict(g1=[6.0, 20.0, 40.0], g2=[10.0, 25.0, 30.0])),
    ("ts05", dict(w1=[0.5, 2.0, 3.0], w4=[1.0, 7.0, 6.0], w6=[2.0, 8.0, 1.5])),
])
def test_per_row_parameters_equal_one_row_at_a_time(model, storm):
    wind = dict(pdyn=[2.0, 6.0, 3.0], dst=[-20.0, -150.0, -80.0], by_imf=[1.0, -4.0, 2.0],
                bz_imf=[-2.0, -12.0, 3.0])
    with pytest.warns(qeb2g.LibraryMessage, match="1 row beyond the model's stated domain"):
        b, status = qeb2g.magnetic_field(POS, days1950=DAYS, model=model, part="external",
                                         status=True, **wind, **storm)
    for i in range(len(POS)):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", qeb2g.LibraryMessage)
            one = qeb2g.magnetic_field(POS[i], days1950=DAYS, model=model, part="external",
                                       **{k: v[i] for k, v in {**wind, **storm}.items()})
        assert one.tobytes() == b[i].tobytes()
    # Tailward of x = -15 RE the value is computed and flagged (status 2).
    assert status.tolist() == [0, 0, 2]
    assert np.isfinite(b).all()


def test_storm_lines_and_the_tool_agree(tmp_path):
    lines = qeb2g.trace_field_lines(POS[:2], days1950=DAYS, model="ts05", pdyn=3.0, dst=-100.0,
                                    bz_imf=-5.0, w1=2.0, w2=1.5)
    assert set(lines.status) <= {"closed", "open_north", "open_south", "open_both"}
    # The tool's field of the same model at the tilt of the same time.
    qeb2g_cli = os.environ.get("QEB2G_TOOL")
    if not qeb2g_cli:
        pytest.skip("QEB2G_TOOL not set")
    b = qeb2g.magnetic_field(POS[0], days1950=DAYS, model="ts05", part="external", pdyn=3.0,
                             dst=-100.0, bz_imf=-5.0, w1=2.0, w2=1.5)
    out = subprocess.run([qeb2g_cli, "field", "ts05", "--days1950", "--time", str(DAYS),
                          "--pdyn", "3", "--dst", "-100", "--bz-imf", "-5", "--w1", "2", "--w2",
                          "1.5", "-5,1,1"], capture_output=True, text=True, check=True).stdout
    row = dict(zip(*[line.split(",") for line in out.splitlines()]))
    assert [float(row[k]) for k in ("bx", "by", "bz")] == b.tolist()


def test_satellite_footprints_take_a_model_per_time():
    data = os.environ.get("QEB2G_TEST_DATA_DIR", "tests/data")
    tle = os.path.join(os.path.dirname(data), "cli", "data", "sgp4_ver_09880.tle")
    days = DAYS + np.array([0.0, 0.1, 0.2])
    storm = dict(pdyn=[2.0, 9.0, 4.0], dst=[-20.0, -180.0, -90.0], bz_imf=[-1.0, -15.0, 4.0],
                 w1=[0.4, 3.0, 2.0], w3=[0.2, 2.5, 3.0])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", qeb2g.LibraryMessage)
        rows = qeb2g.satellite_footprints(tle, days1950=days, model="ts05",
                                          stop_at_magnetopause="shue98", **storm)
        for i, t in enumerate(days):
            one = qeb2g.satellite_footprints(tle, days1950=t, model="ts05",
                                             stop_at_magnetopause="shue98",
                                             **{k: v[i] for k, v in storm.items()})
            assert one.lines.north.tobytes() == rows.lines.north[i].tobytes()
            assert one.lines.status == rows.lines.status[i]


def test_empty_parameter_arrays_give_no_rows():
    # Empty parameter arrays are per-row inputs of no row: nothing may read
    # their first value (it read past the array's end, so the model was
    # refused or not at random: xarray's templates call with empty arrays).
    # An empty view of [0.0] shows it: a read of its "first row" finds pdyn 0.
    empty = np.empty((0, 3))
    when = np.array([], dtype="datetime64[ns]")
    none = np.array([0.0])[:0]
    lines = qeb2g.trace_field_lines(empty, when, pdyn=none, dst=none, by_imf=none, bz_imf=none)
    assert lines.status.shape == (0,)
    assert qeb2g.magnetic_field(empty, when, pdyn=none).shape == (0, 3)
