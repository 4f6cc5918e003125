"""Satellite positions by the revised SGP4/SDP4 from Python."""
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
