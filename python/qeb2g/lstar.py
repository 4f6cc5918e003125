"""Radiation-belt coordinates: mirror points, the second invariant, McIlwain's
Lm and Roederer's L* of particles in the field of a time (docs/lstar.md).

Every function here is also in the package's top level (``qeb2g.lstar_coordinates``).
"""
from __future__ import annotations

from typing import NamedTuple

import numpy as np

from . import _core

__all__ = ["RadiationBeltCoordinates", "lstar_coordinates", "DriftShell", "lstar_drift_shell",
           "LSTAR_STATUS"]

LSTAR_STATUS = tuple(_core.LSTAR_STATUS)

_INTERNAL = {"igrf": 0, "dipole": 1}
_FRAMES = {"gsm": 0, "geo": 1, "geodetic": 2}
_EXTERNAL = {"none": 0, "t87": 1, "t89": 2, "t96": 3}


class RadiationBeltCoordinates(NamedTuple):
    """One row per particle; what was not computed is NaN.

    status : str (N,): "ok", "loss_cone" (a mirror point below 100 km: Lm given,
        L* not), "mirror_below_surface", "line_open", "shell_open", "shell_split",
        "drift_loss_cone", "limit", "invalid_input", "model_refused".
    blocal, bmirror, bmin : nT.  bmin_gsm : (N, 3) where |B| is least, GSM, RE.
    mirror_north, mirror_south : (N, 3) the mirror points (north: along B), GSM, RE.
    i : the second invariant, RE.  k : I sqrt(Bmirror), G^1/2 RE.
    lm : McIlwain's L (Hilton's formula).  lstar : Roederer's L*.
    mlt : magnetic local time of the position, h.
    evaluations : field evaluations per particle.  moment : M, nT RE^3 (one per row
    for a time per row).
    """
    status: np.ndarray
    blocal: np.ndarray
    bmirror: np.ndarray
    bmin: np.ndarray
    bmin_gsm: np.ndarray
    mirror_north: np.ndarray
    mirror_south: np.ndarray
    i: np.ndarray
    k: np.ndarray
    lm: np.ndarray
    lstar: np.ndarray
    mlt: np.ndarray
    evaluations: np.ndarray
    moment: np.ndarray


def _checked(frame):
    if frame not in _FRAMES:
        raise ValueError(f"frame must be 'gsm', 'geo' or 'geodetic', not {frame!r}")


def _one_time(time, days1950, mjd):
    from . import _days
    days = np.asarray(_days(time, days1950, mjd), dtype=float)
    if days.ndim != 0:
        raise ValueError("one time only")
    return float(days)


def lstar_coordinates(pos, time=None, *, days1950=None, mjd=None, alpha=90.0, frame="gsm",
                      internal="igrf", model="none", level=None, pdyn=None, dst=None,
                      by_imf=None, bz_imf=None, g1=None, g2=None, w1=None, w2=None, w3=None,
                      w4=None, w5=None, w6=None, lstar=True, mlt_lines=10, igrf_degree=None, igrf_year=None,
                      threads=1) -> RadiationBeltCoordinates:
    """Bmirror, I, K, Lm and L* of particles, at one time or a time per row.

    pos : (3,) or (N, 3) positions, Earth radii, GSM (frame="gsm") or GEO (frame="geo"), or
        WGS84 latitude, east longitude (degrees) and height (km) (frame="geodetic").
    time / days1950= / mjd= : one time (UT), or one per row (a satellite's orbit: each row
        in the field of its own time).
    alpha : local pitch angle(s), degrees, scalar or (N,).
    internal : "igrf" or "dipole"; model : "none", "t87", "t89", "t96", "t01" or
        "ts05" with level (t87, t89) or pdyn, dst, by_imf, bz_imf (t96, t01, ts05),
        g1, g2 (t01), w1..w6 (ts05); scalars, checked by the library as
        magnetic_field's (a parameter not given takes its default).
    lstar : False for the line's quantities and Lm only.  mlt_lines : drift-shell lines.
    igrf_degree, igrf_year : the IGRF truncated / at another decimal year (for
        example the reference library's degree 10 at year + 0.5); M is then its.
    threads : worker threads; results are the same for any number.
    """
    from . import _threads, _given
    _checked(frame)
    from . import _days
    params = _given(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf, bz_imf=bz_imf, g1=g1, g2=g2,
                    w1=w1, w2=w2, w3=w3, w4=w4, w5=w5, w6=w6)
    out = _core.lstar_coordinates(pos, _days(time, days1950, mjd), str(internal), str(model),
                                  params, alpha, _FRAMES[frame], bool(lstar),
                                  int(mlt_lines), 0 if igrf_degree is None else int(igrf_degree),
                                  float("nan") if igrf_year is None else float(igrf_year),
                                  _threads(threads))
    names = np.array(LSTAR_STATUS)
    return RadiationBeltCoordinates(names[out["status"]], out["blocal"], out["bmirror"],
                                    out["bmin"], out["bmin_gsm"], out["mirror_north"],
                                    out["mirror_south"], out["i"], out["k"], out["lm"],
                                    out["lstar"], out["mlt"], out["evaluations"], out["moment"])


class DriftShell(NamedTuple):
    """The lines of one particle's drift shell, one per MLT (empty unless status is "ok").

    mlt : h.  foot_lat : SM latitude of the northern footprint on r = 1, degrees.
    foot_gsm, bmin_gsm : (n, 3) footprint and minimum-B point, GSM, RE; bmin_sm the
    latter in SM.  bmin : nT.
    """
    status: str
    lm: float
    lstar: float
    mlt: np.ndarray
    foot_lat: np.ndarray
    foot_gsm: np.ndarray
    bmin: np.ndarray
    bmin_gsm: np.ndarray
    bmin_sm: np.ndarray


def lstar_drift_shell(pos, time=None, *, days1950=None, mjd=None, alpha=90.0, frame="gsm",
                      internal="igrf", model="none", level=None, pdyn=None, dst=None,
                      by_imf=None, bz_imf=None, g1=None, g2=None, w1=None, w2=None, w3=None,
                      w4=None, w5=None, w6=None, mlt_lines=24, igrf_degree=None, igrf_year=None) -> DriftShell:
    """The drift shell of one particle (arguments as lstar_coordinates, one position)."""
    from . import _given
    _checked(frame)
    params = _given(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf, bz_imf=bz_imf, g1=g1, g2=g2,
                    w1=w1, w2=w2, w3=w3, w4=w4, w5=w5, w6=w6)
    out = _core.lstar_drift_shell([float(v) for v in np.asarray(pos, dtype=float).ravel()],
                                  _one_time(time, days1950, mjd), str(internal), str(model),
                                  params, float(alpha), _FRAMES[frame],
                                  int(mlt_lines),
                                  0 if igrf_degree is None else int(igrf_degree),
                                  float("nan") if igrf_year is None else float(igrf_year))
    return DriftShell(LSTAR_STATUS[out["status"]], out["lm"], out["lstar"], out["mlt"],
                      out["foot_lat"], out["foot_gsm"], out["bmin"], out["bmin_gsm"],
                      out["bmin_sm"])


from ._errors import name_all  # noqa: E402

name_all(globals(), __all__)
