"""Frames of a time and the dipole tilt from Python."""
import numpy as np
import pytest

import qeb2g

T = np.array(["1995-03-21T06:00", "2005-06-21T17:30", "2020-12-21T00:00", "2026-12-21T05:00"],
             dtype="datetime64[m]")


def same_bits(a, b):
    return a.shape == b.shape and a.tobytes() == b.tobytes()


def test_defining_directions():
    days = qeb2g.days_since_1950(T)
    # GEO's x axis lies at the sidereal angle east of the equinox.
    x_geo = qeb2g.convert(np.tile([1.0, 0, 0], (4, 1)), "geo", "gei", T)
    np.testing.assert_allclose(np.degrees(np.arctan2(x_geo[:, 1], x_geo[:, 0])) % 360,
                               qeb2g.gha(T), atol=1e-9)
    # The SM pole lies in the GSM x-z plane, leaning sunward by the tilt.
    pole = qeb2g.convert(np.tile([0, 0, 1.0], (4, 1)), "sm", "gsm", days1950=days)
    np.testing.assert_allclose(pole[:, 1], 0, atol=1e-15)
    np.testing.assert_allclose(np.arcsin(pole[:, 0]), qeb2g.dipole_tilt(T), atol=1e-12)
    # The Sun is on GSE's x axis.
    sun = qeb2g.convert(qeb2g.sun_vect(T), "gei", "gse", T)
    np.testing.assert_allclose(sun[:, 1:] / np.linalg.norm(sun, axis=1)[:, None], 0, atol=1e-12)


def test_round_trips_rows_and_threads():
    rng = np.random.default_rng(5)
    v = rng.normal(size=(500, 3)) * 7000
    t = rng.choice(qeb2g.days_since_1950(T), 500)
    there = qeb2g.convert(v, "geo", "gsm", days1950=t, threads=8)
    assert same_bits(there, qeb2g.convert(v, "geo", "gsm", days1950=t))
    np.testing.assert_allclose(qeb2g.convert(there, "GSM", "geo", days1950=t), v, atol=1e-9)
    for i in (0, 17, 499):
        assert same_bits(there[i], qeb2g.convert(v[i], "geo", "gsm", days1950=t[i]))


def test_states_and_errors():
    # A point at rest on the equator of GEO moves at omega r in GEI.
    r, v = qeb2g.convert_state([6378.137, 0, 0], [0, 0, 0], "geo", "gei", T[0])
    assert np.linalg.norm(v) == pytest.approx(7.292115e-5 * 6378.137, rel=1e-6)
    assert abs(r @ v) < 1e-9
    assert np.isnan(qeb2g.dipole_tilt(np.datetime64("1850-01-01")))
    assert np.isfinite(qeb2g.convert([1, 0, 0], "gei", "geo", np.datetime64("1850-01-01"))).all()
    with pytest.raises(ValueError, match="to_frame: unknown frame"):
        qeb2g.convert([1, 0, 0], "gei", "hee", T[0])
    with pytest.raises(ValueError, match="solar_wind_gse must have shape"):
        qeb2g.dipole_tilt(T, solar_wind_gse=[[-400, 0, 0]] * 2)
    # A wind with a y component turns GSW away from GSM.
    assert qeb2g.dipole_tilt(T[1], solar_wind_gse=[-400, 30, 0], gsw=True) != qeb2g.dipole_tilt(T[1])
