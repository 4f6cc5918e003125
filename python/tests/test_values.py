"""Worked values: the same points and printed values as the C++ tests."""
import numpy as np
import pytest

import qeb2g

J2000_NOON = np.datetime64("2000-01-01T12:00")


@pytest.mark.parametrize("time, want", [
    (np.datetime64("2000-01-01T00:00"), 99.96779469),
    (J2000_NOON, 280.46061837),
    (np.datetime64("1950-01-01"), 100.07568856),
])
def test_gha(time, want):
    assert qeb2g.gha(time) == pytest.approx(want, abs=1e-8)


@pytest.mark.parametrize("function, time, want", [
    (qeb2g.earth_vect, J2000_NOON, [-26499456.0, 144696093.9, 0]),
    (qeb2g.sun_vect, J2000_NOON, [26499456.0, -132756070.5, -57556800.8]),
    (qeb2g.sun_vect, np.datetime64("1950-01-01"), [25573034.6, -132895045.6, -57634970.1]),
])
def test_sun_and_earth(function, time, want):
    np.testing.assert_allclose(function(time), want, rtol=0, atol=0.05)


def test_sm_to_mlat():
    sm = [[-2, 0, 1], [0, -1.5, 0.2], [-1, -0.0, 0]]
    alt, lat, lt = qeb2g.sm_to_mlat(sm)
    np.testing.assert_allclose(alt, [7875.2363, 3270.1751, 0], atol=5e-5)
    np.testing.assert_allclose(lat, [26.5650504, 7.5946432, 0], atol=5e-8)
    np.testing.assert_allclose(lt, [23.99999999, 6.0000000046, 0.0000000092], atol=5e-9)


def test_mlat_to_sm():
    got = qeb2g.mlat_to_sm([6371.2, 1000], [45, -60], [0, 18])
    np.testing.assert_allclose(got, [[-1.41421353, 0.0000000034, 1.41421359],
                                     [-0.0000000007, 0.57847812, -1.00195357]], atol=5e-9)


@pytest.mark.parametrize("model, pos, level, tilt, want", [
    (qeb2g.t87_field, [-5, 1, 2], 2, 0.3, [3.266628, -0.624007, -27.207365]),
    (qeb2g.t89_field, [-5, 1, 2], 2, 0.3, [4.341998, -2.041333, -41.836358]),
    (qeb2g.t89_field, [4, -2, 3], 3.3, -0.5, [-2.353322, -1.031696, -2.360206]),
])
def test_t87_t89(model, pos, level, tilt, want):
    got = model(pos, level, np.sin(tilt), np.cos(tilt))
    np.testing.assert_allclose(got, want, rtol=0, atol=5e-7)


@pytest.mark.parametrize("pos, tilt, params, want", [
    ([-5, 1, 2], 0.3, (2, -20, 1, -2), [-2.005, -1.467, -59.60]),
    ([-10, 3, -1], -0.2, (3.5, -50, -3, 4), [13.06, -4.950, -10.70]),
    ([12, 0, 0], 0, (2, 0, 0, 5), [0, 0, -10.54]),
])
def test_t96(pos, tilt, params, want):
    got = qeb2g.t96_field(pos, np.float32(tilt), *params)
    assert got.dtype == np.float32 and got.shape == (3,)
    np.testing.assert_allclose(got, want, rtol=0.5e-3 * 1.0000001, atol=0)


def test_sat_pos_at_the_first_epoch(data):
    # The file's first set is the station orbit of the C++ SGP4 test, epoch
    # 2000 day 100.0; at its epoch the query propagates it by 0 minutes.
    epoch = np.datetime64("2000-04-09T00:00")
    r, v, status = qeb2g.sat_pos(data("three_sets_5_days_apart.tle"), epoch)
    assert status == 0
    np.testing.assert_allclose(r, [4083.908865, -993.633557, 5243.611885], rtol=0, atol=1e-6)
    np.testing.assert_allclose(v, [2.51284123, 7.25989991, -0.58377945], rtol=0, atol=1e-8)
