"""The package's argument errors, named as the caller wrote the call.

The compiled module raises :class:`InputError` (a ``ValueError``) for a value
or shape it refuses and ``TypeError`` for a wrong type, each carrying the
function it was raised in, the argument names its message mentions and the
message with ``{0}``, ``{1}`` ... in their places.  Its functions and
argument names are its own (``field_gsm``, ``days1950``); :func:`named`
wraps each public function so that the message names that function and the
argument its caller passed (``mjd`` when the time came as ``mjd=``).
"""

from __future__ import annotations

import functools
import inspect

from ._core import InputError

# Names under which the compiled module receives the one time argument.
_TIME_NAMES = frozenset(("days1950", "time", "year"))
# The public time keywords, in the order they are looked for; none given
# means the positional time.
_TIME_KEYWORDS = ("mjd", "days1950", "year")


def input_error(template, *names):
    """An InputError raised in Python: `template` with "{k}" for names[k]
    (other braces doubled); the public function that raises it names itself."""
    error = InputError(template.format(*names))
    error.function, error.arguments, error.template = "", tuple(names), template
    return error


def literal(text):
    """`text` (a value shown in a message) as part of a template: braces doubled."""
    return str(text).replace("{", "{{").replace("}", "}}")


def _caller_name(name, timed, keywords):
    if timed and name in _TIME_NAMES:
        for keyword in _TIME_KEYWORDS:
            if keywords.get(keyword) is not None:
                return keyword
        return "time"
    return name


def named(function):
    """`function` with the argument errors of the calls it makes renamed: its
    own name as the function, its caller's names for the arguments."""
    public = function.__name__
    # The time triple: time, days1950= and mjd= (the names of one argument).
    timed = {"days1950", "mjd"} <= set(inspect.signature(function).parameters)

    @functools.wraps(function)
    def call(*args, **kwargs):
        try:
            return function(*args, **kwargs)
        except (InputError, TypeError) as error:
            template = getattr(error, "template", None)
            if template is None:
                raise
            # The compiled module's names, kept for an enclosing public call.
            internal = getattr(error, "_internal", error.arguments)
            names = tuple(_caller_name(n, timed, kwargs) for n in internal)
            error.args = (f"{public}: " + template.format(*names),)
            error.function, error.arguments, error._internal = public, names, internal
            raise

    return call


def name_all(namespace, names):
    """Wraps (with `named`) every function of `names` defined in `namespace`."""
    module = namespace["__name__"]
    for name in names:
        value = namespace.get(name)
        if inspect.isfunction(value) and value.__module__ == module:
            namespace[name] = named(value)
