"""The revised SGP4/SDP4 from Python: published verification states of a
near-Earth and a 12-hour resonant set, errors, arrays and threads."""
import numpy as np
import pytest

import qeb2g

NEAR = ("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
        "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
MOLNIYA = ("1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
           "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380")
DECAYING = ("1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
            "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828")


@pytest.mark.parametrize("lines, minutes, r, v", [
    (NEAR, 360.0, [-7154.03120202, -3783.17682504, -3536.19412294],
     [4.741887409, -4.151817765, -2.093935425]),
    (MOLNIYA, 2880.0, [15500.53445068, -1332.90981042, 3419.72315308],
     [2.960917974, 1.758331634, 4.813698638]),
])
def test_published_states(lines, minutes, r, v):
    sat = qeb2g.Satellite(qeb2g.parse_tle(*lines))
    pos, vel, err = sat.propagate(minutes)
    assert err == 0 and pos.shape == (3,)
    np.testing.assert_allclose(pos, r, atol=1e-6)
    np.testing.assert_allclose(vel, v, atol=1e-8)
    # The same time in days since 1950.
    pos2, _, _ = sat.at(sat.epoch_days1950 + minutes / 1440)
    np.testing.assert_allclose(pos2, r, atol=1e-6)


def test_arrays_threads_and_errors():
    sat = qeb2g.Satellite(qeb2g.parse_tle(*MOLNIYA))
    assert sat.deep_space and sat.resonance == 2
    t = np.linspace(-3000, 3000, 1001)
    one = sat.propagate(t)
    eight = sat.propagate(t, threads=8)
    for a, b in zip(one, eight):
        np.testing.assert_array_equal(a, b)
    pos, vel, err = qeb2g.Satellite(qeb2g.parse_tle(*DECAYING)).propagate([420.0, 440.0, np.nan])
    assert list(err) == [0, 6, 7]
    assert "decayed" in qeb2g.sgp4_message(6)
    assert np.isfinite(pos[1]).all() and np.isnan(pos[2]).all()
    with pytest.raises(ValueError):
        qeb2g.Satellite(qeb2g.parse_tle(*NEAR), gravity="wgs60")
