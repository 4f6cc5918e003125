"""Solar-wind drivers, Kp levels and the Shue et al. (1998) magnetopause from Python."""
import csv
import os
import pathlib

import numpy as np
import pytest

import qeb2g

SHARED = pathlib.Path(os.environ.get("QEB2G_SHARED_DIR",
                                     pathlib.Path(__file__).resolve().parents[3] / "shared"))


def _example():
    with open(SHARED / "ts05_inputs_example.csv") as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    t = np.array([r["time_utc"] for r in rows], dtype="datetime64[s]")
    col = lambda k: np.array([float(r[k]) for r in rows])
    return t, col


def test_published_storm_values():
    t, col = _example()
    d = qeb2g.solar_wind_drivers(t, by_imf=col("by"), bz_imf=col("bz"),
                                 velocity=np.stack([col("vx"), col("vy"), col("vz")], axis=1),
                                 density=col("n"), symh=col("symh"))
    assert (abs(d.time - t) < np.timedelta64(1, "us")).all()
    published = np.stack([col(f"w{i}") for i in range(1, 7)], axis=1)
    spun = d.spun_up[:, :6]
    assert spun.sum(axis=0).tolist() == [0, 15, 0, 0, 96, 58]
    assert np.abs(d.w - published)[spun].max() <= 0.01
    np.testing.assert_allclose(d.pdyn, col("pdyn"), rtol=0.0065)
    assert not d.filled.any()


@pytest.mark.parametrize("days, message", [
    ([0.0, -1.0], "solar-wind record 2: the time is before the previous record's"),
    ([0.0, np.nan], "solar-wind record 2: the time is not finite or out of range"),
])
def test_refused_series(days, message):
    with pytest.raises(ValueError, match=message):
        qeb2g.solar_wind_drivers(days1950=np.array(days), by_imf=0, bz_imf=-5, speed=400,
                                 density=5, symh=0, fill_limit_minutes=0)
    with pytest.raises(TypeError):
        qeb2g.solar_wind_drivers(days1950=np.array(days), by_imf=0, bz_imf=-5, density=5, symh=0)


def test_kp_levels_and_magnetopause():
    levels = qeb2g.t89_level_from_kp([0, 0.7, 1.3, 1.7, 5.7, 9, 9.5])
    np.testing.assert_array_equal(levels, [0, 1, 1, 2, 5, 5, np.nan])
    m = qeb2g.shue98_magnetopause([[9, 0, 0], [12, 0, 0], [-30, 20, 0]], 2.0, 0.0)
    assert m.inside.tolist() == [True, False, True]
    assert m.distance[0] == pytest.approx(9 - m.standoff[0], abs=1e-9)
    assert np.isnan(qeb2g.shue98_magnetopause([9, 0, 0], 0.0, 0.0).standoff)
