"""Every object a computation needs pickles to an equal object that computes
the same bits: what Dask and multiprocessing send to other processes."""
import copy
import pickle

import numpy as np
import pytest

import qeb2g

LINES = ("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
         "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
EPOCH = 18262 + 178.78495062  # days since 1950
DAYS = EPOCH + np.linspace(0, 0.2, 7)


def same(a, b):
    """Equal values, dtypes and shapes, arrays to the bit, nested tuples too."""
    if isinstance(a, np.ndarray):
        return (isinstance(b, np.ndarray) and a.dtype == b.dtype and a.shape == b.shape
                and a.tobytes() == b.tobytes())
    if isinstance(a, (tuple, list)):
        # Attributes beside a tuple's fields (SatelliteStates) as well.
        extra = [list(vars(x).values()) if hasattr(x, "__dict__") else [] for x in (a, b)]
        return (type(a) is type(b) and len(a) == len(b)
                and all(same(x, y) for x, y in zip(a, b))
                and len(extra[0]) == len(extra[1])
                and all(same(x, y) for x, y in zip(*extra)))
    return type(a) is type(b) and a == b


def refusal(call):
    try:
        call()
    except qeb2g.InputError as error:
        return error


def feet(sets):
    return qeb2g.satellite_footprints(sets, days1950=DAYS, model="t96", pdyn=3, dst=-20)


SETS = [qeb2g.parse_tle(*LINES, name="VANGUARD 1")]
GSM = np.array([[-6.0, 1.0, 2.0], [5.0, 0.5, -1.0]])

# What is pickled, and a computation that takes it (None: a result only).
CASES = {
    "ElementSet": (SETS[0], lambda s: qeb2g.satellite_positions(s, days1950=DAYS)),
    "a list of sets": (SETS, feet),
    "a set read from a file": (
        None, lambda s: qeb2g.satellite_positions(s, days1950=DAYS, threads=2)),
    "SatPos": (qeb2g.SatPos(*qeb2g.satellite_positions(SETS, days1950=DAYS)), None),
    "SatelliteStates": (qeb2g.satellite_positions(SETS, days1950=DAYS), None),
    "FieldLines with Footprints": (
        qeb2g.trace_field_lines(GSM, days1950=DAYS[0], model="t89", level=3), None),
    "FieldLines with points": (qeb2g.trace_field_lines(GSM, output_spacing=0.5), None),
    "Footprints": (feet(SETS).lines.north_foot, None),
    "SatelliteFootprints": (feet(SETS), None),
    "Look": (qeb2g.look_angles((50.0, 10.0, 0.3), [[7000.0, 0.0, 0.0]]), None),
    "LibraryMessage": (qeb2g.LibraryMessage("a diagnostic"), None),
    "InputError": (refusal(lambda: qeb2g.gha(mjd=[[51544.0]])), None),
    "SolarWindDrivers": (qeb2g.solar_wind_drivers(days1950=DAYS, by_imf=2.0, bz_imf=-5.0,
                                                  speed=450.0, density=6.0, symh=-30.0), None),
    "Magnetopause": (qeb2g.shue98_magnetopause(GSM, 2.0, -1.0), None),
    "RadiationBeltCoordinates": (qeb2g.lstar_coordinates(GSM * 0.7, days1950=DAYS[0], lstar=False),
                                 None),
    "DriftShell": (qeb2g.lstar_drift_shell([-4.0, 0.0, 0.5], days1950=DAYS[0], mlt_lines=6), None),
    "a function of the package": (qeb2g.satellite_footprints, lambda f: f(SETS, days1950=DAYS)),
}


@pytest.fixture(scope="module")
def file_set(tmp_path_factory):
    f = tmp_path_factory.mktemp("tle") / "one.tle"
    f.write_text("VANGUARD 1\n" + "\n".join(LINES) + "\n")
    return qeb2g.read_tle(f)[0]


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("protocol", [0, pickle.DEFAULT_PROTOCOL, pickle.HIGHEST_PROTOCOL])
def test_pickles_to_an_equal_object_that_computes_the_same(name, protocol, file_set):
    obj, compute = CASES[name]
    obj = file_set if obj is None else obj
    back = pickle.loads(pickle.dumps(obj, protocol))
    if isinstance(obj, Exception):
        assert type(back) is type(obj) and back.args == obj.args and vars(back) == vars(obj)
    else:
        assert same(obj, back) or obj is back
    if compute:
        assert same(compute(obj), compute(back))


def test_element_sets_compare_and_hash_by_their_fields(file_set):
    other = qeb2g.parse_tle(*LINES)
    assert file_set == SETS[0] and hash(file_set) == hash(SETS[0])
    assert file_set != other  # the name differs
    assert copy.copy(other) == other and copy.deepcopy(file_set) == file_set
    assert len({file_set, SETS[0], other}) == 2
    assert (file_set == "VANGUARD 1") is False


@pytest.mark.parametrize("state, error, text", [
    (("VANGUARD 1",), ValueError, "18 fields, not 1"),
    (tuple(range(18)), TypeError, "not of the set's types"),
])
def test_a_broken_pickled_set_is_refused(state, error, text):
    with pytest.raises(error, match=text):
        qeb2g._element_set(state)


def test_every_class_of_the_package_is_covered():
    """A new class of the API must be added to CASES."""
    classes = {name for name in qeb2g.__all__ if isinstance(getattr(qeb2g, name), type)}
    covered = {type(o).__name__ for o, _ in CASES.values() if o is not None}
    assert classes <= covered, classes - covered
