"""WGS84 geodetic positions and look angles from Python."""
import numpy as np
import pytest

import qeb2g


def test_published_values():
    # The worked WGS84 cases of the IAU SOFA/ERFA geodetic routines (in km).
    lat, lon, h = qeb2g.geo_to_geodetic([2000.0, 3000.0, 5244.0])
    assert lon == pytest.approx(np.degrees(0.9827937232473290680), abs=1e-12)
    assert lat == pytest.approx(np.degrees(0.97160184819075459), abs=1e-12)
    assert h == pytest.approx(0.3314172461426059892, abs=1e-11)
    r = qeb2g.geodetic_to_geo(np.degrees(-0.5), np.degrees(3.1), 2.5)
    np.testing.assert_allclose(r, [-5599.0005577049947, 233.01167223479248, -3040.9094706983363],
                               rtol=0, atol=1e-10)


def test_rows_round_trip_and_threads():
    lat = np.linspace(-90, 90, 1001)
    lon = np.linspace(-180, 180, 1001)
    r = qeb2g.geodetic_to_geo(lat, lon, 400.0, threads=8)
    assert r.tobytes() == qeb2g.geodetic_to_geo(lat, lon, 400.0).tobytes()
    back = qeb2g.geo_to_geodetic(r, threads=4)
    np.testing.assert_allclose(back[0], lat, atol=1e-9)
    np.testing.assert_allclose(back[2], 400.0, atol=1e-9)


@pytest.mark.parametrize("east, north, up, azimuth, elevation", [
    (0, 1, 0, 0, 0), (1, 0, 0, 90, 0), (-1, 0, 0, 270, 0),
    (-np.sqrt(1.5), -np.sqrt(1.5), 1, 225, 30), (0, 0, -1, 0, -90),
])
def test_look_angles_of_local_directions(east, north, up, azimuth, elevation):
    # A point 1000 km from the station along east/north/up components; the
    # station's axes from small geodetic displacements.
    site = (40.1, -105.3, 1.6)
    here = qeb2g.geodetic_to_geo(*site)
    up_axis = qeb2g.geodetic_to_geo(site[0], site[1], site[2] + 1) - here
    north_axis = np.cross(up_axis, np.cross([0, 0, 1.0], up_axis))
    north_axis /= np.linalg.norm(north_axis)
    east_axis = np.cross(north_axis, up_axis)
    d = east * east_axis + north * north_axis + up * up_axis
    d *= 1000 / np.linalg.norm(d)
    look = qeb2g.look_angles(site, here + d, d / 1000)
    assert (look.azimuth - azimuth + 180) % 360 - 180 == pytest.approx(0, abs=1e-9)
    assert look.elevation == pytest.approx(elevation, abs=1e-9)
    assert look.range == pytest.approx(1000, rel=1e-12)
    assert look.range_rate == pytest.approx(1, rel=1e-12)
