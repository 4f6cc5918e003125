#!/usr/bin/env python3
"""Runs the console examples of README.md and docs/*.md and compares their output.

A console example is a fenced block opened by ```console.  In it, a line
starting with "$ " is a command; the lines after it are the command's output,
until the next command.  A command goes on over the next line when its line
ends with "\\", "|", "&&" or "||", and over the body of a here-document
(<<WORD, <<'WORD', <<-WORD) up to the line WORD.

Every block runs, its commands in order each in its own bash (pipefail), in a
fresh copy of the source tree for each block (no .git, no build directories;
a block does not see the files another wrote) with build/ a link to
the build directory under test, the tool's directory build/cli first on PATH
and build/python on PYTHONPATH: the setting the README describes, "from the
top of the clone after bash tools/dev.sh build", whatever the build directory
is called.  A command's standard output and error, in the order written, are
its output (standard input is empty, and a command still running after
COMMAND_SECONDS fails); "/tmp" in a command stands for a directory of the
run's own, so that runs side by side do not share files.

The output matches the doc when
  - it has as many lines as the doc shows, where a doc line "..." stands for
    any number of lines (none included);
  - line by line, the text between numbers is the same (trailing spaces
    aside), and so is every integer (no point, no exponent: dates, counts,
    codes);
  - every other number of the doc is the output's number rounded to the
    digits the doc shows: |got - want| <= half a unit of the doc's last digit
    (a tie either way);
  - the command exits with status 0 (a doc that shows a failure says so, e.g.
    `cmd; echo "exit status $?"`);
  - every file of the tree the block writes over (a picture under docs/, say)
    comes out the same as the committed one.

A block that cannot run here is skipped when the line before its fence (blank
lines aside) is
    <!-- doc-check: skip REASON -->
and, by itself, when a command uses an optional part the build does not have
(--parts; a build without Java, say): build/cli/ and the tool qeb2g are cli,
build/java/ and the demo java, build/libqeb2g.so jni, build/python/ python.
A file of build/ that a command names and a build with its part lacks fails
the block.

    check_docs.py --source DIR --list                 the blocks, one FILE#N a line
    check_docs.py --source DIR --build DIR [--parts cli,java,...] [FILE#N|FILE ...]
    check_docs.py --source DIR --build DIR --update [FILE#N|FILE ...]

--update writes the build's output into the docs in place of the lines that
do not match (and the files a block writes over), for review with git diff.
Exit status: 0 all match, 1 a mismatch, 77 every block asked for skipped,
2 a usage or doc format error.
"""
import argparse
import decimal
import filecmp
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

DOCS = ["README.md", "docs"]
SKIP_MARK = re.compile(r"^<!--\s*doc-check:\s*skip\b\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^```(\w*)\s*$")
HEREDOC = re.compile(r"<<(-?)\s*(['\"]?)([A-Za-z_][A-Za-z0-9_]*)\2")
CONTINUED = re.compile(r"(\\|\||&&)\s*$")
NUMBER = re.compile(r"(?<![\w.])[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[eE][-+]?\d+)?")
BUILD_PATH = re.compile(r"(?<![\w./-])build/[\w./+-]*[\w+-]")
RUNS_TOOL = re.compile(r"(?:^|[|;&(]|\$\()\s*qeb2g(?=\s|$)")
TMP = re.compile(r"(?<![\w./-])/tmp(?![\w.-])")
SKIPPED = 77
COMMAND_SECONDS = 120


class DocError(Exception):
    pass


class Command:
    def __init__(self, line, text):
        self.line = line          # 1-based line of the "$ "
        self.text = text          # the command, continuation lines included
        self.want = []            # [(line, text)] of the output shown


class Block:
    def __init__(self, path, index, line, skip):
        self.path = path          # relative to the source directory
        self.index = index        # 1-based among the file's console blocks
        self.line = line          # 1-based line of the opening fence
        self.skip = skip          # None, or the reason given in the doc
        self.commands = []

    @property
    def name(self):
        return f"{self.path}#{self.index}"


def doc_files(source):
    files = []
    for d in DOCS:
        p = os.path.join(source, d)
        if os.path.isdir(p):
            files += sorted(os.path.join(d, f) for f in os.listdir(p) if f.endswith(".md"))
        elif os.path.isfile(p):
            files.append(d)
    return files


def parse(source, path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks = []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start, lang = i, m.group(1)
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith("```"):
            body.append((i + 1, lines[i]))
            i += 1
        if i == len(lines):
            raise DocError(f"{path}:{start + 1}: the block has no closing ```")
        i += 1
        if lang != "console":
            continue
        skip = None
        j = start - 1
        while j >= 0 and not lines[j].strip():
            j -= 1
        if j >= 0:
            s = SKIP_MARK.match(lines[j])
            if s:
                skip = s.group(1) or "no reason given"
        block = Block(path, len(blocks) + 1, start + 1, skip)
        parse_body(block, body)
        blocks.append(block)
    return blocks


def parse_body(block, body):
    k = 0
    while k < len(body):
        n, text = body[k]
        if not text.startswith("$ "):
            if not block.commands:
                raise DocError(f"{block.path}:{n}: output before the block's first command")
            block.commands[-1].want.append((n, text))
            k += 1
            continue
        cmd = Command(n, text[2:])
        part = text[2:]
        k += 1
        while True:
            ends = [m.group(3) for m in HEREDOC.finditer(part)]
            for word in ends:
                while k < len(body) and body[k][1].strip() != word:
                    cmd.text += "\n" + body[k][1]
                    k += 1
                if k == len(body):
                    raise DocError(f"{block.path}:{n}: here-document {word} not closed")
                cmd.text += "\n" + body[k][1]
                k += 1
            if ends or not CONTINUED.search(part) or k == len(body):
                break
            part = body[k][1]
            cmd.text += "\n" + part
            k += 1
        block.commands.append(cmd)


# --- comparing -------------------------------------------------------------

def split_numbers(line):
    """[text, number, text, ..., text]"""
    parts, at = [], 0
    for m in NUMBER.finditer(line):
        parts += [line[at:m.start()], m.group()]
        at = m.end()
    return parts + [line[at:]]


def number_matches(want, got):
    if not re.search(r"[.eE]", want):
        return want == got
    w, g = decimal.Decimal(want), decimal.Decimal(got)
    half = decimal.Decimal(5).scaleb(w.as_tuple().exponent - 1)
    return abs(g - w) <= half


def line_matches(want, got):
    w, g = split_numbers(want.rstrip()), split_numbers(got.rstrip())
    if len(w) != len(g):
        return False
    for k, (a, b) in enumerate(zip(w, g)):
        if (a != b) if k % 2 == 0 else not number_matches(a, b):
            return False
    return True


def first_difference(want, got):
    """Where two lines that do not match part, in words."""
    w, g = split_numbers(want.rstrip()), split_numbers(got.rstrip())
    for k, (a, b) in enumerate(zip(w, g)):
        if (a != b) if k % 2 == 0 else not number_matches(a, b):
            what = "text" if k % 2 == 0 else "number"
            return f"at character {len(''.join(g[:k])) + 1}: {what} {a!r} wanted, {b!r} got"
    return f"{len(w) // 2} numbers wanted, {len(g) // 2} got"


def align(want, got):
    """Matches the doc's lines (with "..." lines) against the output's.
    Returns None on a match, else (doc line index or None, output line index
    or None) of the first difference found."""
    segs = [[]]
    for k, w in enumerate(want):
        if w.strip() == "...":
            segs.append([])
        else:
            segs[-1].append(k)
    pos = 0
    for s, seg in enumerate(segs):
        if s == 0:
            at = 0
        elif s == len(segs) - 1:
            at = max(pos, len(got) - len(seg))
        else:   # the first place after pos where the segment fits
            at = next((p for p in range(pos, len(got) - len(seg) + 1)
                       if all(line_matches(want[i], got[p + j]) for j, i in enumerate(seg))),
                      None)
            if at is None:
                return (seg[0], None)
        for j, i in enumerate(seg):
            if at + j >= len(got):
                return (i, None)
            if not line_matches(want[i], got[at + j]):
                return (i, at + j)
        pos = at + len(seg)
    if len(segs) == 1 and pos < len(got):
        return (None, pos)
    return None


def updated(want, got):
    """The doc's output lines with the output taken in where they differ;
    None when the lines cannot be paired (more than one "...")."""
    dots = [k for k, w in enumerate(want) if w.strip() == "..."]
    if not dots:
        if len(want) != len(got):
            return list(got)
        return [w if line_matches(w, g) else g for w, g in zip(want, got)]
    if len(dots) > 1:
        return None
    head, tail = want[:dots[0]], want[dots[0] + 1:]
    if len(head) + len(tail) > len(got):
        return list(got)
    new_head = [w if line_matches(w, g) else g for w, g in zip(head, got)]
    got_tail = got[len(got) - len(tail):]
    new_tail = [w if line_matches(w, g) else g for w, g in zip(tail, got_tail)]
    return new_head + ["..."] + new_tail


# --- running ---------------------------------------------------------------

# The optional parts of a build, by the files of build/ they make.
PARTS = {"cli": ("cli/",), "java": ("java/", "run-demo.sh", "run-jvm-"),
         "jni": ("libqeb2g.so",), "python": ("python/",)}


def part_of(path):
    rel = path[len("build/"):]
    return next((p for p, starts in PARTS.items() if any(rel.startswith(s) for s in starts)), None)


def parts_needed(block):
    """The optional parts the block's commands use, and the build/ files they name."""
    parts, files = set(), set()
    for c in block.commands:
        for f in BUILD_PATH.findall(c.text):
            files.add(f)
            if part_of(f):
                parts.add(part_of(f))
        if RUNS_TOOL.search(c.text):
            parts.add("cli")
    return parts, files


def make_tree(source, build):
    root = tempfile.mkdtemp(prefix="qeb2g-docs-")
    tree = os.path.join(root, "clone")
    build_real = os.path.realpath(build)

    def ignore(d, names):
        out = {".git"}
        for n in names:
            p = os.path.realpath(os.path.join(d, n))
            if (d == source and n.startswith("build")) or p == build_real:
                out.add(n)
        return out

    shutil.copytree(source, tree, symlinks=True, ignore=ignore)
    os.symlink(build_real, os.path.join(tree, "build"))
    # The published data lie beside the clone, as in a checkout.
    shared = os.path.join(os.path.dirname(os.path.realpath(source)), "shared")
    if os.path.isdir(shared):
        os.symlink(shared, os.path.join(root, "shared"))
    os.mkdir(os.path.join(root, "tmp"))
    return root, tree


def run_block(block, source, build, update):
    """Returns (ok, report lines, replacements {line: [new lines]}, files)."""
    root, tree = make_tree(source, build)
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    env["PATH"] = os.path.join(tree, "build", "cli") + os.pathsep + env.get("PATH", "")
    env["PYTHONPATH"] = os.path.join(tree, "build", "python")
    tmp = os.path.join(root, "tmp")
    report, replace, ok = [], {}, True
    try:
        for c in block.commands:
            text = TMP.sub(tmp, c.text)
            # Its own process group, so that a command stopped for taking
            # too long takes the whole pipeline with it.
            p = subprocess.Popen(["bash", "-o", "pipefail", "-c", text], cwd=tree, env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, start_new_session=True)
            try:
                raw, _ = p.communicate(timeout=COMMAND_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.communicate()
                ok = False
                report.append(f"{block.path}:{c.line}: $ {c.text}")
                report.append(f"  still running after {COMMAND_SECONDS} s: stopped")
                continue
            out = raw.decode("utf-8", "replace").replace(tmp, "/tmp")
            got = [g.rstrip() for g in out.split("\n")]
            while got and not got[-1]:
                got.pop()
            want = [w for _, w in c.want]
            while want and not want[-1].strip():
                want.pop()
            diff = align(want, got)
            if diff is None and p.returncode == 0:
                continue
            ok = False
            report.append(f"{block.path}:{c.line}: $ {c.text}")
            if p.returncode != 0:
                report.append(f"  exit status {p.returncode}")
            if diff is not None:
                i, j = diff
                where = f"{block.path}:{c.want[i][0]}" if i is not None else (
                    f"{block.path}: after line {c.want[-1][0] if c.want else c.line}")
                report.append(f"  first difference at {where}")
                report.append("  want: " + (want[i] if i is not None else "(no more lines)"))
                report.append("  got:  " + (got[j] if j is not None else "(no more lines)"))
                if i is not None and j is not None:
                    report.append("  " + first_difference(want[i], got[j]))
                report.append("  the whole output:")
                report += ["    " + g for g in got] or ["    (none)"]
                new = updated(want, got)
                if new is None:
                    report.append("  (several ... lines: update this output by hand)")
                else:
                    first = c.want[0][0] if c.want else c.line + c.text.count("\n") + 1
                    replace[first] = (len(want), new)
        changed = []
        for d, _, names in os.walk(tree):
            if os.path.islink(d):
                continue
            for n in names:
                p = os.path.join(d, n)
                rel = os.path.relpath(p, tree)
                s = os.path.join(source, rel)
                if os.path.isfile(s) and not os.path.islink(p) and not filecmp.cmp(s, p, shallow=False):
                    changed.append(rel)
        for rel in changed:
            ok = False
            report.append(f"{block.path}:{block.line}: the block writes {rel}, "
                          "which differs from the committed file")
            if update:
                shutil.copyfile(os.path.join(tree, rel), os.path.join(source, rel))
                report.append(f"  {rel} updated")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return ok, report, replace


def apply(source, path, replacements):
    p = os.path.join(source, path)
    with open(p, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for first in sorted(replacements, reverse=True):
        count, new = replacements[first]
        lines[first - 1:first - 1 + count] = new
    with open(p, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source", required=True, help="top of the clone")
    ap.add_argument("--build", help="the build directory that stands for build/")
    ap.add_argument("--list", action="store_true", help="print the blocks, FILE#N")
    ap.add_argument("--update", action="store_true",
                    help="write the build's output into the docs where it differs")
    ap.add_argument("--parts", default=",".join(PARTS),
                    help="the optional parts the build has (default: all): "
                    + ", ".join(PARTS) + "; blocks that use another are skipped")
    ap.add_argument("blocks", nargs="*", help="FILE#N or FILE (default: all)")
    a = ap.parse_args()
    source = os.path.realpath(a.source)
    try:
        blocks = [b for f in doc_files(source) for b in parse(source, f)]
    except DocError as e:
        print(e, file=sys.stderr)
        return 2
    if a.list:
        for b in blocks:
            print(b.name)
        return 0
    if not a.build:
        ap.error("--build is needed to run the blocks")
    if a.blocks:
        chosen = [b for b in blocks if b.name in a.blocks or b.path in a.blocks]
        unknown = set(a.blocks) - {b.name for b in chosen} - {b.path for b in chosen}
        if unknown:
            print("no such block: " + ", ".join(sorted(unknown)) +
                  " (blocks: check_docs.py --list; re-run cmake after editing the docs)",
                  file=sys.stderr)
            return 2
    else:
        chosen = blocks
    built = {p for p in a.parts.split(",") if p}
    if built - set(PARTS):
        ap.error("unknown part: " + ", ".join(sorted(built - set(PARTS))))
    failed, ran, edits = [], 0, {}
    for b in chosen:
        needs, files = parts_needed(b)
        absent = sorted(needs - built)
        if b.skip is not None or absent:
            why = b.skip if b.skip is not None else "this build has no " + ", ".join(absent)
            print(f"{b.name} ({b.path}:{b.line}): skipped: {why}")
            continue
        ran += 1
        # A part that is built but lacks a file the doc names: the doc (or
        # the build) is wrong, not the build's choice of parts.
        lost = sorted(f for f in files if not os.path.exists(os.path.join(a.build, f[6:])))
        if lost:
            ok, replace = False, {}
            report = [f"{b.path}:{b.line}: the block names {', '.join(lost)}, "
                      "which this build does not have"]
        else:
            ok, report, replace = run_block(b, source, a.build, a.update)
        print(f"{b.name} ({b.path}:{b.line}): {'ok' if ok else 'FAILED'}")
        for r in report:
            print(r)
        if not ok:
            failed.append(b)
        if a.update and replace:
            edits.setdefault(b.path, {}).update(replace)
    for path, replacements in edits.items():
        apply(source, path, replacements)
        print(f"{path}: {len(replacements)} output(s) updated from the build; review with git diff")
    if failed and not a.update:
        print("\nTo take the build's output into the doc (then review git diff):\n"
              f"  python3 {os.path.relpath(os.path.abspath(__file__), source)} "
              f"--source {source} --build {os.path.realpath(a.build)} "
              + ("" if built == set(PARTS) else f"--parts {a.parts} ")
              + "--update "
              + " ".join(sorted({b.path for b in failed})))
    if failed:
        return 1
    return 0 if ran or not chosen else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
