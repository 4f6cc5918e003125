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
