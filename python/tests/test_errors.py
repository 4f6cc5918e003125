"""Every error path: wrong arguments, element-file failures, refused rows,
outside a model's domain, and the library's messages."""
import warnings

import numpy as np
import pytest

import qeb2g

P = np.zeros((4, 3)) + [-5, 1, 2]
LINES_A5 = ("1 A0001U 26001A   26350.25000000  .00000123  00000-0  12345-4 0  1019",
            "2 A0001  28.5012 250.1123 6900000 171.2034  12.3456  2.57312345 10015")


@pytest.mark.parametrize("call, error, words", [
    (lambda: qeb2g.t96_field(np.zeros((4, 2)), 0, 2, 0, 0, 0), ValueError, "t96_field: pos must have shape"),
    (lambda: qeb2g.t89_field(np.zeros((2, 3, 3)), 2, 0, 1), ValueError, "t89_field: pos must have shape"),
    (lambda: qeb2g.t87_field(P.astype(complex), 2, 0, 1), TypeError, "t87_field: pos must hold real"),
    (lambda: qeb2g.sm_to_mlat([["a", "b", "c"]]), TypeError, "sm_to_mlat: sm must hold real"),
    (lambda: qeb2g.t96_field(P, np.zeros((4, 1)), 2, 0, 0, 0), ValueError, "tilt must be a scalar or a 1-d"),
    (lambda: qeb2g.t96_field(P, [0.1, 0.2, 0.3], 2, 0, 0, 0), ValueError, "tilt has 3 rows, pos has 4"),
    (lambda: qeb2g.mlat_to_sm([1, 2], [1, 2, 3], 0), ValueError, "latitude has 3 rows, altitude has 2"),
    (lambda: qeb2g.t96_field(P, 0, None, 0, 0, 0), TypeError, "pdyn must hold real numbers, not dtype object"),
    (lambda: qeb2g.t89_field(P, np.array([True]), 0, 1), TypeError, "level must hold real numbers, not dtype bool"),
    (lambda: qeb2g.t89_field(P, True, 0, 1), TypeError, "level must hold real"),
    (lambda: qeb2g.t89_field(P, 2, 0, 1, threads=2.0), TypeError, "threads must be an integer"),
    (lambda: qeb2g.gha(18262.5), TypeError, "days1950= or Modified Julian Dates as mjd="),
    (lambda: qeb2g.gha(), TypeError, "exactly one of"),
    (lambda: qeb2g.gha(np.datetime64("2000-01-01"), mjd=51544), TypeError, "exactly one of"),
    (lambda: qeb2g.sun_vect(days1950=[1j]), TypeError, "sun_vect: days1950 must hold real"),
    (lambda: qeb2g.earth_vect(mjd="51544"), TypeError, "mjd must hold real numbers"),
])
def test_wrong_arguments(call, error, words):
    with pytest.raises(error, match=words.replace("(", r"\(")):
        call()


Q = np.zeros((4, 3)) + [7000.0, 0, 0]
S = qeb2g.parse_tle("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
                    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")


@pytest.mark.parametrize("call, words", [
    # The public function and the time as its caller gave it, not the
    # compiled module's field_gsm, sgp4 or days1950.
    (lambda: qeb2g.magnetic_field(P, mjd=[51544.0] * 3), "magnetic_field: mjd has 3 rows, pos has 4"),
    (lambda: qeb2g.magnetic_field(P, days1950=[1.0] * 3), "magnetic_field: days1950 has 3 rows, pos has 4"),
    (lambda: qeb2g.magnetic_field(P, np.array(["2000-01-01"] * 2, dtype="datetime64[s]")),
     "magnetic_field: time has 2 rows, pos has 4"),
    (lambda: qeb2g.convert(P, "gei", "geo", mjd=[[51544.0]]), "convert: mjd must be a scalar or a 1-d"),
    (lambda: qeb2g.igrf_geo(Q, mjd=[51544.0] * 2), "igrf_geo: mjd has 2 rows, r has 4"),
    (lambda: qeb2g.igrf_geo(Q, year=[2000.0] * 2), "igrf_geo: year has 2 rows, r has 4"),
    (lambda: qeb2g.gha(mjd=np.zeros((2, 2))), "gha: mjd must be a scalar or a 1-d array"),
    (lambda: qeb2g.satellite_positions(S, mjd=np.zeros((2, 2))),
     "satellite_positions: mjd must be a scalar or a 1-d array"),
    (lambda: qeb2g.satellite_positions(S, days1950=0, gravity="egm96"),
     "satellite_positions: gravity must be 'wgs72', 'wgs72old' or 'wgs84', not 'egm96'"),
    (lambda: qeb2g.satellite_positions(S, days1950=0, rule="after"),
     "satellite_positions: rule must be 'nearest' or 'before', not 'after'"),
    (lambda: qeb2g.satellite_positions(S, days1950=0, max_age=-1),
     "satellite_positions: max_age: must not be negative"),
    (lambda: qeb2g.satellite_positions(S, days1950=0, model="sgp8"),
     "satellite_positions: model must be 'sgp4' or 'host', not 'sgp8'"),
    (lambda: qeb2g.satellite_positions([S, qeb2g.parse_tle(*LINES_A5)], days1950=0),
     "satellite_positions: the sets given hold 2 satellites (5, 100001): choose one with satellite="),
    (lambda: qeb2g.t96_field(P, 0, 2, 0, 0, 0, threads=0),
     "t96_field: threads: 0 is not a thread count (a whole number, at least 1)"),
    (lambda: qeb2g.datetime64_from_days1950(1e9), "datetime64_from_days1950: days1950 1000000000.0 is"),
    (lambda: qeb2g.convert(P, "gsm", "gsx", mjd=51544.0),
     "convert: to_frame: unknown frame 'gsx' (gei, geo, mag, gse, gsm, sm, gsw)"),
])
def test_input_errors_name_the_function_and_the_callers_argument(call, words):
    with pytest.raises(qeb2g.InputError) as raised:
        call()
    assert str(raised.value).startswith(words)
    assert isinstance(raised.value, ValueError)
    assert raised.value.function == words.split(":")[0]


@pytest.mark.parametrize("name, error, words", [
    (None, OSError, "cannot open orbit elements file .*no_such.tle"),
    ("letter_starts_second_line.tle", ValueError, "not an element-set file: phase error"),
    ("title_only.tle", ValueError, "holds no complete element set"),
])
def test_element_file_failures(data, tmp_path, name, error, words):
    file = str(tmp_path / "no_such.tle") if name is None else data(name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the message is the exception's, not also a warning
        with pytest.raises(error, match=words):
            qeb2g.sat_pos(file, np.datetime64("2000-04-12"))


def test_refused_rows_and_messages(data):
    times = np.array(["2000-04-01", "2000-04-20", "2000-04-21"], dtype="datetime64[s]")
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        r, v, status = qeb2g.sat_pos(data("gap_28_75_days.tle"), times, threads=4)
    assert list(status) == [-1, 0, 0]
    assert np.isnan(r[0]).all() and np.isnan(v[0]).all() and np.isfinite(r[1:]).all()
    texts = sorted(str(w.message) for w in seen)
    assert texts == ["orbit element gap 28.8 days (2 times)",
                     "orbit request for time earlier than the start of data"]


def test_propagation_outside_the_domain(data):
    with pytest.warns(qeb2g.LibraryMessage, match="outside the model's domain"):
        r, _, status = qeb2g.sat_pos(data("zero_mean_motion_after_gap.tle"), np.datetime64("2000-04-11"))
    assert status == -1 and np.isnan(r).all()


def test_flagged_rows_of_downloaded_sets_warn():
    from test_sgp4 import EPOCH, LINES
    s = qeb2g.parse_tle(*LINES)
    t = [EPOCH - 2, EPOCH - 1, EPOCH + 1, EPOCH + 1.1e8 / 1440]
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        out = qeb2g.satellite_positions(s, days1950=t, rule="before")
    # One table of statuses with the tool; the propagator's code beside it.
    assert list(out.status) == [-1, -1, 0, -1] and list(out.error) == [-1, -1, 0, 7]
    assert sorted(str(w.message) for w in seen) == [
        "satellite_positions: 1 time refused by the propagator: time not finite or more than 1e8 "
        "minutes from the epoch (status -1, error 7), the first at 2209-08-20T16:10:19.733568141",
        "satellite_positions: 2 times without an element set (status -1), the first at "
        "2000-06-25T18:50:19.733568002"]
    with pytest.warns(qeb2g.LibraryMessage) as seen:
        error = qeb2g.satellite_footprints(s, days1950=[np.nan, EPOCH - 54940]).error
    assert list(error) == [-1, -2]
    assert sorted(str(w.message) for w in seen) == [
        "satellite_footprints: 1 time outside the IGRF's span, 1900 to 2030 (error -2), the first "
        "at 1850-01-25T18:50:19.733568002",
        "satellite_footprints: 1 time without an element set (error -1), the first at NaT"]
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # rows without a flag: no warning
        qeb2g.satellite_positions(s, days1950=t[2:3])


def test_models_outside_their_domain():
    assert np.isnan(qeb2g.t96_field(P, 0.1, [2, 0, -1, np.nan], 0, 0, 0)[1:]).all()
    assert np.isnan(qeb2g.t96_field([np.inf, 0, 0], 0.1, 2, 0, 0, 0)).all()
    assert not np.isfinite(qeb2g.t89_field(P[0], 2, 1.0, 0.0)).all()
    with pytest.warns(qeb2g.LibraryMessage, match="sm_to_mlat: 1 row not finite"):
        assert np.isnan(qeb2g.sm_to_mlat([0, 0, 0])[1])
