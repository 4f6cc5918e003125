"""Radiation-belt coordinates from Python: the core's values, statuses and
thread independence through the array interface."""
import numpy as np
import pytest

import qeb2g


def test_reference_row_under_the_reference_conventions():
    # Row 64 of shared/lstar_reference.csv: IGRF to degree 10 at 2010.5, GEO point.
    c = qeb2g.lstar_coordinates([3.7361, -0.551097, -0.29202],
                                np.datetime64("2010-07-02T12:00:00"), frame="geo",
                                alpha=[90.0, 60.0], igrf_degree=10, igrf_year=2010.5)
    assert list(c.status) == ["ok", "ok"]
    np.testing.assert_allclose(c.lstar, [3.8668092359409307, 3.8671210059875563], rtol=3e-3)
    np.testing.assert_allclose(c.lm, [3.866973811066277, 3.8659862529932134], rtol=2e-3)
    np.testing.assert_allclose(c.blocal, 520.12172926386972, rtol=1e-4)
    np.testing.assert_allclose(c.bmirror[1], 693.47031890557457, rtol=1e-4)
    assert c.moment == pytest.approx(29941.807103529925, rel=1e-9)


def test_geodetic_positions_match_geo():
    # 20000 km above the equator at 40 E (the ellipsoid's equatorial radius 6378.137 km).
    r = (6378.137 + 20000.0) / 6371.2
    geo = [r * np.cos(np.radians(40.0)), r * np.sin(np.radians(40.0)), 0.0]
    a = qeb2g.lstar_coordinates([0.0, 40.0, 20000.0], days1950=26000.0, frame="geodetic",
                                lstar=False)
    b = qeb2g.lstar_coordinates(geo, days1950=26000.0, frame="geo", lstar=False)
    np.testing.assert_allclose(a.lm, b.lm, rtol=1e-9)


def test_statuses_and_empty_values():
    c = qeb2g.lstar_coordinates([[-4.0, 0, 0], [-4.0, 0, 0], [0.5, 0, 0]],
                                days1950=26000.0, alpha=[90.0, 0.0, 90.0], lstar=False)
    assert list(c.status) == ["ok", "invalid_input", "invalid_input"]
    assert np.isfinite(c.lm[0]) and np.isnan(c.lstar[0])
    assert np.isnan(c.lm[1:]).all()


def test_threads_give_the_same_bits():
    pos = np.array([[-r, 0.3 * r, 0.1] for r in np.linspace(3, 6, 8)])
    kw = dict(days1950=26000.0, model="t96", pdyn=2.0, dst=-20.0, alpha=70.0, mlt_lines=6)
    one = qeb2g.lstar_coordinates(pos, threads=1, **kw)
    many = qeb2g.lstar_coordinates(pos, threads=4, **kw)
    assert (one.status == "ok").all()
    np.testing.assert_array_equal(one.lstar, many.lstar)
    np.testing.assert_array_equal(one.i, many.i)


def test_a_time_per_row_equals_one_call_per_time():
    pos = np.array([[-4.0, 1.0, 0.5], [3.5, -2.0, 0.2], [-5.0, -1.0, 1.0]])
    days = np.array([26000.0, 26000.25, 26001.5])
    kw = dict(model="t96", pdyn=2.0, dst=-20.0, alpha=80.0, mlt_lines=6)
    rows = qeb2g.lstar_coordinates(pos, days1950=days, threads=3, **kw)
    for i in range(3):
        alone = qeb2g.lstar_coordinates(pos[i], days1950=days[i], **kw)
        for name in ("lstar", "lm", "i", "bmirror", "mlt", "moment"):
            want = np.asarray(getattr(alone, name)).ravel()[0]
            assert getattr(rows, name)[i].tobytes() == want.tobytes(), name
    assert len(set(rows.moment)) == 3


@pytest.mark.parametrize("kw, error", [
    (dict(frame="sm"), ValueError),
    (dict(model="t02"), ValueError),
    (dict(internal="dipole", igrf_degree=3), ValueError),
    (dict(days1950=[[26000.0, 26001.0]]), ValueError),  # times of two dimensions
])
def test_refused_arguments(kw, error):
    args = dict(days1950=26000.0)
    args.update(kw)
    with pytest.raises(error):
        qeb2g.lstar_coordinates([-4.0, 0, 0], **args)
