import os
import pathlib

import pytest

DATA = pathlib.Path(os.environ.get("QEB2G_TEST_DATA_DIR",
                                   pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"))


@pytest.fixture
def data():
    """Path of a file of the C++ tests' element-file fixtures."""
    return lambda name: str(DATA / name)
