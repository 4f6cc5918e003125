"""Shapes, broadcasting, threads and the identity with the C++ batch API."""
import numpy as np
import pytest

import qeb2g
from qeb2g import _core

RNG = np.random.default_rng(7)


def tail_points(n, rng=RNG):
    return np.column_stack([rng.uniform(-30, -2, n), rng.uniform(-8, 8, n), rng.uniform(-5, 5, n)])


def same_bits(a, b):
    return a.shape == b.shape and a.dtype == b.dtype and a.tobytes() == b.tobytes()


def points(n):
    return tail_points(n, np.random.default_rng(n))


# Every array function with inputs for n rows (positions or times per row,
# the model inputs scalars).
CASES = {
    "gha": lambda n, **k: qeb2g.gha(days1950=np.linspace(0, 30000, n), **k),
    "sun_vect": lambda n, **k: qeb2g.sun_vect(days1950=np.linspace(0, 30000, n), **k),
    "earth_vect": lambda n, **k: qeb2g.earth_vect(days1950=np.linspace(0, 30000, n), **k),
    "sm_to_mlat": lambda n, **k: np.stack(qeb2g.sm_to_mlat(points(n), **k), axis=-1),
    "mlat_to_sm": lambda n, **k: qeb2g.mlat_to_sm(100, np.linspace(-90, 90, n), 3.5, **k),
    "t87_field": lambda n, **k: qeb2g.t87_field(points(n), 2.5, 0.2, 0.98, **k),
    "t89_field": lambda n, **k: qeb2g.t89_field(points(n), 2.5, 0.2, 0.98, **k),
    "t96_field": lambda n, **k: qeb2g.t96_field(points(n), 0.2, 2, -20, 1, -2, **k),
}


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("n", [0, 1, 5000])
def test_rows_and_threads(name, n):
    one = CASES[name](n, threads=1)
    assert one.shape[0] == n and np.isfinite(one).all()
    assert same_bits(one, CASES[name](n, threads=8))


def test_t96_equals_the_cpp_batch_bit_for_bit():
    pos = tail_points(20000).astype(np.float32)
    want = _core._batch_t96_field(pos, np.float32(0.3), 2.5, -30, 2, -4, threads=4)
    for threads in (1, 3, 8):
        assert same_bits(qeb2g.t96_field(pos, 0.3, 2.5, -30, 2, -4, threads=threads), want)


def per_row_inputs(n):
    return dict(tilt=RNG.choice([-0.3, 0.1, 0.100001, 0.4], n), pdyn=RNG.choice([1.0, 2.0, 0.0], n),
                dst=-20.0, by_imf=RNG.choice([1.0, -3.0], n), bz_imf=-2.0)


def test_t96_per_row_inputs_equal_each_row_alone():
    # Neighbouring rows with different inputs (tilts 1e-6 apart among them,
    # within the dipole cache's tolerance) must not answer from each other's
    # caches: every row equals the batch of its own inputs.
    n = 600
    pos = tail_points(n)
    k = per_row_inputs(n)
    got = qeb2g.t96_field(pos, **k, threads=8)
    assert same_bits(got, qeb2g.t96_field(pos, **k, threads=1))
    for i in range(n):
        alone = _core._batch_t96_field(pos[i:i + 1].astype(np.float32), k["tilt"][i], k["pdyn"][i],
                                       -20, k["by_imf"][i], -2)
        assert same_bits(got[i:i + 1], alone), i
    assert np.isnan(got[k["pdyn"] == 0]).all() and np.isfinite(got[k["pdyn"] > 0]).all()


@pytest.mark.parametrize("model", [qeb2g.t87_field, qeb2g.t89_field])
def test_levels_per_row_equal_each_level_alone(model):
    # Levels 0.01 apart are within the level caches' tolerance.
    pos = tail_points(300)
    level = RNG.choice([1.0, 1.01, 3.0, np.nan], 300)
    got = model(pos, level, 0.2, 0.98, threads=4)
    for lv in (1.0, 1.01, 3.0):
        rows = level == lv
        assert same_bits(got[rows], model(pos[rows], lv, 0.2, 0.98))
    assert np.isnan(got[np.isnan(level)]).all()


def test_broadcasting_and_single_points():
    pos = tail_points(4)
    full = qeb2g.t89_field(pos, [1, 2, 3, 4], 0.1, np.cos(np.arcsin(0.1)))
    for i in range(4):
        one = qeb2g.t89_field(pos[i], i + 1, 0.1, np.cos(np.arcsin(0.1)))
        assert one.shape == (3,) and same_bits(one, full[i])
    # A single position with per-row inputs gives one row per input.
    assert qeb2g.t96_field(pos[0], [0.1, 0.2], 2, 0, 0, 0).shape == (2, 3)
    # Length-1 arrays broadcast like scalars but keep the row axis.
    assert qeb2g.t96_field(pos, [0.1], 2, 0, 0, [-1]).shape == (4, 3)
    assert qeb2g.gha(days1950=1.5).shape == () and qeb2g.gha(days1950=[1.5]).shape == (1,)
    assert qeb2g.mlat_to_sm(0, 0, 12).shape == (3,)
    # float32, integer and non-contiguous inputs are read as float64.
    strided = np.asfortranarray(pos)
    assert same_bits(qeb2g.t87_field(strided, 2, 0, 1), qeb2g.t87_field(pos, 2, 0, 1))
    assert same_bits(qeb2g.sm_to_mlat(np.array([[1, 2, 3]]))[0],
                     qeb2g.sm_to_mlat(np.array([[1.0, 2.0, 3.0]]))[0])


@pytest.mark.parametrize("function", [qeb2g.gha, qeb2g.sun_vect, qeb2g.earth_vect])
def test_time_scales_agree(function):
    times = np.array(["1950-01-01T00:00", "1999-12-31T23:59:59.999999", "2000-01-01T12:00",
                      "2026-12-21T05:06:07.123456", "NaT"], dtype="datetime64[us]")
    days = qeb2g.days_since_1950(times)
    assert days[0] == 0 and days[2] == 18262.5 and np.isnan(days[-1])
    by_time = function(times)
    assert same_bits(by_time, function(days1950=days))
    # The MJD of times on whole minutes is exact, so are its days since 1950.
    assert same_bits(by_time[[0, 2]], function(mjd=days[[0, 2]] + qeb2g.MJD_1950))
    # Other units of the same instants.
    assert same_bits(function(times[:-1].astype("datetime64[ns]")), by_time[:-1])
    assert same_bits(function(np.datetime64("2000-01-01", "D")), function(days1950=18262.0))
    back = qeb2g.datetime64_from_days1950(days)
    assert np.isnat(back[-1])
    assert (np.abs(back[:-1] - times[:-1]) <= np.timedelta64(1, "us")).all()


# The last nanoseconds datetime64[ns] holds, 1677-09-21 and 2262-04-11.
NS_ENDS = np.array([-2**63 + 1, 2**63 - 1]).astype("datetime64[ns]")


def test_the_time_converters_near_the_ends_of_their_units():
    days = qeb2g.days_since_1950(NS_ENDS)
    back = qeb2g.datetime64_from_days1950(days)
    assert (np.abs(back - NS_ENDS) <= np.timedelta64(2, "us")).all()
    # A count of seconds near the end of int64 is far from 1950 but not wrapped.
    far = qeb2g.days_since_1950(np.array([2**63 - 10, -2**63 + 10], dtype="datetime64[s]"))
    assert np.allclose(far, [(2**63 - 10) / 86400 + 7305, (-2**63 + 10) / 86400 + 7305], rtol=1e-15)


@pytest.mark.parametrize("call, words", [
    (lambda: qeb2g.datetime64_from_days1950(200_000), "days1950 200000.0 is outside the range"),
    (lambda: qeb2g.datetime64_from_days1950(-150_000), "days1950 -150000.0 is outside"),
    (lambda: qeb2g.datetime64_from_days1950([1.0, np.nan, np.inf]), "days1950 inf is outside"),
    (lambda: qeb2g.datetime64_from_days1950(
        np.nextafter(qeb2g.days_since_1950(NS_ENDS), [-np.inf, np.inf])), "is outside"),
    (lambda: qeb2g.days_since_1950(np.array([2**62], dtype="datetime64[Y]")),
     "days_since_1950: time .* is too far from 1950"),
])
def test_times_beyond_64_bit_counts_are_refused(call, words):
    with pytest.raises(ValueError, match=words):
        call()


@pytest.mark.filterwarnings("ignore::qeb2g.LibraryMessage")  # the refused row's
def test_sat_pos_rows(data):
    file = data("three_sets_5_days_apart.tle")
    e1 = qeb2g.days_since_1950(np.datetime64("2000-04-09"))
    t = np.concatenate([[e1 - 1, np.nan, 0.0], np.linspace(e1, e1 + 14, 997)])
    r1, v1, s1 = qeb2g.sat_pos(file, days1950=t)
    r8, v8, s8 = qeb2g.sat_pos(file, days1950=t, threads=8)
    assert same_bits(r1, r8) and same_bits(v1, v8) and same_bits(s1, s8)
    assert list(s1[:3]) == [-1, -1, 0] and (s1[3:] == 0).all()
    assert np.isnan(r1[:2]).all() and np.isnan(v1[:2]).all()
    # At exactly 0 the file's first set is propagated to its own epoch.
    assert same_bits(r1[2], r1[3]) and same_bits(v1[2], v1[3])
    one = qeb2g.sat_pos(file, days1950=t[500])
    assert one.position.shape == (3,) and one.status.shape == () and same_bits(one.position, r1[500])
    empty = qeb2g.sat_pos(file, days1950=np.empty(0))
    assert empty.position.shape == (0, 3) and empty.status.shape == (0,)
