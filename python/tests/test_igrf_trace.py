"""The IGRF and field lines from Python."""
import re
import warnings

import numpy as np
import pytest

import qeb2g

WGS84_A = 6378.137  # km


def same_bits(a, b):
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()


def test_igrf_forms_agree_and_the_first_coefficient():
    # At the equator on the Greenwich meridian the geodetic, spherical and
    # Cartesian positions coincide: (north, east, down) = (-B_theta, B_phi, -B_r)
    # = (Bz, By, -Bx).
    geo = qeb2g.igrf_geo([WGS84_A, 0, 0], year=2020.0)
    ned = qeb2g.igrf_geodetic(0, 0, 0, year=2020.0)
    sph = qeb2g.igrf_spherical(WGS84_A, 90, 0, year=2020.0)
    np.testing.assert_allclose(ned, [geo[2], geo[1], -geo[0]], rtol=1e-12)
    np.testing.assert_allclose(ned, [-sph[1], sph[2], -sph[0]], rtol=1e-12)
    # The dipole strength is at least |g10| = 29403.41 nT of 2020.
    axis, b0 = qeb2g.igrf_dipole(year=2020.0)
    assert 29403.41 < b0 < 29403.41 * 1.02 and np.linalg.norm(axis) == pytest.approx(1, abs=1e-15)
    assert axis[2] > 0.98  # the northern geomagnetic pole near the geographic one


def test_igrf_times_per_row():
    r = np.array([[6500.0, 300, 1200], [0, 0, 6600], [-3000, -4000, -5000]] * 2)
    years = np.array([2015.7, 2015.7, 1990.0, 1990.0, np.nan, 2031.0])
    with pytest.warns(qeb2g.LibraryMessage, match="2 rows not finite"):
        got = qeb2g.igrf_geo(r, year=years, threads=3)
    for i in range(4):
        assert same_bits(got[i], qeb2g.igrf_geo(r[i], year=years[i]))
    assert np.isnan(got[4:]).all()  # no time, and beyond the model's span
    # Times as datetime64 are their decimal years.
    t = np.array(["2000-01-01", "2020-07-02"], dtype="datetime64[D]")
    np.testing.assert_array_equal(qeb2g.decimal_year(t), [2000.0, 2020.5])
    assert same_bits(qeb2g.igrf_geo(r[:2], t), qeb2g.igrf_geo(r[:2], year=[2000.0, 2020.5]))
    with pytest.raises(TypeError, match="exactly one of"):
        qeb2g.igrf_geo(r, t, year=2000.0)


def test_dipole_lines_end_on_the_dipole_shape():
    # A dipole line of equatorial distance L reaches r0 at cos^2(lat) = r0 / L;
    # the equatorial field is 30574 nT / L^3 (the 1996 model's dipole).
    L = np.array([3.0, 5.0, 8.0])
    start = np.column_stack([-L, np.zeros(3), np.zeros(3)])
    lines = qeb2g.trace_field_lines(start, model="dipole", tolerance=1e-9)
    assert list(lines.status) == ["closed"] * 3
    assert list(lines.north_reason) == ["inner"] * 3
    r0 = qeb2g._core.DEFAULT_R0
    for end, sign in ((lines.north, 1), (lines.south, -1)):
        np.testing.assert_allclose(np.linalg.norm(end, axis=1), r0, atol=1e-9)
        lat = np.arcsin(end[:, 2] / np.linalg.norm(end, axis=1))
        np.testing.assert_allclose(lat, sign * np.arccos(np.sqrt(r0 / L)), atol=1e-7)
    np.testing.assert_allclose(lines.apex, L, rtol=1e-9)
    np.testing.assert_allclose(lines.b_equator, 30574 / L**3, rtol=1e-7)
    assert lines.points is None


def test_starts_below_the_inner_sphere():
    # From r = 1.005 RE at northern latitudes of the dipole, below r0 = 1.0157:
    # the way down ends at once (below_inner), the way up on r0 at
    # -acos(sqrt(r0 / L)), or, for L below r0, at the line's top.
    r0 = qeb2g._core.DEFAULT_R0
    L = np.array([1.02, 3.0, 1.01])
    lat = np.arccos(np.sqrt(1.005 / L))
    start = 1.005 * np.column_stack([np.cos(lat), np.zeros(3), np.sin(lat)])
    lines = qeb2g.trace_field_lines(start, model="dipole", tolerance=1e-9)
    assert list(lines.status) == ["below_inner"] * 3
    assert list(lines.north_reason) == ["below_inner"] * 3
    np.testing.assert_array_equal(lines.north, start)
    assert list(lines.south_reason) == ["inner", "inner", "below_inner"]
    south_lat = np.arcsin(lines.south[:2, 2] / np.linalg.norm(lines.south[:2], axis=1))
    np.testing.assert_allclose(south_lat, -np.arccos(np.sqrt(r0 / L[:2])), atol=1e-8)
    np.testing.assert_allclose(np.linalg.norm(lines.south[2]), 1.01, atol=1e-6)
    # At a time, from the ground at Bangui: no footprint going down.
    t = np.datetime64("2024-03-20T12:00")
    km = qeb2g.geodetic_to_geo(4.33, 18.57, 0.0)
    at = qeb2g.trace_field_lines(qeb2g.convert(km / 6371.2, "geo", "gsm", t), t, model="dipole",
                                 internal="igrf")
    assert at.status == "below_inner"
    assert sorted([str(at.north_reason), str(at.south_reason)]) == ["below_inner", "inner"]
    down = at.north_foot if at.north_reason == "below_inner" else at.south_foot
    assert np.isnan(down.lat_deg) and np.isnan(down.height_km)


def test_lines_with_external_models_and_threads():
    rng = np.random.default_rng(3)
    start = np.column_stack([rng.uniform(-15, -3, 40), rng.uniform(-3, 3, 40), rng.uniform(-2, 2, 40)])
    for model, k in (("t96", dict(pdyn=[2.0, 4.0] * 20, dst=-30, bz_imf=-3)),
                     ("t89", dict(level=2)), ("t87", dict(level=[1.0] * 20 + [4.0] * 20))):
        one = qeb2g.trace_field_lines(start, model=model, tilt=0.2, **k, output_spacing=0.2)
        eight = qeb2g.trace_field_lines(start, model=model, tilt=0.2, **k, output_spacing=0.2,
                                        threads=8)
        for a, b in zip(one, eight):
            if a is None:
                assert b is None
            elif isinstance(a, list):
                assert all(same_bits(x, y) for x, y in zip(a, b))
            else:
                assert np.array_equal(a, b, equal_nan=a.dtype.kind == "f")
        assert set(one.status) <= {"closed", "open_north", "open_south", "open_both"}
        assert all(len(p) >= 2 for p in one.points)
    with pytest.raises(ValueError, match="unknown external model 't02'"):
        qeb2g.trace_field_lines(start, model="t02")
    with pytest.raises(ValueError, match="start must have shape"):
        qeb2g.trace_field_lines(start[:, :2])
    bad = qeb2g.trace_field_lines([np.nan, 0, 0])
    assert bad.status == "not_finite"


T = np.array(["2005-06-21T12:00", "2005-06-21T18:00", "2015-12-21T03:00"], dtype="datetime64[m]")
RE_KM = 6371.2


def test_field_at_a_time_is_its_parts():
    pos = np.array([[-5.0, 0, 1], [-7, 1, 0], [3, -2, 4]])
    internal = qeb2g.magnetic_field(pos, T, part="internal")
    geo = qeb2g.convert(pos * RE_KM, "gsm", "geo", T)
    np.testing.assert_allclose(internal, qeb2g.convert(qeb2g.igrf_geo(geo, T), "geo", "gsm", T),
                               rtol=1e-12, atol=1e-9)
    external = qeb2g.magnetic_field(pos, T, model="t96", pdyn=3, dst=-40, bz_imf=-4, part="external")
    want = [qeb2g.t96_field(pos[i], qeb2g.dipole_tilt(T[i]), 3, -40, 0, -4) for i in range(3)]
    np.testing.assert_allclose(external, want, rtol=1e-6)
    total = qeb2g.magnetic_field(pos, T, model="t96", pdyn=3, dst=-40, bz_imf=-4, threads=3)
    np.testing.assert_allclose(total, internal + external, rtol=1e-12)
    for i in range(3):
        one = qeb2g.magnetic_field(pos[i], T[i], model="t96", pdyn=3, dst=-40, bz_imf=-4)
        assert same_bits(one, total[i])
    with pytest.warns(qeb2g.LibraryMessage, match="1 row not finite"):
        assert np.isnan(qeb2g.magnetic_field(pos[0], np.datetime64("1890-01-01"))).all()


def test_footprints_at_a_time():
    rng = np.random.default_rng(11)
    start = np.column_stack([rng.uniform(-6, -3, 30), rng.uniform(-1, 1, 30), rng.uniform(-1, 1, 30)])
    t = np.repeat(T, 10)
    lines = qeb2g.trace_field_lines(start, t, model="t89", level=3, threads=8)
    again = qeb2g.trace_field_lines(start, t, model="t89", level=3)
    assert same_bits(lines.north_foot.geo, again.north_foot.geo)
    for foot, end in ((lines.north_foot, lines.north), (lines.south_foot, lines.south)):
        on = (lines.north_reason if foot is lines.north_foot else lines.south_reason) == "inner"
        assert on.sum() > 25  # at a tilt of 0.58 rad a few lines of the 1989 model are open
        np.testing.assert_allclose(foot.geo, qeb2g.convert(end, "gsm", "geo", t), atol=1e-12)
        r = np.linalg.norm(foot.geo[on], axis=1)
        np.testing.assert_allclose(r, qeb2g._core.DEFAULT_R0, atol=1e-9)
        np.testing.assert_allclose(foot.lat_deg[on], np.degrees(np.arcsin(foot.geo[on, 2] / r)), atol=1e-9)
        assert ((foot.height_km[on] > 85) & (foot.height_km[on] < 125)).all()
        assert np.isnan(foot.lat_deg[~on]).all()
    assert (lines.north_foot.lat_deg > 50).sum() > 25 and (lines.south_foot.lat_deg < -50).sum() > 25


@pytest.mark.parametrize("call, error, words", [
    (lambda: qeb2g.trace_field_lines([-5, 0, 0], T[0], tilt=0.1), TypeError, "give no tilt"),
    (lambda: qeb2g.trace_field_lines([-5, 0, 0], internal="igrf"), TypeError, "internal= needs a time"),
    (lambda: qeb2g.trace_field_lines([-5, 0, 0], T[0], output_spacing=0.1), ValueError, "without a time only"),
    (lambda: qeb2g.magnetic_field([-5, 0, 0], T[0], internal="chaos"), ValueError, "unknown internal field 'chaos'"),
    (lambda: qeb2g.magnetic_field([-5, 0, 0], T[0], part="ring"), ValueError, "part must be"),
    (lambda: qeb2g.magnetic_field([[-5, 0, 0]] * 3, T[:2]), qeb2g.InputError,
     "magnetic_field: time has 2 rows, pos has 3"),
])
def test_field_errors(call, error, words):
    with pytest.raises(error, match=words):
        call()


# Points more than 20 km below the surface are computed and flagged (status 1),
# values that are not finite too (-1): one LibraryMessage per kind, and the
# statuses with status=True.
@pytest.mark.parametrize("call, statuses, texts", [
    (lambda: qeb2g.igrf_geodetic([60, 60], 0, [-7000, -15], year=2026.9, status=True), [1, 0],
     ["igrf_geodetic: 1 row more than 20 km below the Earth's surface (status 1), the first at row 0"]),
    (lambda: qeb2g.igrf_geo([[0, 0, 6330], [7000, 0, 0]], year=2026.9, status=True), [1, 0],
     ["igrf_geo: 1 row more than 20 km below"]),
    (lambda: qeb2g.igrf_spherical([0, 7000], 20, 0, year=2026.9, status=True), [-1, 0],
     ["igrf_spherical: 1 row not finite (status -1), the first at row 0"]),
    (lambda: qeb2g.magnetic_field([[0, 0, 0], [0.5, 0, 0], [-5, 0, 0]], days1950=27000.0,
                                  status=True), [-1, 1, 0],
     ["magnetic_field: 1 row more than 20 km below", "magnetic_field: 1 row not finite"]),
    (lambda: qeb2g.mlat_to_sm([-6000, 100], 45, 12, status=True), [1, 0], ["mlat_to_sm: 1 row more"]),
    (lambda: qeb2g.sm_to_mlat([[0.5, 0, 0], [2, 0, 0]], status=True), [1, 0], ["sm_to_mlat: 1 row more"]),
    (lambda: qeb2g.igrf_geo([7000, 0, 0], year=2026.9, status=True), 0, []),
])
def test_points_below_the_surface_are_flagged(call, statuses, texts):
    with pytest.warns() if texts else warnings.catch_warnings() as caught:
        if not texts:
            warnings.simplefilter("error")
        out = call()
    np.testing.assert_array_equal(out[-1], statuses)
    assert out[-1].dtype == np.int32
    if texts:
        got = [str(w.message) for w in caught if issubclass(w.category, qeb2g.LibraryMessage)]
        assert len(got) == len(texts)
        for text in texts:
            assert any(text in g for g in got), got


def test_a_station_below_the_surface_warns():
    with pytest.warns(qeb2g.LibraryMessage, match="the station lies more than 20 km below"):
        qeb2g.look_angles((10, 20, -5000), [7000, 0, 0])


@pytest.mark.parametrize("call, words", [
    (lambda: qeb2g.igrf_spherical(7000, 200, 0, year=2026.9), "colatitude outside 0 to 180 degrees"),
    (lambda: qeb2g.igrf_spherical(-7000, 20, 0, year=2026.9), "negative geocentric distance"),
    (lambda: qeb2g.igrf_geodetic([10, 91], 0, 0, year=2026.9), "latitude beyond 90 degrees (row 1)"),
    (lambda: qeb2g.mlat_to_sm(100, 91, 0), "latitude beyond 90 degrees"),
    (lambda: qeb2g.mlat_to_sm(-7000, 45, 12), "altitude below -6371.2 km (beyond the centre)"),
    (lambda: qeb2g.look_angles((91, 0, 0), [7000, 0, 0]), "station: latitude beyond 90 degrees"),
])
def test_impossible_coordinates_are_refused(call, words):
    with pytest.raises(ValueError, match=re.escape(words)):
        call()
