"""qeb2g over xarray: labelled inputs with a time coordinate in, self-describing
``xarray.Dataset`` out, lazily over Dask where the inputs are chunked.

Needs xarray (and Dask for chunked inputs); the package ``qeb2g`` itself needs
numpy only.

Conventions
-----------
* Times are ``datetime64`` (UT): a DataArray of times (its dimensions are
  the result's), or the coordinate ``time`` of a DataArray of positions.
* Vectors have a dimension ``component`` of length 3 (coordinate x, y, z).
* Every data variable has a ``units`` and a ``frame`` attribute (``frame``
  "none" for a scalar not tied to axes); the models, their parameters and
  the options are attributes of the Dataset, so ``to_netcdf`` writes a file
  that says what it holds.  Earth radii are ``R_E`` = 6371.2 km.
* Model parameters are numbers (Dataset attributes) or DataArrays on the
  rows' dimensions (then also data variables of the result).
* Chunked (Dask) inputs give lazy results, evaluated chunk by chunk with
  ``xarray.apply_ufunc(..., dask="parallelized")``; every chunk's rows equal
  those of one in-process call, to the bit, whatever the chunking.  Chunk
  along the rows only (``component`` whole).
* Element sets are read once where the function is called and travel to the
  workers with the task (they pickle), so workers need no copy of the file.
"""

from __future__ import annotations

from typing import NamedTuple

import numpy as np
import xarray as xr

import qeb2g

from ._version import __version__

__all__ = ["satellite_positions", "convert", "magnetic_field", "trace_field_lines",
           "satellite_footprints", "RE_KM"]

RE_KM = 6371.2  # the field models' Earth radius

COMPONENT = "component"

# Units and frame of every column a function returns, by column name (the
# feet's columns are named north_foot_<field> / south_foot_<field>).
_META = {
    "position": ("km", "teme"), "velocity": ("km/s", "teme"), "orbit_status": ("1", "none"),
    "orbit_error": ("1", "none"),
    # "d", not "days": netCDF readers would decode the ages as timedeltas.
    "age_days": ("d", "none"),
    "line_status": ("1", "none"),
    "error": ("1", "none"), "gsm": ("R_E", "gsm"),
    "north": ("R_E", "gsm"), "south": ("R_E", "gsm"), "equator": ("R_E", "gsm"),
    "north_reason": ("1", "none"), "south_reason": ("1", "none"),
    "b_equator": ("nT", "none"), "length": ("R_E", "none"), "apex": ("R_E", "none"),
    "geo": ("R_E", "geo"), "lat_deg": ("degrees_north", "geo"),
    "lon_deg": ("degrees_east", "geo"), "geodetic_lat_deg": ("degrees_north", "wgs84"),
    "height_km": ("km", "wgs84"),
    "b_total": ("nT", "gsm"), "b_internal": ("nT", "gsm"), "b_external": ("nT", "gsm"),
}
# The status of a line beside that of an orbit in one Dataset.
_LINE_NAMES = {"status": "line_status"}
# The library's parameter table (docs/names.md).
_PARAM_UNITS = dict(qeb2g._core.PARAMETER_UNITS)


def _columns(result, prefix=""):
    """The arrays of a result (an array, a NamedTuple, nested ones flattened
    as <field>_<subfield>, or a plain tuple: items named by their place) by
    name; None and lists are left out."""
    if isinstance(result, np.ndarray):
        return {prefix or "value": result}
    out = {}
    fields = getattr(result, "_fields", [str(k) for k in range(len(result))])
    for name, value in zip(fields, result):
        if isinstance(value, np.ndarray):
            out[prefix + name] = value
        elif isinstance(value, tuple):
            nested = "" if name == "lines" else f"{name}_"
            out.update(_columns(value, prefix + nested))
    return out


def _meta(name, given):
    for key in (name, name.split("_foot_")[-1]):
        if key in given:
            return given[key]
        if key in _META:
            return _META[key]
    raise KeyError(f"qeb2g.xarray: no units and frame for the column {name!r}")


def _rows_call(*blocks, fn, ncore, keywords, fixed, names):
    """fn over blocks of any leading shape: the rows flattened to one axis
    for the library and the results shaped back."""
    shapes = [np.shape(b)[:np.ndim(b) - c] for b, c in zip(blocks, ncore)]
    shape = np.broadcast_shapes(*shapes)
    flat = [np.broadcast_to(b, shape + np.shape(b)[np.ndim(b) - c:]).reshape(
        (-1,) + np.shape(b)[np.ndim(b) - c:]) for b, c in zip(blocks, ncore)]
    npos = len(flat) - len(keywords)
    result = _columns(fn(*flat[:npos], **dict(zip(keywords, flat[npos:])), **fixed))
    out = tuple(result[n].reshape(shape + result[n].shape[1:]) for n in names)
    return out if len(out) > 1 else out[0]


def _apply(fn, inputs, ncore, keywords=(), fixed=None, rename=None, meta=None):
    """Dataset of fn's columns over labelled inputs (DataArrays; the last
    len(keywords) of them are passed by those names; ncore: 1 for vectors,
    0 for values per row).  The columns, their dtypes and shapes are learnt
    from a call on zero rows; rename maps column names to variable names,
    meta gives (units, frame) of names that _META does not know."""
    fixed = fixed or {}
    empty = [np.empty((0,) + (3,) * c, dtype=a.dtype) for a, c in zip(inputs, ncore)]
    npos = len(empty) - len(keywords)
    template = _columns(fn(*empty[:npos], **dict(zip(keywords, empty[npos:])), **fixed))
    names = list(template)
    core_in = [[COMPONENT] if c else [] for c in ncore]
    core_out = [[COMPONENT] if template[n].ndim > 1 else [] for n in names]
    values = xr.apply_ufunc(
        _rows_call, *inputs, input_core_dims=core_in, output_core_dims=core_out,
        kwargs=dict(fn=fn, ncore=tuple(ncore), keywords=tuple(keywords), fixed=fixed, names=names),
        dask="parallelized", output_dtypes=[template[n].dtype for n in names],
        dask_gufunc_kwargs={"output_sizes": {COMPONENT: 3}} if [COMPONENT] in core_out else {})
    values = values if isinstance(values, tuple) else (values,)
    data = {}
    for name, v in zip(names, values):
        name = (rename or {}).get(name, name)
        units, frame = _meta(name, meta or {})
        data[name] = v.assign_attrs(units=units, frame=frame)
    ds = xr.Dataset(data)
    if COMPONENT in ds.dims:
        ds = ds.assign_coords({COMPONENT: ["x", "y", "z"]})
    return ds.assign_attrs(qeb2g_version=__version__, R_E_km=RE_KM)


def _times(time):
    """A DataArray of datetime64 times, with a coordinate time when it has
    one dimension named time and no such coordinate."""
    if not isinstance(time, xr.DataArray):
        t = np.asarray(time)
        if t.ndim != 1:
            raise ValueError("qeb2g.xarray: times given as an array must be 1-d; "
                             "give a DataArray for more dimensions")
        time = xr.DataArray(t, dims="time")
    if time.dtype.kind != "M":
        raise TypeError(f"qeb2g.xarray: times must be datetime64, not dtype {time.dtype}")
    if time.dims == ("time",) and "time" not in time.coords:
        time = time.assign_coords(time=time.variable)
    return time


def _time_of(v, name):
    if "time" not in v.coords:
        raise ValueError(f"qeb2g.xarray: {name} needs a coordinate 'time' (datetime64)")
    return _times(v.coords["time"].reset_coords(drop=True))


def _vectors(v, name, frame=None, units=None):
    if not isinstance(v, xr.DataArray) or COMPONENT not in v.dims:
        raise ValueError(f"qeb2g.xarray: {name} must be a DataArray with a dimension "
                         f"'{COMPONENT}' of length 3")
    for attr, want in (("frame", frame), ("units", units)):
        got = v.attrs.get(attr)
        if want and got is not None and got != want:
            raise ValueError(f"qeb2g.xarray: {name} must be in {attr} {want!r}, not {got!r}")
    return v.drop_vars(COMPONENT, errors="ignore")


def _sets(source, satellite):
    sets = qeb2g._element_sets(source, satellite)
    numbers = sorted({s.catalog_number for s in sets})
    return sets, {"catalog_number": numbers[0] if len(numbers) == 1 else np.array(numbers)}


def _params(model, given):
    """The model's parameters split into numbers (attributes) and
    DataArrays (inputs and data variables)."""
    numbers, arrays = {}, {}
    for name in qeb2g._core.model_parameters(str(model), "qeb2g.xarray"):
        value = given.get(name)
        if value is None:
            continue  # the library's default
        if isinstance(value, xr.DataArray):
            arrays[name] = value
        else:
            numbers[name] = float(value)
    return numbers, arrays


def _with_params(ds, model, numbers, arrays, attrs):
    for name, value in arrays.items():
        ds[name] = value.assign_attrs(units=_PARAM_UNITS[name], frame="none")
    attrs = dict(attrs, model=model)
    attrs.update({f"{k}_{_PARAM_UNITS[k]}" if _PARAM_UNITS[k] != "1" else k: v
                  for k, v in numbers.items()})
    return ds.assign_attrs(attrs)


def _shue98_needs_t96(stop_at_magnetopause, model):
    # Here pdyn and bz_imf are inputs of the 1996 model alone: another model
    # would size the surface with the defaults.
    if isinstance(stop_at_magnetopause, str) and stop_at_magnetopause == "shue98" and \
            model != "t96":
        raise ValueError("stop_at_magnetopause='shue98' takes its pdyn and bz_imf from "
                         "model 't96' here; use qeb2g.trace_field_lines for other models")


def _trace_attrs(tolerance, r0, r_outer, stop_at_magnetopause, max_steps, max_length, max_step):
    # netCDF attributes hold no booleans: the stop is 1 or 0, or the surface's name.
    return dict(tolerance=float(tolerance), r0_R_E=float(qeb2g._core.DEFAULT_R0 if r0 is None
                                                         else r0),
                r_outer_R_E=float(r_outer),
                stop_at_magnetopause=(stop_at_magnetopause if isinstance(stop_at_magnetopause, str)
                                      else int(bool(stop_at_magnetopause))),
                max_steps=int(max_steps), max_length_R_E=float(max_length),
                max_step_R_E=float(max_step))


class _States(NamedTuple):
    position: np.ndarray
    velocity: np.ndarray
    status: np.ndarray
    error: np.ndarray
    age_days: np.ndarray


def _satellite_states(**given):
    """qeb2g.satellite_positions with its arrays beside the fields as fields."""
    out = qeb2g.satellite_positions(**given)
    return _States(*out, out.error, out.age_days)


def satellite_positions(source, time, *, satellite=None, rule="nearest", gravity="wgs72",
                        opsmode="improved", max_age=qeb2g.DEFAULT_MAX_AGE,
                        threads=1) -> xr.Dataset:
    """Positions (km) and velocities (km/s) in TEME of a satellite by the
    revised SGP4/SDP4, with the status of each time (orbit_status), the
    propagator's code (orbit_error) and the age of the set used (age_days,
    days) (see qeb2g.satellite_positions).

    source : a path of an element-set file, an ElementSet, or a list of them.
    time : DataArray of datetime64 (or a 1-d datetime64 array), chunked or not.
    """
    sets, attrs = _sets(source, satellite)
    ds = _apply(_satellite_states, [_times(time)], [0], keywords=("time",),
                rename={"status": "orbit_status", "error": "orbit_error"}, fixed=dict(
                    source=sets, rule=rule, gravity=gravity, opsmode=opsmode,
                    max_age=max_age, threads=threads))
    return ds.assign_attrs(attrs, orbit_model="sgp4", rule=rule, gravity=gravity, opsmode=opsmode,
                           max_age_days=float(max_age))


def _convert_columns(v, time, *, from_frame, to_frame, solar_wind_gse, threads):
    return qeb2g.convert(v, from_frame, to_frame, time, solar_wind_gse=solar_wind_gse,
                         threads=threads)


def convert(v, from_frame, to_frame, *, solar_wind_gse=None, threads=1) -> xr.DataArray:
    """Vectors rotated from one frame of their time to another (see
    qeb2g.convert): v is a DataArray with a dimension component and a
    coordinate time; the result keeps v's units and names to_frame."""
    # TEME positions of the orbit functions are taken as GEI, as
    # qeb2g.satellite_footprints takes them.
    if v.attrs.get("frame") in qeb2g.FRAMES and v.attrs["frame"] != from_frame:
        raise ValueError(f"qeb2g.xarray: v is in frame {v.attrs['frame']!r}, not {from_frame!r}")
    ds = _apply(_convert_columns, [_vectors(v, "v"), _time_of(v, "v")], [1, 0],
                rename={"value": "v"}, meta={"v": (v.attrs.get("units", "1"), to_frame)},
                fixed=dict(from_frame=from_frame, to_frame=to_frame,
                           solar_wind_gse=solar_wind_gse, threads=threads))
    return ds["v"].rename(v.name)


def magnetic_field(pos, *, internal="igrf", model="t96", level=2.0, pdyn=2.0, dst=0.0,
                   by_imf=0.0, bz_imf=0.0, g1=None, g2=None, w1=None, w2=None, w3=None, w4=None,
                   w5=None, w6=None, part="total", threads=1) -> xr.Dataset:
    """The field at GSM positions (R_E; a DataArray with a dimension component
    and a coordinate time), nT, GSM, as qeb2g.magnetic_field: the variable
    b_<part> ("total", "internal" or "external")."""
    numbers, arrays = _params(model, dict(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf,
                                          bz_imf=bz_imf, g1=g1, g2=g2, w1=w1, w2=w2, w3=w3,
                                          w4=w4, w5=w5, w6=w6))
    ds = _apply(qeb2g.magnetic_field, [_vectors(pos, "pos", "gsm", "R_E"), _time_of(pos, "pos"),
                                       *arrays.values()], [1, 0] + [0] * len(arrays),
                keywords=tuple(arrays), rename={"value": f"b_{part}"},
                fixed=dict(numbers, internal=internal, model=model, part=part, threads=threads))
    return _with_params(ds, model, numbers, arrays, dict(internal=internal, part=part))


def trace_field_lines(start, *, model="t96", internal="igrf", level=2.0, pdyn=2.0, dst=0.0,
                      by_imf=0.0, bz_imf=0.0, g1=None, g2=None, w1=None, w2=None, w3=None,
                      w4=None, w5=None, w6=None, tolerance=2e-5, r0=None, r_outer=60.0,
                      stop_at_magnetopause=None, max_steps=10000, max_length=1000.0,
                      max_step=5.0, threads=1) -> xr.Dataset:
    """Field lines through GSM start points (R_E; a DataArray with a dimension
    component and a coordinate time) in the field of each time, with their
    footprints, as qeb2g.trace_field_lines with a time."""
    numbers, arrays = _params(model, dict(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf,
                                          bz_imf=bz_imf, g1=g1, g2=g2, w1=w1, w2=w2, w3=w3,
                                          w4=w4, w5=w5, w6=w6))
    _shue98_needs_t96(stop_at_magnetopause, model)
    options = dict(tolerance=tolerance, r0=r0, r_outer=r_outer,
                   stop_at_magnetopause=stop_at_magnetopause, max_steps=max_steps,
                   max_length=max_length, max_step=max_step)
    ds = _apply(qeb2g.trace_field_lines,
                [_vectors(start, "start", "gsm", "R_E"), _time_of(start, "start"),
                 *arrays.values()], [1, 0] + [0] * len(arrays), keywords=tuple(arrays),
                rename=_LINE_NAMES,
                fixed=dict(numbers, model=model, internal=internal, threads=threads, **options))
    return _with_params(ds, model, numbers, arrays,
                        dict(internal=internal, **_trace_attrs(**options)))


def satellite_footprints(source, time, *, satellite=None, model="t96", internal="igrf",
                         level=2.0, pdyn=2.0, dst=0.0, by_imf=0.0, bz_imf=0.0, g1=None, g2=None,
                         w1=None, w2=None, w3=None, w4=None, w5=None, w6=None, tolerance=2e-5,
                         r0=None, r_outer=60.0, stop_at_magnetopause=None, max_steps=10000,
                         max_length=1000.0, max_step=5.0, threads=1) -> xr.Dataset:
    """A satellite's GSM positions and the field lines through them with their
    footprints, as qeb2g.satellite_footprints (one parameter set for all times).

    source : a path of an element-set file, an ElementSet, or a list of them.
    time : DataArray of datetime64 (or a 1-d datetime64 array), chunked or not.
    """
    sets, attrs = _sets(source, satellite)
    numbers, _ = _params(model, dict(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf,
                                     bz_imf=bz_imf, g1=g1, g2=g2, w1=w1, w2=w2, w3=w3, w4=w4,
                                     w5=w5, w6=w6))
    _shue98_needs_t96(stop_at_magnetopause, model)
    options = dict(tolerance=tolerance, r0=r0, r_outer=r_outer,
                   stop_at_magnetopause=stop_at_magnetopause, max_steps=max_steps,
                   max_length=max_length, max_step=max_step)
    ds = _apply(qeb2g.satellite_footprints, [_times(time)], [0], keywords=("time",),
                rename=_LINE_NAMES,
                fixed=dict(numbers, source=sets, model=model, internal=internal,
                           threads=threads, **options))
    return _with_params(ds, model, numbers, {},
                        dict(attrs, orbit_model="sgp4", internal=internal,
                             **_trace_attrs(**options)))
