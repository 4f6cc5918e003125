"""qeb2g.xarray: labelled, self-describing results, lazy over chunked inputs,
with the bits of the numpy functions."""
import pathlib
import subprocess
import sys

import numpy as np
import pytest

xr = pytest.importorskip("xarray")
pytest.importorskip("dask")
import dask  # noqa: E402

import qeb2g  # noqa: E402
import qeb2g.xarray as qx  # noqa: E402

SETS = qeb2g.read_tle(pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" /
                      "name_line_before_each_set.tle")
T = np.datetime64("2000-04-10T00:00", "ns") + np.arange(31) * np.timedelta64(97, "s")
PDYN = np.linspace(1, 4, T.size)


def times(chunks):
    t = xr.DataArray(T, dims="time", coords={"time": T})
    return t.chunk({"time": chunks}) if chunks else t


def same(a, b):
    a, b = np.asarray(a), np.asarray(b)
    return a.dtype == b.dtype and a.shape == b.shape and a.tobytes() == b.tobytes()


@pytest.fixture(autouse=True)
def threaded_scheduler():
    with dask.config.set(scheduler="threads", num_workers=3):
        yield


def described(ds):
    for name, v in ds.data_vars.items():
        assert {"units", "frame"} <= set(v.attrs), name
    assert ds.attrs["qeb2g_version"] == qeb2g.__version__


@pytest.mark.parametrize("chunks", [None, (1, 10, 20), 1])
def test_satellite_results_equal_the_numpy_functions(chunks):
    pos = qx.satellite_positions(SETS, times(chunks))
    feet = qx.satellite_footprints(SETS, times(chunks), pdyn=2.5, dst=-10)
    pdyn = xr.DataArray(PDYN, dims="time")
    field = qx.magnetic_field(feet.gsm, pdyn=pdyn, dst=-10)
    lines = qx.trace_field_lines(feet.gsm, pdyn=pdyn, dst=-10, model="t96")
    gsm = qx.convert(pos.position, "gei", "gsm")
    assert (feet.gsm.chunks is None) == (chunks is None)
    for ds in (pos, feet, field, lines):
        described(ds)
    pos, feet, field, lines, gsm = dask.compute(pos, feet, field, lines, gsm)

    want = qeb2g.satellite_positions(SETS, T)
    assert same(pos.position, want.position) and same(pos.orbit_status, want.status)
    assert same(gsm, qeb2g.convert(want.position, "gei", "gsm", T))
    assert gsm.attrs == {"units": "km", "frame": "gsm"}
    want = qeb2g.satellite_footprints(SETS, T, pdyn=2.5, dst=-10)
    assert same(feet.gsm, want.gsm) and same(feet.error, want.error)
    assert same(feet.line_status, want.lines.status)
    assert same(feet.south_foot_geodetic_lat_deg, want.lines.south_foot.geodetic_lat_deg)
    assert same(field.b_total, qeb2g.magnetic_field(want.gsm, T, pdyn=PDYN, dst=-10))
    traced = qeb2g.trace_field_lines(want.gsm, T, pdyn=PDYN, dst=-10)
    assert same(lines.north_foot_lon_deg, traced.north_foot.lon_deg)
    assert same(lines.apex, traced.apex)
    assert same(lines.pdyn, PDYN) and lines.pdyn.attrs["units"] == "nPa"


@pytest.mark.parametrize("chunks", [None, {"time": 2, "member": 1}])
def test_an_ensemble_over_solar_wind_inputs(chunks):
    """Dimensions beyond the rows broadcast: one member per pressure."""
    gsm = qx.satellite_footprints(SETS, T[:5]).gsm
    pdyn = xr.DataArray([1.0, 3.0, 6.0], dims="member")
    start = gsm.expand_dims(member=3).chunk(chunks) if chunks else gsm.expand_dims(member=3)
    lines = qx.trace_field_lines(start, pdyn=pdyn, dst=-10).compute()
    assert lines.north_foot_lat_deg.dims == ("member", "time")
    for k, p in enumerate(pdyn.values):
        want = qeb2g.trace_field_lines(gsm.values, T[:5], pdyn=p, dst=-10)
        assert same(lines.north_foot_lat_deg[k], want.north_foot.lat_deg)
        assert same(lines.equator[k], want.equator)


def test_a_written_file_says_what_it_holds(tmp_path):
    feet = qx.satellite_footprints(SETS, times(7), model="t89", level=3, internal="dipole")
    field = qx.magnetic_field(feet.gsm, model="t89", level=3, internal="dipole", part="external")
    ds = xr.merge([feet, field])
    ds.to_netcdf(tmp_path / "feet.nc")
    back = xr.open_dataset(tmp_path / "feet.nc")
    assert back.attrs["model"] == "t89" and back.attrs["level"] == 3.0
    assert back.attrs["internal"] == "dipole" and back.attrs["catalog_number"] == 25544
    assert back.b_external.attrs == {"units": "nT", "frame": "gsm"}
    assert back.north_foot_lat_deg.attrs == {"units": "degrees_north", "frame": "geo"}
    assert back.north_foot_geo.dims == ("time", "component")
    assert list(back.component.values) == ["x", "y", "z"]
    assert same(back.time, T)
    assert np.array_equal(back.north_foot_lat_deg, ds.north_foot_lat_deg.values, equal_nan=True)
    assert list(back.line_status.values) == list(ds.line_status.values)


@pytest.mark.parametrize("call, error, text", [
    (lambda: qx.satellite_positions(SETS, qeb2g.days_since_1950(T)), TypeError, "datetime64"),
    (lambda: qx.magnetic_field(xr.DataArray(np.zeros((2, 3)), dims=("time", "component"))),
     ValueError, "coordinate 'time'"),
    (lambda: qx.magnetic_field(xr.DataArray(np.zeros((2, 3)), dims=("time", "xyz"))),
     ValueError, "dimension 'component'"),
    (lambda: qx.magnetic_field(qx.satellite_positions(SETS, T).position), ValueError,
     "frame 'gsm', not 'teme'"),
    (lambda: qx.convert(qx.convert(qx.satellite_positions(SETS, T).position, "gei", "geo"),
                        "gsm", "gse"), ValueError, "frame 'geo', not 'gsm'"),
    (lambda: qx.magnetic_field(qx.satellite_footprints(SETS, T[:2]).gsm, model="t02"),
     ValueError, "qeb2g.xarray: unknown external model 't02'"),
])
def test_refusals(call, error, text):
    with pytest.raises(error, match=text):
        call()


def test_the_core_package_needs_numpy_only():
    blocked = ("import sys\n"
               "for m in ('xarray', 'dask', 'distributed', 'pandas'): sys.modules[m] = None\n"
               "import qeb2g\n"
               "assert qeb2g.gha(days1950=0.0) > 100\n"
               "try:\n    import qeb2g.xarray\nexcept ImportError:\n    print('refused')\n")
    out = subprocess.run([sys.executable, "-c", blocked], capture_output=True, text=True,
                         check=True)
    assert out.stdout.strip() == "refused"
