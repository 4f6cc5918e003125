"""Every array function as the function of dask.array.map_blocks and of
xarray.apply_ufunc(..., dask="parallelized"): any chunking gives the bits of
one in-process call."""
import pathlib

import numpy as np
import pytest

da = pytest.importorskip("dask.array")
xr = pytest.importorskip("xarray")
import dask  # noqa: E402

import qeb2g  # noqa: E402
from qeb2g.xarray import _columns  # noqa: E402

N = 23
ELEMENTS = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"
HOST_FILE = str(ELEMENTS / "three_sets_5_days_apart.tle")
SETS = qeb2g.read_tle(ELEMENTS / "name_line_before_each_set.tle")

rng = np.random.default_rng(7)
T = np.datetime64("2000-04-10T00:00", "ns") + np.arange(N) * np.timedelta64(1031, "s")
GSM = np.column_stack([rng.uniform(-12, 6, N), rng.uniform(-4, 4, N), rng.uniform(-3, 3, N)])
GSM[:, 0] += np.sign(GSM[:, 0]) * 3  # outside 3 RE
KM = GSM * 6371.2
V = rng.normal(0, 5, (N, 3))
LAT, LON, H = rng.uniform(-89, 89, N), rng.uniform(-180, 180, N), rng.uniform(0, 800, N)
LEVEL, TILT, PDYN = rng.uniform(0, 5, N), rng.uniform(-0.5, 0.5, N), rng.uniform(0.5, 6, N)
SPS = np.sin(TILT)
MP_START = np.tile([[9.5, 0.0, 2.0], [-3.0, 12.0, 6.0]], (N // 2 + 1, 1))[:N]
MP_PDYN = np.tile([8.0, 0.5, 0.5, 8.0], N // 4 + 1)[:N]

# name: (function of the row arrays, the row arrays)
CASES = {
    "gha": (lambda t: qeb2g.gha(t), [T]),
    "sun_vect": (lambda t: qeb2g.sun_vect(t), [T]),
    "earth_vect": (lambda t: qeb2g.earth_vect(t), [T]),
    "decimal_year": (lambda t: qeb2g.decimal_year(t), [T]),
    "dipole_tilt": (lambda t: qeb2g.dipole_tilt(t), [T]),
    "days_since_1950": (qeb2g.days_since_1950, [T]),
    "datetime64_from_days1950": (qeb2g.datetime64_from_days1950, [qeb2g.days_since_1950(T)]),
    "sm_to_mlat": (qeb2g.sm_to_mlat, [GSM]),
    "mlat_to_sm": (qeb2g.mlat_to_sm, [H, LAT, LON / 15 + 12]),
    "t87_field": (qeb2g.t87_field, [GSM, LEVEL, SPS, np.cos(TILT)]),
    "t89_field": (lambda p, s, c: qeb2g.t89_field(p, 2, s, c), [GSM, SPS, np.cos(TILT)]),
    "t96_field": (lambda p, tilt, pdyn: qeb2g.t96_field(p, tilt, pdyn, -20, 1.5, -3),
                  [GSM, TILT, PDYN]),
    "t96_field, one parameter set": (lambda p: qeb2g.t96_field(p, 0.1, 2, -20, 1.5, -3), [GSM]),
    "t96_dipole": (qeb2g.t96_dipole, [GSM, TILT]),
    "sat_pos": (lambda t: qeb2g.sat_pos(HOST_FILE, t), [T]),
    "satellite_positions": (lambda t: qeb2g.satellite_positions(SETS, t), [T]),
    "igrf_geo": (lambda r, t: qeb2g.igrf_geo(r, t), [KM, T]),
    "igrf_spherical": (lambda r, c, lon: qeb2g.igrf_spherical(r, c, lon, year=2003.5),
                       [H + 6371.2, 90 - LAT, LON]),
    "igrf_geodetic": (lambda a, b, h, t: qeb2g.igrf_geodetic(a, b, h, t), [LAT, LON, H, T]),
    "igrf_dipole": (lambda t: qeb2g.igrf_dipole(t), [T]),
    "convert": (lambda v, t: qeb2g.convert(v, "gsm", "geo", t), [KM, T]),
    "convert_state": (lambda r, v, t: qeb2g.convert_state(r, v, "gei", "geo", t), [KM, V, T]),
    "geodetic_to_geo": (qeb2g.geodetic_to_geo, [LAT, LON, H]),
    "geo_to_geodetic": (qeb2g.geo_to_geodetic, [KM]),
    "look_angles": (lambda r, v: qeb2g.look_angles((48.1, 11.6, 0.5), r, v), [KM, V]),
    "magnetic_field": (lambda p, t, pdyn: qeb2g.magnetic_field(p, t, pdyn=pdyn, dst=-30),
                       [GSM, T, PDYN]),
    "trace_field_lines at a time": (
        lambda p, t, pdyn: qeb2g.trace_field_lines(p, t, pdyn=pdyn, threads=2), [GSM, T, PDYN]),
    "trace_field_lines, the model's dipole": (
        lambda p, tilt: qeb2g.trace_field_lines(p, tilt=tilt, model="t89", level=3), [GSM, TILT]),
    # Lines that reach the magnetopause, each sized by its own row's pressure.
    "trace_field_lines to the magnetopause": (
        lambda p, t, pdyn: qeb2g.trace_field_lines(p, t, pdyn=pdyn, stop_at_magnetopause="model"),
        [MP_START, T, MP_PDYN]),
    "trace_field_lines to the magnetopause, the model's dipole": (
        lambda p, pdyn: qeb2g.trace_field_lines(p, tilt=0.3, pdyn=pdyn, stop_at_magnetopause=True),
        [MP_START, MP_PDYN]),
    "satellite_footprints": (lambda t: qeb2g.satellite_footprints(SETS, t, dst=-30), [T]),
}
CHUNKS = {"uneven": (1, 7, 15), "one row each": (1,) * N}


def bits(a):
    return a.dtype, a.shape, a.tobytes()


def arrays(result):
    """A result as apply_ufunc wants it: one array, or a tuple of them."""
    out = tuple(_columns(result).values())
    return out if len(out) > 1 else out[0]


def in_process(name):
    f, args = CASES[name]
    return _columns(f(*args))


@pytest.fixture(autouse=True)
def threaded_scheduler():
    with dask.config.set(scheduler="threads", num_workers=4):
        yield


@pytest.mark.parametrize("chunks", CHUNKS)
@pytest.mark.parametrize("name", CASES)
def test_apply_ufunc_parallelized(name, chunks):
    f, args = CASES[name]
    want = in_process(name)
    inputs = [xr.DataArray(a, dims=("row", "component")[:a.ndim]).chunk({"row": CHUNKS[chunks]})
              for a in args]
    core_out = [["component"] if w.ndim == 2 else [] for w in want.values()]
    got = xr.apply_ufunc(
        lambda *blocks: arrays(f(*blocks)), *inputs,
        input_core_dims=[["component"] if a.ndim == 2 else [] for a in args],
        output_core_dims=core_out, dask="parallelized",
        output_dtypes=[w.dtype for w in want.values()],
        dask_gufunc_kwargs={"output_sizes": {"component": 3}} if ["component"] in core_out else {})
    got = got if isinstance(got, tuple) else (got,)
    assert all(g.chunks[0] == CHUNKS[chunks] for g in got)
    computed = dask.compute(*[g.data for g in got])
    for column, w, g in zip(want, want.values(), computed):
        assert bits(g) == bits(w), column


SINGLE = [name for name, (_, args) in CASES.items()
          if len(args) == 1 and isinstance(CASES[name][0](*args), np.ndarray)]


@pytest.mark.parametrize("chunks", CHUNKS)
@pytest.mark.parametrize("name", SINGLE)
def test_map_blocks(name, chunks):
    f, (x,) = CASES[name]
    (want,) = in_process(name).values()
    blocks = da.from_array(x, chunks=(CHUNKS[chunks],) + x.shape[1:])
    extra = {"new_axis": 1} if want.ndim > x.ndim else {}
    got = da.map_blocks(f, blocks, dtype=want.dtype, chunks=blocks.chunks[:1] + want.shape[1:],
                        **extra)
    assert bits(got.compute()) == bits(want)


def test_the_library_runs_in_parallel_inside_a_worker():
    """threads= inside a chunk, chunks on the scheduler's threads."""
    pos = da.from_array(np.tile(GSM, (40, 1)), chunks=(100, 3))
    want = qeb2g.t96_field(pos.compute(), 0.1, 2, -20, 1.5, -3)
    got = pos.map_blocks(qeb2g.t96_field, 0.1, 2, -20, 1.5, -3, threads=3, dtype=np.float32)
    assert bits(got.compute()) == bits(want)
