"""The examples run headless and draw something."""
import pathlib
import runpy

import matplotlib

matplotlib.use("Agg")
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402
import pytest  # noqa: E402

EXAMPLES = pathlib.Path(__file__).resolve().parents[1] / "examples"


@pytest.mark.parametrize("name", ["t96_noon_midnight", "ground_track", "drift_shells"])
def test_example_writes_a_figure(name, tmp_path):
    example = runpy.run_path(str(EXAMPLES / f"{name}.py"))
    out = tmp_path / f"{name}.png"
    example["main"](str(out))
    image = matplotlib.image.imread(out)[..., :3]
    # Not blank: many colours, and ink over a good part of the picture.
    colours = np.unique((image.reshape(-1, 3) * 255).astype(np.uint8), axis=0)
    assert len(colours) > 50
    assert (image.min(axis=2) < 0.9).mean() > 0.05


def test_dask_footprints_on_two_worker_processes(tmp_path):
    pytest.importorskip("distributed")
    xr = pytest.importorskip("xarray")
    example = runpy.run_path(str(EXAMPLES / "dask_footprints.py"))
    out = example["main"](str(tmp_path / "feet.nc"), workers=2, hours=0.25, chunk=17)
    got = xr.open_dataset(out)
    # The same Dataset computed in this process, without Dask.
    want = example["footprints"](example["DEFAULT_ELEMENTS"], hours=0.25, chunk=90).compute()
    assert got.time.size == 90 and got.attrs["model"] == "t96" and got.attrs["pdyn_nPa"] == 2.0
    assert set(got.data_vars) == set(want.data_vars)
    for name, v in want.data_vars.items():
        if v.dtype.kind == "U":
            assert list(got[name].values) == list(v.values), name
        else:
            assert got[name].values.tobytes() == v.values.tobytes(), name
        assert got[name].attrs == v.attrs, name
    assert (got.line_status == "closed").any()
