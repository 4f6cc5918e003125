"""The reader of element sets as users download them, from Python."""
import warnings

import pytest

import qeb2g

ISS1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927"
ISS2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"
A5_1 = "1 A0001U 26001A   26350.25000000  .00000123  00000-0  12345-4 0  1019"
A5_2 = "2 A0001  28.5012 250.1123 6900000 171.2034  12.3456  2.57312345 10015"


def test_fields_as_printed_and_the_epoch():
    s = qeb2g.parse_tle(ISS1, ISS2, "ISS (ZARYA)")
    assert (s.name, s.catalog_number, s.epoch_year, s.epoch_day) == ("ISS (ZARYA)", 25544, 2008, 264.51782528)
    assert (s.bstar, s.eccentricity, s.mean_motion_rev_day) == (-0.11606e-4, 0.0006703, 15.72125391)
    assert s.epoch_days1950 == 21184 + 263.51782528


def test_a_file_of_two_satellites(tmp_path):
    later = ISS1.replace("08264.51782528", "08266.51782528")
    f = tmp_path / "sats.tle"
    f.write_text(f"ISS (ZARYA)\n{ISS1}\n{ISS2}\n\n{A5_1}\n{A5_2}\n0 ISS (ZARYA)\n{later}\n{ISS2}\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        sets = qeb2g.read_tle(f)
    assert [s.catalog_number for s in sets] == [25544, 100001, 25544]
    # The changed epoch breaks line 8's checksum; the warning names file and line.
    assert [str(w.message) for w in caught if w.category is qeb2g.LibraryMessage
            and f"{f}:8: checksum" in str(w.message)]
    iss = qeb2g.read_tle(f, satellite="iss (zarya)")
    assert [s.epoch_day for s in iss] == [264.51782528, 266.51782528]
    assert [s.catalog_number for s in qeb2g.read_tle(f, satellite="A0001")] == [100001]
    assert len(qeb2g.read_tle(f, satellite=25544)) == 2
    near = qeb2g.choose_tle(iss, days1950=iss[0].epoch_days1950 + 1.1)
    assert near.epoch_day == 266.51782528
    before = qeb2g.choose_tle(iss, days1950=iss[0].epoch_days1950 + 1.1, rule="before")
    assert before.epoch_day == 264.51782528
    assert qeb2g.choose_tle(iss, days1950=iss[0].epoch_days1950 - 1, rule="before") is None


def test_faults_name_the_line(tmp_path):
    f = tmp_path / "bad.tle"
    f.write_text(f"ISS (ZARYA)\n{ISS1}\n{ISS1}\n")
    with pytest.raises(ValueError, match=r"bad.tle:3: expected line 2 of an element set"):
        qeb2g.read_tle(f)
    with pytest.raises(ValueError, match=r"line 2: columns 53-63 \(mean motion\)"):
        qeb2g.parse_tle(ISS1, ISS2[:52] + "15.7x125391" + ISS2[63:])
    with pytest.raises(ValueError, match=r"line 2: the line ends after column 55"):
        qeb2g.parse_tle(ISS1, ISS2[:55])
    with pytest.raises(OSError):
        qeb2g.read_tle(tmp_path / "missing.tle")


def test_a_name_with_a_nul_is_refused_as_open_refuses_it(tmp_path, data):
    f = tmp_path / "two.tle"
    f.write_text(f"{ISS1}\n{ISS2}\n")
    for name in (f"{f}\0.bak", f"{f}\0.bak".encode()):
        with pytest.raises(ValueError, match="embedded null byte"):
            open(name)
        with pytest.raises(ValueError, match="embedded null byte"):
            qeb2g.read_tle(name)
        with pytest.raises(ValueError, match="embedded null byte"):
            qeb2g.satellite_positions(name, days1950=21448.0)
    with pytest.raises(ValueError, match="sat_pos: embedded null byte"):
        qeb2g.sat_pos(data("three_sets_5_days_apart.tle") + "\0.bak", days1950=18366.0)
