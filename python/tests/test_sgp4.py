"""Satellite positions by the revised SGP4/SDP4 from Python."""
import csv
import io
import os
import subprocess
import warnings

import numpy as np
import pytest

import qeb2g

# Satellite 00005 of the standard SGP4 verification runs (Vallado et al.
# 2006), epoch 2000 day 179.78495062; TEME km and km/s at 0 and 360 minutes.
LINES = ("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
         "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
EPOCH = 18262 + 178.78495062  # days since 1950
PUBLISHED = [
    (0, [7022.46529266, -1400.08296755, 0.03995155], [1.893841015, 6.405893759, 4.534807250]),
    (360, [-7154.03120202, -3783.17682504, -3536.19412294], [4.741887409, -4.151817765, -2.093935425]),
]


def test_published_states_and_threads():
    s = qeb2g.parse_tle(*LINES)
    minutes = np.array([m for m, _, _ in PUBLISHED])
    r, v, status = qeb2g.satellite_positions(s, days1950=EPOCH + minutes / 1440)
    assert (status == 0).all()
    # The days since 1950 of a time carry it to about 1e-8 minutes.
    np.testing.assert_allclose(r, [p for _, p, _ in PUBLISHED], rtol=0, atol=1e-5)
    np.testing.assert_allclose(v, [w for _, _, w in PUBLISHED], rtol=0, atol=1e-8)
    t = EPOCH + np.linspace(-3, 3, 4001)
    one = qeb2g.satellite_positions([s], days1950=t)
    eight = qeb2g.satellite_positions([s], days1950=t, threads=8)
    assert all(a.tobytes() == b.tobytes() for a, b in zip(one, eight))


@pytest.mark.filterwarnings("ignore::qeb2g.LibraryMessage")  # the refused rows'
def test_files_rules_and_errors(tmp_path):
    f = tmp_path / "sats.tle"
    f.write_text("OBJECT 5\n" + "\n".join(LINES) + "\n")
    before = qeb2g.satellite_positions(f, days1950=[EPOCH - 1, EPOCH + 1], rule="before")
    assert list(before.status) == [-1, 0] and np.isnan(before.position[0]).all()
    nearest = qeb2g.satellite_positions(str(f), days1950=[EPOCH - 1, np.nan], satellite=5)
    assert list(nearest.status) == [0, -1]
    with pytest.raises(ValueError, match="gravity must be"):
        qeb2g.satellite_positions(f, days1950=EPOCH, gravity="egm96")
    with pytest.raises(ValueError, match="model must be"):
        qeb2g.satellite_positions(f, days1950=EPOCH, model="sgp8")


def test_the_host_model_is_available(data):
    file = data("three_sets_5_days_apart.tle")
    t = np.datetime64("2000-04-10T06:00")
    host = qeb2g.satellite_positions(file, t, model="host")
    assert host.status == 0 and host.position.tobytes() == qeb2g.sat_pos(file, t).position.tobytes()
    # The same sets by the revised model: the constants differ (WGS-72), the
    # orbit agrees to well below a kilometre.
    revised = qeb2g.satellite_positions(file, t, rule="before")
    assert revised.status == 0
    assert np.linalg.norm(revised.position - host.position) < 1.0


@pytest.mark.filterwarnings("ignore::qeb2g.LibraryMessage")  # the refused rows'
def test_satellite_footprints_are_the_composed_steps():
    s = qeb2g.parse_tle(*LINES)
    t = EPOCH + np.concatenate([np.linspace(0, 0.5, 40), [np.nan, -18440.0 - 36500]])
    f = qeb2g.satellite_footprints(s, days1950=t, model="t96", pdyn=3, dst=-25, threads=4)
    assert list(f.error[-2:]) == [-1, -2] and (f.error[:-2] == 0).all()
    gsm = qeb2g.convert(qeb2g.satellite_positions(s, days1950=t[:-2]).position, "gei", "gsm",
                        days1950=t[:-2]) / 6371.2
    assert gsm.tobytes() == f.gsm[:-2].tobytes()
    lines = qeb2g.trace_field_lines(gsm, days1950=t[:-2], model="t96", pdyn=3, dst=-25)
    for a, b in ((lines.north_foot, f.lines.north_foot), (lines.south_foot, f.lines.south_foot)):
        assert np.array_equal(a.geo, b.geo[:-2]) and np.array_equal(a.lat_deg, b.lat_deg[:-2], equal_nan=True)
    assert np.isnan(f.gsm[-2:]).all() and list(f.lines.status[-2:]) == ["not_finite"] * 2


def tool_run(*arguments):
    """The tool's CSV rows (dicts) and its warnings (lines of standard error
    without the "qeb2g COMMAND: warning: " before them), or a skip where the
    tool is not built."""
    tool = os.environ.get("QEB2G_TOOL")
    if not tool:
        pytest.skip("the command-line tool is not built (QEB2G_TOOL)")
    run = subprocess.run([tool, *arguments], capture_output=True, text=True)
    assert run.returncode in (0, 1), run.stderr  # 1: rows without a state
    warned = [line.split(": warning: ", 1)[1] for line in run.stderr.splitlines()]
    return list(csv.DictReader(io.StringIO(run.stdout))), warned


def tool_rows(*arguments):
    return tool_run(*arguments, "--quiet")[0]


def fixture(name):
    return os.path.join(os.path.dirname(__file__), "..", "..", "tests", "cli", "data", name)


@pytest.mark.filterwarnings("ignore::qeb2g.LibraryMessage")
def test_states_are_flagged_as_the_tool_flags_them():
    """One table of statuses: below the surface, far from the epoch, both,
    no set; the same rows, states and ages as the tool's sat."""
    file = fixture("below_surface.tle")
    args = ["--days1950", "--from", "18331.5", "--to", "18361.6", "--step", "20min"]
    for choose, rule, kinds in (("nearest", "nearest", {0, 1, 2, 3}), ("before", "before", {-1, 0, 1})):
        rows = tool_rows("sat", file, *args, "--choose", choose, "--max-age", "20")
        days = np.array([float(r["days1950"]) for r in rows])
        out = qeb2g.satellite_positions(file, days1950=days, rule=rule, max_age=20)
        assert list(out.status) == [int(r["status"]) for r in rows]
        assert set(out.status) == kinds
        for k, name in enumerate(("x_km", "y_km", "z_km")):
            assert out.position[:, k].tobytes() == np.array([float(r[name]) for r in rows]).tobytes()
        ages = np.array([float(r["age_days"]) for r in rows])
        np.testing.assert_allclose(out.age_days, ages, rtol=0, atol=5e-7)
        # Perigee below the surface: the propagator says decayed (6) there
        # (below one Earth radius, 6378.135 km, not the ellipsoid) and gives
        # the state, which the tool gives too.
        decayed = out.error == 6
        assert decayed.any() and (out.status[decayed] >= 0).all()


def test_far_times_decay_and_the_age_limit():
    s = qeb2g.parse_tle(*LINES)
    # Two centuries before the epoch the propagator refuses (error 7);
    # 150 years after it computes, and the state is flagged as far.
    t = [EPOCH - 73050, EPOCH + 54787.5, EPOCH + 0.5, EPOCH + 0.5]
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        out = qeb2g.satellite_positions(s, days1950=t, max_age=0.25)
    assert list(out.status) == [-1, 2, 2, 2] and list(out.error) == [7, 0, 0, 0]
    np.testing.assert_allclose(out.age_days, np.array(t) - EPOCH, rtol=0, atol=1e-9)
    assert np.isnan(out.position[0]).all() and np.isfinite(out.position[1:]).all()
    assert sorted(str(w.message) for w in seen) == [
        "satellite_positions: 1 time refused by the propagator: time not finite or more than 1e8 "
        "minutes from the epoch (status -1, error 7), the first at 1800-06-26T18:50:19.733568002",
        "satellite_positions: 3 times more than 0.25 days from the epoch of the set used "
        "(status 2), the first at 2150-06-29T06:50:19.733568002"]
    assert all(w.filename == __file__ for w in seen)  # the caller's line
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert qeb2g.satellite_positions(s, days1950=t[2]).status == 0  # default: 30 days


def test_footprints_are_flagged_as_the_tool_flags_them():
    """Ages and the warnings of computed rows far from the epoch, as the
    tool's footprint gives them."""
    times = ["2000-06-01", "2000-01-05", "2000-04-09T12:20", "2000-04-09T12:00", "2000-07-01"]
    at = [word for t in times for word in ("--at", t)]
    rows, tool_warned = tool_run("footprint", fixture("below_surface.tle"), *at)
    t = np.array(times, dtype="datetime64[ms]")
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        feet = qeb2g.satellite_footprints(fixture("below_surface.tle"), t)
    assert list(feet.error) == [int(r["error"]) for r in rows]
    np.testing.assert_allclose(feet.age_days, [float(r["age_days"]) for r in rows], atol=5e-7)
    assert len(tuple(feet)) == 3  # error, gsm, lines unpack as before
    far = [w for w in tool_warned if "days from the epoch" in w]
    assert far == ["2 rows more than 30 days from the epoch of the set used, the first at "
                   "2000-06-01T00:00:00Z"]
    assert [str(w.message) for w in seen if "days from the epoch" in str(w.message)] == [
        "satellite_footprints: 2 times more than 30 days from the epoch of the set used, the "
        "first at 2000-06-01T00:00:00.000000000"]
    assert all(w.filename == __file__ for w in seen)
    # Over one orbit with its perigee below the surface, lines from below
    # the inner sphere r0 (100 km up) but above one Earth radius: the
    # tool's warning and Python's count the same rows.
    span = ["--from", "2000-04-09T12:00", "--to", "2000-04-09T13:40", "--step", "2min"]
    rows, tool_warned = tool_run("footprint", fixture("below_surface.tle"), *span)
    t = np.array([r["utc"].rstrip("Z") for r in rows], dtype="datetime64[ms]")
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        lines = qeb2g.satellite_footprints(fixture("below_surface.tle"), t).lines
    n = (lines.status == "below_inner").sum()
    assert n > 0
    assert [w.split(",")[0] for w in tool_warned if "inner sphere" in w] == [
        f"{n} rows below the inner sphere (--height): status below_inner"]
    assert [str(w.message).split(",")[0] for w in seen if "inner sphere" in str(w.message)] == [
        f"satellite_footprints: {n} times below the inner sphere (r0): status below_inner"]
