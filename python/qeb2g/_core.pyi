# The compiled module; the package's functions (qeb2g/__init__.pyi) are its interface.
import numpy as np
import numpy.typing as npt

class LibraryMessage(UserWarning): ...

def gha(days1950: npt.ArrayLike, threads: int = ...) -> npt.NDArray[np.float64]: ...
def sun_vect(days1950: npt.ArrayLike, threads: int = ...) -> npt.NDArray[np.float64]: ...
def earth_vect(days1950: npt.ArrayLike, threads: int = ...) -> npt.NDArray[np.float64]: ...
def sm_to_mlat(sm: npt.ArrayLike, threads: int = ...) -> tuple[npt.NDArray[np.float64], ...]: ...
def mlat_to_sm(altitude: npt.ArrayLike, latitude: npt.ArrayLike, local_time: npt.ArrayLike,
               threads: int = ...) -> npt.NDArray[np.float64]: ...
def t87_field(pos: npt.ArrayLike, level: npt.ArrayLike, sps: npt.ArrayLike, cps: npt.ArrayLike,
              threads: int = ...) -> npt.NDArray[np.float64]: ...
def t89_field(pos: npt.ArrayLike, level: npt.ArrayLike, sps: npt.ArrayLike, cps: npt.ArrayLike,
              threads: int = ...) -> npt.NDArray[np.float64]: ...
def t96_field(pos: npt.ArrayLike, tilt: npt.ArrayLike, pdyn: npt.ArrayLike, dst: npt.ArrayLike,
              by_imf: npt.ArrayLike, bz_imf: npt.ArrayLike,
              threads: int = ...) -> npt.NDArray[np.float32]: ...
def _batch_t96_field(pos: npt.NDArray[np.float32], tilt: float, pdyn: float, dst: float,
                     by_imf: float, bz_imf: float, threads: int = ...) -> npt.NDArray[np.float32]: ...
def sat_pos(file: bytes, days1950: npt.ArrayLike,
            threads: int = ...) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64],
                                         npt.NDArray[np.int32]]: ...

class ElementSet:
    name: str
    catalog_number: int
    classification: str
    international_designator: str
    epoch_year: int
    epoch_day: float
    ndot_2: float
    nddot_6: float
    bstar: float
    ephemeris_type: int
    element_number: int
    inclination_deg: float
    raan_deg: float
    eccentricity: float
    arg_perigee_deg: float
    mean_anomaly_deg: float
    mean_motion_rev_day: float
    revolution_number: int
    epoch_days1950: float

def read_tle(file: bytes, satellite: str | None = ...) -> list[ElementSet]: ...
def parse_tle(line1: str, line2: str, name: str = ...) -> ElementSet: ...
def choose_tle(sets: list[ElementSet], days1950: float, rule: str = ...) -> ElementSet | None: ...
