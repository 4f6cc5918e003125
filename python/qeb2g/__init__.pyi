# Type stubs of the package qeb2g (units and frames in each function's docstring).
from os import PathLike
from typing import NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

from ._core import ElementSet as ElementSet
from ._core import InputError as InputError
from ._core import LibraryMessage as LibraryMessage
from ._core import max_threads as max_threads

ArrayLike = npt.ArrayLike
Path = Union[str, bytes, PathLike[str], PathLike[bytes]]

__version__: str
MJD_1950: float

def days_since_1950(time: ArrayLike) -> npt.NDArray[np.float64]:
    """Days since 1950-01-01 00:00 UT (float64) of datetime64 times; NaT gives NaN."""

def datetime64_from_days1950(days1950: ArrayLike) -> npt.NDArray[np.datetime64]:
    """datetime64[ns] of times in days since 1950-01-01 00:00 UT; NaN gives NaT, a time
    outside 1677-09-21 to 2262-04-11 ValueError."""

def gha(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
        mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Greenwich mean sidereal angle, degrees in [0, 360), at UT times."""

def sun_vect(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
             mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Geocentric Sun position (Earth -> Sun), km, equatorial frame of date; (N, 3)."""

def earth_vect(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
               mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Heliocentric Earth position (Sun -> Earth), km, ecliptic frame of date; (N, 3)."""

def sm_to_mlat(sm: ArrayLike, *, threads: int = ...) -> tuple[
        npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """SM positions (RE) -> (altitude km, magnetic latitude deg, magnetic local time h)."""

def mlat_to_sm(altitude: ArrayLike, latitude: ArrayLike, local_time: ArrayLike, *,
               threads: int = ...) -> npt.NDArray[np.float64]:
    """(altitude km, magnetic latitude deg, magnetic local time h) -> SM positions (RE)."""

def t87_field(pos: ArrayLike, level: ArrayLike, sps: ArrayLike, cps: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float64]:
    """1987 model external field, nT, GSM, at GSM positions (RE); sps, cps of the tilt."""

def t89_field(pos: ArrayLike, level: ArrayLike, sps: ArrayLike, cps: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float64]:
    """1989 model external field, nT, GSM, at GSM positions (RE); sps, cps of the tilt."""

def t96_field(pos: ArrayLike, tilt: ArrayLike, pdyn: ArrayLike, dst: ArrayLike,
              by_imf: ArrayLike, bz_imf: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float32]:
    """1996 model external field, nT, GSM, float32, at GSM positions (RE); tilt rad,
    pdyn nPa, dst nT, IMF by and bz nT (GSM)."""

def t96_dipole(pos: ArrayLike, tilt: ArrayLike, *, threads: int = ...) -> npt.NDArray[np.float32]:
    """The 1996 model's centred dipole (30574 nT RE^3), nT, GSM, float32, at GSM positions (RE)."""

STATUS: str
DEFAULT_MAX_AGE: float

class SatPos(NamedTuple):
    position: npt.NDArray[np.float64]
    velocity: npt.NDArray[np.float64]
    status: npt.NDArray[np.int32]

class SatelliteStates(SatPos):
    error: npt.NDArray[np.int32]
    age_days: npt.NDArray[np.float64]

def sat_pos(file: Path, time: Optional[ArrayLike] = ..., *,
            days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
            threads: int = ...) -> SatPos:
    """Satellite position (km), velocity (km/s), inertial equatorial frame of the element
    sets, and status (0, or -1 refused: NaN) from a host element-set file."""

def read_tle(file: Path, satellite: Union[int, str, None] = ...) -> list[ElementSet]:
    """Element sets of a file of two- or three-line sets (several satellites, blank lines);
    those of one satellite (catalogue number or name) when given."""

def parse_tle(line1: str, line2: str, name: str = ...) -> ElementSet:
    """One element set from its two lines and optional name line."""

def choose_tle(sets: list[ElementSet], time: Optional[ArrayLike] = ..., *,
               days1950: Optional[float] = ..., mjd: Optional[float] = ...,
               rule: str = ...) -> Optional[ElementSet]:
    """The set of nearest epoch at a time, or (rule="before") the latest not after it."""

def decimal_year(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                 mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Decimal years (UT, Gregorian), the IGRF's time argument."""

def igrf_geo(r: ArrayLike, time: Optional[ArrayLike] = ..., *,
             days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
             year: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """IGRF-14 main field, nT, GEO, at GEO positions (km)."""

def igrf_spherical(r_km: ArrayLike, colat_deg: ArrayLike, lon_deg: ArrayLike,
                   time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                   mjd: Optional[ArrayLike] = ..., year: Optional[ArrayLike] = ...,
                   threads: int = ...) -> npt.NDArray[np.float64]:
    """IGRF-14 (B_r, B_theta, B_phi), nT, at geocentric spherical positions (km, deg)."""

def igrf_geodetic(lat_deg: ArrayLike, lon_deg: ArrayLike, height_km: ArrayLike,
                  time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                  mjd: Optional[ArrayLike] = ..., year: Optional[ArrayLike] = ...,
                  threads: int = ...) -> npt.NDArray[np.float64]:
    """IGRF-14 (north, east, down), nT, at WGS84 geodetic positions (deg, km)."""

def igrf_dipole(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                mjd: Optional[ArrayLike] = ..., year: Optional[ArrayLike] = ...,
                threads: int = ...) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """IGRF-14 northern geomagnetic pole (unit vector, GEO) and dipole strength B0 (nT)."""

class FieldLines(NamedTuple):
    status: npt.NDArray[np.str_]
    north: npt.NDArray[np.float64]
    south: npt.NDArray[np.float64]
    north_reason: npt.NDArray[np.str_]
    south_reason: npt.NDArray[np.str_]
    equator: npt.NDArray[np.float64]
    b_equator: npt.NDArray[np.float64]
    length: npt.NDArray[np.float64]
    apex: npt.NDArray[np.float64]
    points: Optional[list[npt.NDArray[np.float64]]]
    north_foot: Optional[Footprints]
    south_foot: Optional[Footprints]

class Footprints(NamedTuple):
    geo: npt.NDArray[np.float64]
    lat_deg: npt.NDArray[np.float64]
    lon_deg: npt.NDArray[np.float64]
    geodetic_lat_deg: npt.NDArray[np.float64]
    height_km: npt.NDArray[np.float64]

def trace_field_lines(start: ArrayLike, time: Optional[ArrayLike] = ..., *,
                      days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
                      model: str = ..., internal: Optional[str] = ...,
                      tilt: Optional[ArrayLike] = ..., level: Optional[ArrayLike] = ...,
                      pdyn: Optional[ArrayLike] = ..., dst: Optional[ArrayLike] = ...,
                      by_imf: Optional[ArrayLike] = ..., bz_imf: Optional[ArrayLike] = ...,
                      g1: Optional[ArrayLike] = ..., g2: Optional[ArrayLike] = ...,
                      w1: Optional[ArrayLike] = ..., w2: Optional[ArrayLike] = ...,
                      w3: Optional[ArrayLike] = ..., w4: Optional[ArrayLike] = ...,
                      w5: Optional[ArrayLike] = ..., w6: Optional[ArrayLike] = ...,
                      tolerance: Optional[float] = ...,
                      r0: Optional[float] = ..., r_outer: float = ...,
                      stop_at_magnetopause: Optional[Union[bool, str]] = ..., max_steps: int = ...,
                      max_length: float = ..., max_step: float = ...,
                      output_spacing: float = ..., threads: int = ...) -> FieldLines:
    """Field lines through GSM start points (RE), traced both ways: of the field at a time
    (IGRF or its dipole + model at the tilt of the time, with footprints in GEO), or of the
    1996 model's dipole tilted by tilt (rad) + model ("t96", "t89", "t87" or "dipole")."""

def magnetic_field(pos: ArrayLike, time: Optional[ArrayLike] = ..., *,
                   days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
                   internal: str = ..., model: str = ..., level: Optional[ArrayLike] = ...,
                   pdyn: Optional[ArrayLike] = ..., dst: Optional[ArrayLike] = ...,
                   by_imf: Optional[ArrayLike] = ..., bz_imf: Optional[ArrayLike] = ...,
                   g1: Optional[ArrayLike] = ..., g2: Optional[ArrayLike] = ...,
                   w1: Optional[ArrayLike] = ..., w2: Optional[ArrayLike] = ...,
                   w3: Optional[ArrayLike] = ..., w4: Optional[ArrayLike] = ...,
                   w5: Optional[ArrayLike] = ..., w6: Optional[ArrayLike] = ...,
                   part: str = ...,
                   threads: int = ...) -> npt.NDArray[np.float64]:
    """Field of the magnetosphere at a time, nT, GSM, at GSM positions (RE): IGRF or its
    dipole + external model at the tilt of the time; part "total", "internal", "external"."""

FRAMES: tuple[str, ...]
FRAMES_DOC: str

def convert(v: ArrayLike, from_frame: str, to_frame: str, time: Optional[ArrayLike] = ..., *,
            days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
            solar_wind_gse: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Vectors (any unit) rotated from one frame (gei geo mag gse gsm sm gsw) of their time to another."""

def convert_state(r: ArrayLike, v: ArrayLike, from_frame: str, to_frame: str,
                  time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                  mjd: Optional[ArrayLike] = ..., solar_wind_gse: Optional[ArrayLike] = ...,
                  threads: int = ...) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """Positions (km) and velocities (km/s) from one frame to another (Earth rotation included)."""

def dipole_tilt(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                mjd: Optional[ArrayLike] = ..., solar_wind_gse: Optional[ArrayLike] = ...,
                gsw: bool = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Dipole tilt angle, radians, in GSM (or GSW), positive when the north pole leans sunward."""

def geodetic_to_geo(lat_deg: ArrayLike, lon_deg: ArrayLike, height_km: ArrayLike, *,
                    threads: int = ...) -> npt.NDArray[np.float64]:
    """WGS84 geodetic (deg, deg, km) -> GEO positions, km."""

def geo_to_geodetic(r: ArrayLike, *, threads: int = ...) -> tuple[
        npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """GEO positions (km) -> WGS84 (geodetic latitude deg, east longitude deg, height km)."""

class Look(NamedTuple):
    azimuth: npt.NDArray[np.float64]
    elevation: npt.NDArray[np.float64]
    range: npt.NDArray[np.float64]
    range_rate: npt.NDArray[np.float64]

def look_angles(station: tuple[float, float, float], r_geo: ArrayLike,
                v_geo: Optional[ArrayLike] = ..., *, threads: int = ...) -> Look:
    """Azimuth, elevation (deg), range (km), range rate (km/s) from a WGS84 station."""

SGP4_ERRORS: tuple[str, ...]

def satellite_positions(source: Union[Path, "ElementSet", list["ElementSet"]],
                        time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                        mjd: Optional[ArrayLike] = ..., satellite: Optional[Union[int, str]] = ...,
                        model: str = ..., rule: str = ..., gravity: str = ..., opsmode: str = ...,
                        max_age: float = ..., threads: int = ...) -> SatPos:
    """Satellite position (km) and velocity (km/s) per time: revised SGP4/SDP4 (TEME) from the
    set chosen per time (default; a SatelliteStates: status as the tool's sat, the propagator's
    error and age_days), or model="host" for the host's query (sat_pos)."""

class SatelliteFootprints(NamedTuple):
    error: npt.NDArray[np.int32]
    gsm: npt.NDArray[np.float64]
    lines: FieldLines
    # beside the three fields (not unpacked):
    @property
    def age_days(self) -> npt.NDArray[np.float64]: ...

def satellite_footprints(source: Union[Path, "ElementSet", list["ElementSet"]],
                         time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
                         mjd: Optional[ArrayLike] = ..., satellite: Optional[Union[int, str]] = ...,
                         model: str = ..., internal: str = ..., level: Optional[ArrayLike] = ...,
                         pdyn: Optional[ArrayLike] = ..., dst: Optional[ArrayLike] = ...,
                         by_imf: Optional[ArrayLike] = ..., bz_imf: Optional[ArrayLike] = ...,
                         g1: Optional[ArrayLike] = ..., g2: Optional[ArrayLike] = ...,
                         w1: Optional[ArrayLike] = ..., w2: Optional[ArrayLike] = ...,
                         w3: Optional[ArrayLike] = ..., w4: Optional[ArrayLike] = ...,
                         w5: Optional[ArrayLike] = ..., w6: Optional[ArrayLike] = ...,
                         tolerance: float = ..., r0: Optional[float] = ...,
                         r_outer: float = ..., stop_at_magnetopause: Optional[Union[bool, str]] = ...,
                         max_steps: int = ..., max_length: float = ..., max_step: float = ...,
                         max_age: float = ..., threads: int = ...) -> SatelliteFootprints:
    """A satellite's GSM positions (RE, revised SGP4/SDP4) and the field lines through them with
    footprints in GEO, in the field (IGRF or its dipole + model) of each time."""
